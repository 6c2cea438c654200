#include "ftp/ListingParser.h"

#include "app/DebugLog.h"
#include "ftp/FtpErrors.h"
#include "app/DateTime.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <optional>
#include <string_view>

namespace {

struct Today {
    int year;
    int month;
    int day;
};

Today ReadToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// Listing keywords are ASCII; the locale plays no part.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return Upper(x) == Upper(y);
           });
}

template <typename Number>
std::optional<Number> ToNumber(std::string_view text) {
    Number value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string_view TrimLeft(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string_view TrimRight(std::string_view text) {
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// Cuts the text up to the first blank and removes that blank only.
std::string_view CutWord(std::string_view& text) {
    const std::size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    return word;
}

// A word, then the blanks after it.
std::string_view TakeToken(std::string_view& text) {
    const std::string_view token = CutWord(text);
    text = TrimLeft(text);
    return token;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

bool IsValidTime(int hour, int minute, int second, int millisecond) {
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59 &&
           millisecond >= 0 && millisecond <= 999;
}

int MonthNumber(std::string_view token) {
    static constexpr std::string_view months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                  "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    for (int i = 0; i < 12; ++i)
        if (EqualsNoCase(token, months[i]))
            return i + 1;
    return 0;
}

bool InSet(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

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

std::string UpperCopy(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), Upper);
    return upper;
}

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

void ParseUnixLine(ListingEntry& entry, bool ownerlessCorrection, const Today& today) {
    std::string_view rest = entry.RawLine;

    const std::string_view mode = TakeToken(rest);
    const char kind = mode.empty() ? ' ' : Upper(mode[0]);
    entry.EntryType = kind == 'D'   ? ListingEntryType::Directory
                      : kind == 'L' ? ListingEntryType::SymbolicLink
                                    : ListingEntryType::File;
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
            joined = std::string(count.substr(1)) + " " + std::string(rest);
            rest = joined;
            count = "0";
        }
        owner = TakeToken(rest);
        group = TakeToken(rest);
    }

    std::string_view size;
    if (ownerlessCorrection && !rest.empty() && Upper(rest[0]) >= 'A' && Upper(rest[0]) <= 'Z') {
        size = group;
        group = owner;
        owner = {};
    } else {
        const std::string_view sizeText = CutWord(rest);
        if (sizeText.find(',') != std::string_view::npos) {
            rest = TrimLeft(rest);
            TakeToken(rest);
        } else {
            size = sizeText;
        }
        rest = TrimLeft(rest);
    }

    const int month = MonthNumber(TakeToken(rest));
    const int day = ToNumber<int>(TakeToken(rest)).value_or(today.day);
    const std::string_view yearOrTime = CutWord(rest);
    int year = today.year;
    int hour = 0;
    int minute = 0;
    const std::size_t colon = yearOrTime.find(':');
    if (colon != std::string_view::npos) {
        year = month > today.month ? today.year - 1 : today.year;
        hour = ToNumber<int>(yearOrTime.substr(0, colon)).value_or(0);
        minute = ToNumber<int>(yearOrTime.substr(colon + 1)).value_or(0);
    } else {
        year = ToNumber<int>(yearOrTime).value_or(today.year);
    }
    if (!IsValidDate(year, month, day) || !IsValidTime(hour, minute, 0, 999))
        throw FtpError("Invalid date in listing line");
    entry.Modified = EncodeDateTime(year, month, day, hour, minute, 0, 999);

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
}

void ParseDosLine(ListingEntry& entry, const Today& today) {
    const std::string_view line = entry.RawLine;
    const std::string dateText = std::string(Column(line, 0, 2)) + "/" + std::string(Column(line, 3, 2)) + "/" +
                                 std::string(Column(line, 6, 2));
    std::string_view rest = Trim(Column(line, 8, std::string_view::npos));
    const std::string_view timeText = CutWord(rest);

    const std::vector<int> date = NumbersSeparatedLikeFirst(dateText, dateText, 3);
    int year = date[2];
    if (year < 100) {
        const int century = today.year / 100 * 100;
        year += year > 50 ? century - 100 : century;
    }

    std::string clock = UpperCopy(timeText);
    bool pm = false;
    bool am = false;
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
    if (pm && hour < 12)
        hour += 12;
    if (am && hour == 12)
        hour = 0;
    const bool valid = IsValidDate(year, date[0], date[1]) && IsValidTime(hour, time[1], time[2], time[3]);
    entry.Modified = valid ? EncodeDateTime(year, date[0], date[1], hour, time[1], time[2], time[3]) : 0;

    rest = Trim(rest);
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
    entry.Name = TrimRight(rest);
}

void ParseWith(ListingFormat format, ListingEntry& entry, const Today& today) {
    switch (format) {
    case ListingFormat::DosFormat: ParseDosLine(entry, today); break;
    case ListingFormat::UnixFormat: ParseUnixLine(entry, true, today); break;
    case ListingFormat::VmsFormat: ParseUnixLine(entry, false, today); break;
    case ListingFormat::NamesOnly: entry.Name = Trim(entry.RawLine); break;
    case ListingFormat::UnknownFormat:
    case ListingFormat::CustomFormat: throw ListingFormatError();
    case ListingFormat::NoFormat: break;
    }
}

bool IsBlankLine(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

ListingEntry& ListingEntries::Add() { return entries_.emplace_back(); }

void ListingEntries::Delete(int index) {
    if (index < 0 || index >= Count())
        throw std::out_of_range("listing index");
    entries_.erase(entries_.begin() + index);
}

void ListingEntries::ParseEntry(ListingEntry& entry) const { ParseWith(ListFormat, entry, ReadToday()); }

void ListingEntries::LoadList(const std::vector<std::string>& lines) {
    Clear();
    entries_.reserve(lines.size());
    const Today today = ReadToday();
    std::size_t first = 0;
    if (ListFormat == ListingFormat::UnixFormat && !lines.empty() && lines[0].size() >= 5 &&
        EqualsNoCase(std::string_view(lines[0]).substr(0, 5), "TOTAL"))
        first = 1;
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (IsBlankLine(lines[i]))
            continue;
        ListingEntry& entry = Add();
        entry.RawLine = lines[i];
        try {
            ParseWith(ListFormat, entry, today);
        } catch (const FtpError&) {
            // One odd line must not hide every other entry of the folder.
            LOG("Skipped LIST line: %s", lines[i].c_str());
            entries_.pop_back();
        }
    }
}

ListingFormat DetectFormat(const std::string& firstLine, bool detailed) {
    if (!detailed)
        return ListingFormat::NamesOnly;
    const std::string upper = UpperCopy(firstLine);
    if (IsUnixModeField(upper) || upper.compare(0, 5, "TOTAL") == 0)
        return ListingFormat::UnixFormat;
    if (upper.find("DSK:") != std::string::npos)
        return ListingFormat::VmsFormat;
    auto isDateSeparator = [&upper](std::size_t at) {
        return at < upper.size() && (upper[at] == '-' || upper[at] == '/');
    };
    if (!isDateSeparator(2) || !isDateSeparator(5))
        return ListingFormat::UnknownFormat;
    const std::string_view directory = Trim(Column(upper, 24, 6));
    const std::string size = WithoutCommas(Trim(Column(upper, 30, 8)));
    if (directory == "<DIR>")
        return ListingFormat::DosFormat;
    if (directory.empty() && ToNumber<std::int64_t>(size))
        return ListingFormat::DosFormat;
    return ListingFormat::UnknownFormat;
}

void CheckListFormat(const std::string& firstLine, ListingFormat& format) {
    if (firstLine.empty() || format != ListingFormat::UnknownFormat)
        return;
    LOG("Undetected LIST format: %s", firstLine.c_str());
    format = std::string_view("-ldbcps").find(firstLine[0]) != std::string_view::npos ? ListingFormat::UnixFormat
                                                                                       : ListingFormat::DosFormat;
}
