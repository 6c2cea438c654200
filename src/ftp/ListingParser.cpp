/*
 * Turns the raw lines of a LIST reply into ListingEntries. DetectFormat picks a layout from the
 * first line, CheckListFormat replaces an undetected one, and LoadList then parses each non-blank
 * line through ParseWith with that layout. If the layout's rule throws FtpError or reports
 * nonsense, and the layout is DosFormat, UnixFormat or VmsFormat, ReadOwnLine hands the line to
 * ReadAnyLayout. That way, lines in other layouts still become entries. Lines no reader takes are
 * dropped, and the unread ones are logged. ParseEntry parses one entry by the current layout and
 * lets any exception through.
 */
#include "ftp/ListingParser.h"

#include "app/DebugLog.h"
#include "ftp/FtpErrors.h"
#include "app/DateTime.h"
#include "ftp/ListingReaders.h"
#include "ftp/ListingText.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

using namespace listingtext;

bool InSet(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

// Each of the first ten uppercased characters must come from the set for its column; "drwxr-xr-x"
// passes, and a line shorter than ten characters never does.
bool IsUnixModeField(std::string_view upper) {
    static constexpr std::string_view allowed[] = {"-BCDLPS", "-RSTWX", "-ARSTWX", "-RSTWX",  "-HRSTWX",
                                                   "-RSTWX",  "-RSTWXY", "-ARSTWX", "-RSTWX", "-RSTWX"};
    if (upper.size() < 10)
        return false;
    for (int i = 0; i < 10; ++i)
        if (!InSet(upper[i], allowed[i]))
            return false;
    return true;
}

// Gives an empty view when first lies past the end, so short lines yield empty columns instead of
// making substr throw.
std::string_view Column(std::string_view line, std::size_t first, std::size_t length) {
    return first < line.size() ? line.substr(first, length) : std::string_view();
}

std::string WithoutCommas(std::string_view text) {
    std::string result(text);
    result.erase(std::remove(result.begin(), result.end(), ','), result.end());
    return result;
}

// The successive numbers of a text split at its first non-digit character; 0 where missing.
std::vector<int> NumbersSeparatedLikeFirst(std::string_view text, std::string_view separatorSource, int count) {
    // The separator comes from separatorSource, not from text, so a clock stripped of AM or PM
    // still splits at the original separator. With no separator, the whole text is the first
    // number; "10:05" with count 4 gives {10, 5, 0, 0}.
    const std::size_t separatorAt =
        separatorSource.find_first_not_of("0123456789");
    std::vector<int> numbers(static_cast<std::size_t>(count), 0);
    if (separatorAt == std::string_view::npos) {
        numbers[0] = ToNumber<int>(text).value_or(0);
        return numbers;
    }
    const char separator = separatorSource[separatorAt];
    for (int i = 0; i < count && !text.empty(); ++i) {
        const std::size_t end = text.find(separator);
        numbers[static_cast<std::size_t>(i)] = ToNumber<int>(text.substr(0, end)).value_or(0);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return numbers;
}

// Returns false when the line parsed but the columns cannot have been read right: no mode, a
// NetWare rights column, or a day or year that is no number.
bool ParseUnixLine(ListingEntry& entry, bool ownerlessCorrection, const Today& today) {
    // Reads the line token by token, with rest shrinking as each column is taken; entry is filled
    // even when the result is false.
    std::string_view rest = entry.RawLine;

    const std::string_view mode = TakeToken(rest);
    // A one-letter mode followed by '[' is a bracketed rights column, and the columns after it
    // will not fit.
    bool plausible = !mode.empty() && !(mode.size() == 1 && !rest.empty() && rest[0] == '[');
    const char kind = mode.empty() ? ' ' : Upper(mode[0]);
    entry.EntryType = kind == 'D'   ? ListingEntryType::Directory
                      : kind == 'L' ? ListingEntryType::SymbolicLink
                                    : ListingEntryType::File;
    // Column keeps a short mode from overrunning, and each RightsText keeps at most three letters.
    entry.OwnerRights = Column(mode, 1, 3);
    entry.GroupRights = Column(mode, 4, 3);
    entry.OtherRights = Column(mode, 7, 3);

    std::string_view count = TakeToken(rest);
    std::string_view owner;
    std::string_view group;
    std::string joined;
    if (EqualsNoCase(count, "folder")) {
        count = {};
    } else {
        // Some servers run the link count into the owner ("01234owner"); split them again.
        if (count.size() > 3 && count[0] == '0') {
            // For "0root", the count becomes 0 and "root" goes back in front of rest, to be taken
            // as the owner.
            joined = std::string(count.substr(1)) + " " + std::string(rest);
            rest = joined;
            count = "0";
        }
        owner = TakeToken(rest);
        group = TakeToken(rest);
    }

    std::string_view size;
    // With ownerlessCorrection, a word starting with a letter where the size should be means only
    // one of owner and group was listed. For "-rw-r--r-- 1 ftp 512 Jan 1 2020 a", "ftp" becomes
    // the group, 512 the size, and the owner is left empty.
    if (ownerlessCorrection && !rest.empty() && Upper(rest[0]) >= 'A' && Upper(rest[0]) <= 'Z') {
        size = group;
        group = owner;
        owner = {};
    } else {
        const std::string_view sizeText = CutWord(rest);
        // A comma marks a device's "major, minor" pair: the minor number is skipped and the size
        // left empty, which reads as 0.
        if (sizeText.find(',') != std::string_view::npos) {
            rest = TrimLeft(rest);
            TakeToken(rest);
        } else {
            size = sizeText;
        }
        rest = TrimLeft(rest);
    }

    const int month = EnglishMonth(TakeToken(rest));
    const std::string_view dayText = TakeToken(rest);
    // An unreadable day falls back to today's day, but the line is then marked implausible.
    const int day = ToNumber<int>(dayText).value_or(today.day);
    const std::string_view yearOrTime = CutWord(rest);
    plausible = plausible && IsDigits(dayText);
    int year = today.year;
    int hour = 0;
    int minute = 0;
    const std::size_t colon = yearOrTime.find(':');
    if (colon != std::string_view::npos) {
        // A clock in place of a year means a recent date, and a month after the current one
        // belongs to last year; "Dec" seen in May is dated the year before.
        year = month > today.month ? today.year - 1 : today.year;
        hour = ToNumber<int>(yearOrTime.substr(0, colon)).value_or(0);
        minute = ToNumber<int>(yearOrTime.substr(colon + 1)).value_or(0);
        plausible = plausible && colon <= 2 && yearOrTime.size() == colon + 3 &&
                    IsDigits(yearOrTime.substr(0, colon)) && IsDigits(yearOrTime.substr(colon + 1));
    } else {
        year = ToNumber<int>(yearOrTime).value_or(today.year);
        plausible = plausible && IsDigits(yearOrTime);
    }
    // LoadList catches this FtpError and then offers the line to the other readers.
    if (!IsValidDate(year, month, day) || !IsValidTime(hour, minute, 0, 999))
        throw FtpError("Invalid date in listing line");
    entry.Modified = EncodeDateTime(year, month, day, hour, minute, 0, 999);

    // Only symbolic links are split at " -> "; a file named "a -> b" keeps its whole name.
    const std::size_t arrow = entry.EntryType == ListingEntryType::SymbolicLink ? rest.find(" -> ")
                                                                                : std::string_view::npos;
    if (arrow != std::string_view::npos) {
        entry.Name = rest.substr(0, arrow);
        entry.LinkTarget = rest.substr(arrow + 4);
    } else {
        entry.Name = rest;
    }
    entry.LinkCount = ToNumber<int>(count).value_or(0);
    entry.Owner = owner;
    entry.Group = group;
    entry.Size = ToNumber<std::int64_t>(size).value_or(0);
    return plausible;
}

void ParseDosLine(ListingEntry& entry, const Today& today) {
    const std::string_view line = entry.RawLine;
    // The date sits in fixed columns 0, 3 and 6 and is rejoined with '/' whatever separator the
    // line used.
    const std::string dateText = std::string(Column(line, 0, 2)) + "/" + std::string(Column(line, 3, 2)) + "/" +
                                 std::string(Column(line, 6, 2));
    std::string_view rest = TrimLeft(Column(line, 8, std::string_view::npos));
    const std::string_view timeText = CutWord(rest);

    const std::vector<int> date = NumbersSeparatedLikeFirst(dateText, dateText, 3);
    int year = date[2];
    // Two-digit years above 50 fall in the previous century: in 2024, "98" gives 1998 and "03"
    // gives 2003.
    if (year < 100) {
        const int century = today.year / 100 * 100;
        year += year > 50 ? century - 100 : century;
    }

    std::string clock = UpperCopy(timeText);
    bool pm = false;
    bool am = false;
    // The AM or PM suffix is cut off before the clock is split, and remembered for the hour.
    if (const std::size_t at = clock.find("PM"); at != std::string::npos) {
        clock.erase(at);
        pm = true;
    }
    if (const std::size_t at = clock.find("AM"); at != std::string::npos) {
        clock.erase(at);
        am = true;
    }
    const std::vector<int> time = NumbersSeparatedLikeFirst(Trim(clock), timeText, 4);
    int hour = time[0];
    // For the 12-hour clock, "10:05PM" gives 22, "12:30AM" gives hour 0, and "12:30PM" stays 12.
    if (pm && hour < 12)
        hour += 12;
    if (am && hour == 12)
        hour = 0;
    const bool valid = IsValidDate(year, date[0], date[1]) && IsValidTime(hour, time[1], time[2], time[3]);
    // An invalid date leaves Modified at 0, which LoadList treats as dateless.
    entry.Modified = valid ? EncodeDateTime(year, date[0], date[1], hour, time[1], time[2], time[3]) : 0;

    rest = TrimLeft(rest);
    // Thousands separators are dropped, so "1,024" gives 1024.
    const std::string sizeOrDir = WithoutCommas(CutWord(rest));
    if (EqualsNoCase(sizeOrDir, "<DIR>")) {
        entry.EntryType = ListingEntryType::Directory;
        // The layout pads "<DIR>" with ten blanks; tolerate servers that pad less.
        const std::size_t padding = std::min<std::size_t>(9, rest.find_first_not_of(' '));
        rest.remove_prefix(std::min(padding, rest.size()));
    } else {
        entry.EntryType = ListingEntryType::File;
        entry.Size = ToNumber<std::int64_t>(sizeOrDir).value_or(0);
    }
    // Names keep their blanks, trailing ones too.
    entry.Name = rest;
}

// The DOS rule reads any text; only a line laid out as it expects gives a true entry:
// "mm-dd-yy  hh:mmAM  <DIR>|size name".
bool IsDosLayout(std::string_view line) {
    // Needs digits at the month, day and year positions, a '-' or '/' at 2 and 5, and a blank at
    // 8.
    for (const std::size_t at : {0, 1, 3, 4, 6, 7})
        if (at >= line.size() || line[at] < '0' || line[at] > '9')
            return false;
    if (!InSet(line[2], "-/") || !InSet(line[5], "-/") || line.size() < 9 || line[8] != ' ')
        return false;
    std::string_view rest = TrimLeft(line.substr(8));
    std::string_view time = TakeToken(rest);
    if (time.size() > 2 && (EqualsNoCase(time.substr(time.size() - 2), "AM") ||
                            EqualsNoCase(time.substr(time.size() - 2), "PM")))
        time.remove_suffix(2);
    ListedTime clock;
    const std::string sizeOrDir = WithoutCommas(TakeToken(rest));
    // Then a clock that ReadClock accepts, "<DIR>" or a plain size, and some name text must
    // follow.
    return ReadClock(time, clock) && (EqualsNoCase(sizeOrDir, "<DIR>") || IsDigits(sizeOrDir)) && !rest.empty();
}

// Parses by the listing's own rule; false when that rule read nonsense.
bool ParseWith(ListingFormat format, ListingEntry& entry, const Today& today) {
    switch (format) {
    // The DosFormat parse always fills the entry; only the layout check says whether it read a
    // real line.
    case ListingFormat::DosFormat: ParseDosLine(entry, today); return IsDosLayout(entry.RawLine);
    // Unix listings may lack an owner or group column; the VmsFormat rule reads the same columns
    // without that correction.
    case ListingFormat::UnixFormat: return ParseUnixLine(entry, true, today);
    case ListingFormat::VmsFormat: return ParseUnixLine(entry, false, today);
    case ListingFormat::NamesOnly: entry.Name = Trim(entry.RawLine); return true;
    case ListingFormat::UnknownFormat:
    // These layouts have no rule here.
    case ListingFormat::CustomFormat: throw ListingFormatError();
    // NoFormat keeps just the raw line.
    case ListingFormat::NoFormat: return true;
    }
    return true;
}

bool HasOwnRule(ListingFormat format) {
    return format == ListingFormat::DosFormat || format == ListingFormat::UnixFormat ||
           format == ListingFormat::VmsFormat;
}

// Servers mix layouts and misreport them: every line the listing's rule cannot read gets its own
// detection. A VMS entry wrapped onto a second line takes that line too (`at` moves past it).
LineReading ReadOwnLine(const std::vector<std::string>& lines, std::size_t& at, const Today& today,
                        ListingEntry& entry) {
    // The continuation must start with a blank; the lines are joined as they are, with that blank
    // serving as the separator.
    if (IsWrappedVmsName(lines[at]) && at + 1 < lines.size() && lines[at + 1].starts_with(' ')) {
        std::string joined = lines[at] + lines[at + 1];
        if (ReadAnyLayout(joined, today, entry) == LineReading::Entry) {
            entry.RawLine = std::move(joined);
            ++at;
            return LineReading::Entry;
        }
        // Clears any fields the failed joined reading may have set before the line is read alone.
        entry = ListingEntry();
    }
    const LineReading reading = ReadAnyLayout(lines[at], today, entry);
    entry.RawLine = lines[at];
    return reading;
}

bool IsBlankLine(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

// The returned reference lasts only until the next Add, since the vector may reallocate.
ListingEntry& ListingEntries::Add() { return entries_.emplace_back(); }

void ListingEntries::Delete(int index) {
    // An out-of-range index throws std::out_of_range instead of erasing.
    if (index < 0 || index >= Count())
        throw std::out_of_range("listing index");
    entries_.erase(entries_.begin() + index);
}

// Reads today's date on each call; the plausibility result of ParseWith is dropped.
void ListingEntries::ParseEntry(ListingEntry& entry) const { ParseWith(ListFormat, entry, ReadToday()); }

void ListingEntries::LoadList(const std::vector<std::string>& lines) {
    Clear();
    entries_.reserve(lines.size());
    const Today today = ReadToday();
    std::size_t first = 0;
    // Only a first line starting with "total" is skipped, and only for UnixFormat.
    if (ListFormat == ListingFormat::UnixFormat && !lines.empty() && lines[0].size() >= 5 &&
        EqualsNoCase(std::string_view(lines[0]).substr(0, 5), "TOTAL"))
        first = 1;
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (IsBlankLine(lines[i]))
            continue;
        // The entry is added first and popped again at the end of the loop when no reader takes
        // the line.
        ListingEntry& entry = Add();
        entry.RawLine = lines[i];
        bool read = false;
        try {
            read = ParseWith(ListFormat, entry, today);
        } catch (const FtpError&) {
        }
        // A DOS line keeps its entry without a date, but another reader may see the date.
        const bool dateless = read && ListFormat == ListingFormat::DosFormat && entry.Modified == 0;
        if (read && !dateless)
            continue;
        ListingEntry other;
        // Only DosFormat, UnixFormat and VmsFormat fall back to other readers; ReadOwnLine may
        // advance i past a continuation line.
        const LineReading reading = HasOwnRule(ListFormat) ? ReadOwnLine(lines, i, today, other) : LineReading::Unread;
        if (reading == LineReading::Entry) {
            entry = std::move(other);
            continue;
        }
        // No other reader took the line, so the dateless DosFormat entry stays.
        if (dateless)
            continue;
        // One odd line must not hide every other entry of the folder.
        if (reading == LineReading::Unread)
            LOG("Skipped LIST line: %s", lines[i].c_str());
        // NotAnEntry rows such as headings vanish without a log line; Unread ones were logged just
        // before.
        entries_.pop_back();
    }
}

ListingFormat DetectFormat(const std::string& firstLine, bool detailed) {
    // Without details, every line is a bare name.
    if (!detailed)
        return ListingFormat::NamesOnly;
    const std::string upper = UpperCopy(firstLine);
    // A valid mode field or a leading "TOTAL" means UnixFormat.
    if (IsUnixModeField(upper) || upper.compare(0, 5, "TOTAL") == 0)
        return ListingFormat::UnixFormat;
    // "DSK:" anywhere in the line selects VmsFormat.
    if (upper.find("DSK:") != std::string::npos)
        return ListingFormat::VmsFormat;
    auto isDateSeparator = [&upper](std::size_t at) {
        return at < upper.size() && (upper[at] == '-' || upper[at] == '/');
    };
    // DosFormat needs date separators at 2 and 5, as in "05-21-03".
    if (!isDateSeparator(2) || !isDateSeparator(5))
        return ListingFormat::UnknownFormat;
    // "05-21-03  10:05AM       <DIR>          pub" has "<DIR>" at column 24; a file line has
    // blanks there instead and a size in columns 30 to 37.
    const std::string_view directory = Trim(Column(upper, 24, 6));
    const std::string size = WithoutCommas(Trim(Column(upper, 30, 8)));
    if (directory == "<DIR>")
        return ListingFormat::DosFormat;
    if (directory.empty() && ToNumber<std::int64_t>(size))
        return ListingFormat::DosFormat;
    return ListingFormat::UnknownFormat;
}

void CheckListFormat(const std::string& firstLine, ListingFormat& format) {
    // Only an undetected layout with a non-empty first line is changed.
    if (firstLine.empty() || format != ListingFormat::UnknownFormat)
        return;
    LOG("Undetected LIST format: %s", firstLine.c_str());
    // The first character decides: one of "-ldbcps" gives UnixFormat, anything else DosFormat.
    format = std::string_view("-ldbcps").find(firstLine[0]) != std::string_view::npos ? ListingFormat::UnixFormat
                                                                                       : ListingFormat::DosFormat;
}
