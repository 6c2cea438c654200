/*
 * Reads single listing lines, in the layouts handled by ReadVms, ReadAs400, ReadMvs, ReadVxWorks
 * and ReadOs9, into a ListingEntry. Each reader splits the line into words and returns NotAnEntry
 * for its layout's heading, total and dash lines. It then checks the shapes of the words and
 * builds the time with the shared date and clock helpers, passing today so that two-digit years
 * can be widened. Names are cut from the raw line after a known word rather than taken from the
 * word list, so blanks inside names survive. IsWrappedVmsName lets the caller join a wrapped name
 * with the details on the following line.
 */
#include "ftp/ListingReaders.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace listingtext;
using Words = std::vector<std::string_view>;

// "NAME.EXT;12"
bool IsVmsName(std::string_view word) {
    // True for a version suffix after a non-empty name: "NAME.EXT;12" passes, while ";12" and
    // "NAME.EXT" fail.
    const std::size_t semicolon = word.rfind(';');
    return semicolon != std::string_view::npos && semicolon > 0 && IsDigits(word.substr(semicolon + 1));
}

// "29-JAN-1996" (VMS) or "JAN-29-1996" (VxWorks), the month by name.
bool ReadNamedMonthDate(std::string_view word, bool dayFirst, const Today& today, ListedTime& time) {
    const std::size_t first = word.find('-');
    // Both dashes are needed; with no first dash, second stays npos and the word is refused.
    const std::size_t second = first == std::string_view::npos ? first : word.find('-', first + 1);
    if (second == std::string_view::npos)
        return false;
    // dayFirst picks which of the first two parts is the day: "29-JAN-1996" gives day 29 and month
    // JAN, and "JAN-29-1996" gives the same with the parts swapped.
    const std::string_view day = dayFirst ? word.substr(0, first) : word.substr(first + 1, second - first - 1);
    const std::string_view year = word.substr(second + 1);
    time.month = MonthFromName(dayFirst ? word.substr(first + 1, second - first - 1) : word.substr(0, first));
    // A day or year that is too long or not all digits is set to 0, and the verdict is left to
    // IsValidDate.
    time.day = day.size() <= 2 && IsDigits(day) ? ToNumber<int>(day).value_or(0) : 0;
    time.year = year.size() <= 4 && IsDigits(year) ? WidenYear(ToNumber<int>(year).value_or(0), today) : 0;
    return IsValidDate(time.year, time.month, time.day);
}

bool IsDashesOnly(std::string_view line) { return line.find_first_not_of("- ") == std::string_view::npos; }

// Compares the leading words without case; the line may have more words than expected.
bool WordsAre(const Words& words, std::initializer_list<std::string_view> expected) {
    if (words.size() < expected.size())
        return false;
    std::size_t i = 0;
    for (const std::string_view word : expected)
        if (!EqualsNoCase(words[i++], word))
            return false;
    return true;
}

// "2003/05/21" as MVS lists it.
bool ReadSlashedIsoDate(std::string_view word, const Today& today, ListedTime& time) {
    // Only a ten-character word with '/' at index 4, year first, goes on to ReadNumericDate.
    return word.size() == 10 && word[4] == '/' && ReadNumericDate(word, today, time);
}

}  // namespace

bool IsWrappedVmsName(std::string_view line) {
    const Words words = SplitWords(line);
    // The word must start at the first character of the line; a line that starts with blanks is a
    // continuation, not a wrapped name.
    return words.size() == 1 && words[0].data() == line.data() && IsVmsName(words[0]);
}

LineReading ReadVms(std::string_view line, const Today& today, ListingEntry& entry) {
    // "CII-MANUAL.TEX;1  213/216  29-JAN-1996 03:33:12  [ANONYMOU,ANONYMOUS]   (RWED,RWED,,)"
    const Words words = SplitWords(line);
    if (words.empty())
        return LineReading::Unread;
    // A lone "Directory" word is Unread, while one followed by a folder name is a heading.
    if (WordsAre(words, {"Directory"}) || WordsAre(words, {"Total", "of"}) || WordsAre(words, {"Grand", "total"}))
        return words.size() >= 2 ? LineReading::NotAnEntry : LineReading::Unread;
    // Some servers head the folder with its bare name: "DISK$USER:[ANONYMOUS]".
    if (words.size() == 1 && words[0].find(":[") != std::string_view::npos && words[0].back() == ']')
        return LineReading::NotAnEntry;
    if (!IsVmsName(words[0]))
        return LineReading::Unread;
    // at walks the optional columns in their fixed order: blocks, date, time, owner, protection.
    std::size_t at = 1;
    std::int64_t blocks = 0;
    ListedTime time;
    bool dated = false;
    // A file the server may not read shows an error in place of its details: name only.
    const bool refused = words.size() > 1 && words[1].substr(0, 1) == "%";
    if (!refused && at < words.size()) {
        // Of "213/216", only the used count before the slash is kept.
        const std::string_view used = words[at].substr(0, words[at].find('/'));
        if (IsDigits(used)) {
            // An unreadable count becomes -1, which the leftover check further down refuses.
            blocks = ToNumber<std::int64_t>(used).value_or(-1);
            ++at;
        }
        if (at < words.size() && ReadNamedMonthDate(words[at], true, today, time)) {
            dated = true;
            // The clock is optional after the date.
            if (++at < words.size() && ReadClock(words[at], time))
                ++at;
        }
        if (at < words.size() && words[at].front() == '[') {
            // The owner is the text inside the brackets: "[ANONYMOU,ANONYMOUS]" gives
            // "ANONYMOU,ANONYMOUS".
            entry.Owner = words[at].substr(1, words[at].find(']') - 1);
            ++at;
        }
        if (at < words.size() && words[at].front() == '(')
            ++at;
        // Any word left over means the columns were not what this layout expects.
        if (at != words.size() || blocks < 0)
            return LineReading::Unread;
    }
    // A line without a date, whether refused or not, gets 0.
    const std::optional<double> modified = dated ? EncodeListed(time) : 0.0;
    if (!modified)
        return LineReading::Unread;
    std::string_view name = words[0];
    const std::size_t version = name.rfind(';');
    // A folder is NAME.DIR;1 and is entered as NAME.
    const bool folder = version >= 4 && EqualsNoCase(name.substr(version - 4, 4), ".DIR");
    entry.EntryType = folder ? ListingEntryType::Directory : ListingEntryType::File;
    entry.Name = folder ? name.substr(0, version - 4) : name;
    // Sizes are in blocks of 512 bytes.
    entry.Size = blocks * 512;
    entry.Modified = *modified;
    return LineReading::Entry;
}

LineReading ReadAs400(std::string_view line, const Today& today, ListingEntry& entry) {
    // "QSYS     77824 02/23/00 15:09:55 *DIR      QSYS.LIB/" or "QPGMR   *MEM  LIB.FILE/MBR.MBR"
    const Words words = SplitWords(line);
    // A '*' word in second place means the short member shape (owner, type, name) with no size or
    // date; otherwise the type is the fifth word, after owner, size, date and time.
    const std::size_t typeAt = words.size() >= 3 && words[1].front() == '*' ? 1 : 4;
    // A name must follow the type, and the type must be '*' plus at least one more character.
    if (words.size() < typeAt + 2 || words[typeAt].size() < 2 || words[typeAt].front() != '*')
        return LineReading::Unread;
    ListedTime time;
    std::optional<double> modified = 0.0;
    if (typeAt == 4) {
        if (!IsDigits(words[1]) || !ReadNumericDate(words[2], today, time) || !ReadClock(words[3], time))
            return LineReading::Unread;
        modified = EncodeListed(time);
    }
    if (!modified)
        return LineReading::Unread;
    // The name is the rest of the raw line past the type word, so it may contain blanks.
    std::string_view name = TrimLeft(TextAfter(line, words[typeAt], 1));
    const std::string_view type = words[typeAt];
    // A folder type or a trailing slash marks a folder: "QSYS.LIB/" becomes the folder "QSYS.LIB",
    // while a lone "/" stays as it is.
    const bool folder = type == "*DIR" || type == "*DDIR" || type == "*LIB" || type == "*FLR" ||
                        (name.size() > 1 && name.back() == '/');
    if (name.size() > 1 && name.back() == '/')
        name.remove_suffix(1);
    entry.EntryType = folder ? ListingEntryType::Directory : ListingEntryType::File;
    entry.Owner = words[0];
    // Only the long shape carries a size.
    entry.Size = typeAt == 4 ? ToNumber<std::int64_t>(words[1]).value_or(0) : 0;
    entry.Modified = *modified;
    entry.Name = name;
    return LineReading::Entry;
}

LineReading ReadMvs(std::string_view line, const Today& today, ListingEntry& entry) {
    const Words words = SplitWords(line);
    // Column headings of dataset and member listings.
    if (WordsAre(words, {"Volume", "Unit"}) || WordsAre(words, {"Name", "VV.MM"}))
        return LineReading::NotAnEntry;
    ListedTime time;
    ListedTime referred;
    std::optional<double> modified = 0.0;
    std::string_view name;
    bool folder = false;
    if (words.size() == 2 && words[0] == "Migrated") {
        // "Migrated    SOME.DATASET": archived, no details until recalled.
        name = words[1];
    } else if (words.size() == 4 && words[2] == "VSAM") {
        // A four-word line with "VSAM" as its third word gives a name but no date.
        name = words[3];
    } else if (words.size() == 9 && words[1].size() == 5 && words[1][2] == '.' &&
               ReadSlashedIsoDate(words[3], today, time) && ReadClock(words[4], time)) {
        // A member of a partitioned dataset: "MEMBER1 01.03 2002/09/12 2002/10/11 09:37 11 11 0 USER01"
        name = words[0];
        // Of the two dates, words[2] is skipped; the date in words[3] and the clock in words[4]
        // give the time.
        modified = EncodeListed(time);
        entry.Owner = words[8];
    } else if (words.size() >= 8 && (ReadSlashedIsoDate(words[2], today, referred) || words[2] == "**NONE**")) {
        // "WYOSPT 3420   2003/05/21  1  200  FB      80  8053  PS  48-MVS.FILE"
        name = words.back();
        // The next-to-last word is the dataset organisation; "PO", or any word starting with it,
        // is listed as a folder.
        folder = words[words.size() - 2].substr(0, 2) == "PO";
        // This date has no clock; "**NONE**" gives 0.
        modified = words[2] == "**NONE**" ? 0.0 : EncodeListed(referred);
    } else {
        return LineReading::Unread;
    }
    if (!modified)
        return LineReading::Unread;
    entry.EntryType = folder ? ListingEntryType::Directory : ListingEntryType::File;
    entry.Modified = *modified;
    entry.Name = name;
    return LineReading::Entry;
}

LineReading ReadVxWorks(std::string_view line, const Today& today, ListingEntry& entry) {
    // "     512    JAN-01-1980  00:00:00   TEST          <DIR>" under "size date time name".
    const Words words = SplitWords(line);
    // Heading and dash separator lines are rows but not entries; a blank line has no words and
    // stays Unread.
    if (WordsAre(words, {"size", "date", "time", "name"}) || (!words.empty() && IsDashesOnly(line)))
        return LineReading::NotAnEntry;
    ListedTime time;
    // Size digits, a month-first date such as "JAN-01-1980" and a clock are required in the first
    // three words.
    if (words.size() < 4 || !IsDigits(words[0]) || !ReadNamedMonthDate(words[1], false, today, time) ||
        !ReadClock(words[2], time))
        return LineReading::Unread;
    const std::optional<double> modified = EncodeListed(time);
    if (!modified)
        return LineReading::Unread;
    // The name runs from after the clock to the end of the line.
    std::string_view name = TrimLeft(TextAfter(line, words[2], 1));
    const bool folder = words.size() >= 5 && words.back() == "<DIR>";
    // The five characters of "<DIR>" are cut from the end and the blanks before them trimmed, so
    // "TEST          <DIR>" gives "TEST".
    if (folder)
        name = TrimRight(name.substr(0, name.size() - 5));
    entry.EntryType = folder ? ListingEntryType::Directory : ListingEntryType::File;
    entry.Size = ToNumber<std::int64_t>(words[0]).value_or(0);
    entry.Modified = *modified;
    entry.Name = name;
    return LineReading::Entry;
}

LineReading ReadOs9(std::string_view line, const Today& today, ListingEntry& entry) {
    // "0.0      87/06/16 1300   d-ewrewr    1e          120   CMDS" under "Owner Last modified ...".
    const Words words = SplitWords(line);
    // Column heading and dash line.
    if (WordsAre(words, {"Owner", "Last", "modified"}) || (!words.empty() && IsDashesOnly(line)))
        return LineReading::NotAnEntry;
    if (words.size() < 7)
        return LineReading::Unread;
    const std::size_t dot = words[0].find('.');
    const std::string_view attributes = words[3];
    ListedTime time;
    // Every column is checked by shape: the owner "0.0" as digits.digits, the date as "87/06/16",
    // the time as four digits, eight attribute letters from "d-sewr", a hex sector and a decimal
    // size.
    if (dot == std::string_view::npos || !IsDigits(words[0].substr(0, dot)) || !IsDigits(words[0].substr(dot + 1)) ||
        words[1].size() != 8 || words[1][2] != '/' || words[1][5] != '/' || words[2].size() != 4 ||
        !IsDigits(words[2]) || attributes.size() != 8 || attributes.find_first_not_of("d-sewr") != std::string_view::npos ||
        words[4].find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos || !IsDigits(words[5]))
        return LineReading::Unread;
    // Two-digit years come first: yy/mm/dd.
    const Words date = {words[1].substr(0, 2), words[1].substr(3, 2), words[1].substr(6, 2)};
    // WidenYear turns "87" into a full year relative to today.
    time.year = WidenYear(ToNumber<int>(date[0]).value_or(0), today);
    time.month = ToNumber<int>(date[1]).value_or(0);
    time.day = ToNumber<int>(date[2]).value_or(0);
    // The four-digit time "1300" splits into hour 13 and minute 00.
    time.hour = ToNumber<int>(words[2].substr(0, 2)).value_or(-1);
    time.minute = ToNumber<int>(words[2].substr(2)).value_or(-1);
    const std::optional<double> modified = EncodeListed(time);
    if (!modified)
        return LineReading::Unread;
    // A leading 'd' in the attributes marks a folder.
    entry.EntryType = attributes[0] == 'd' ? ListingEntryType::Directory : ListingEntryType::File;
    entry.Owner = words[0];
    entry.Size = ToNumber<std::int64_t>(words[5]).value_or(0);
    entry.Modified = *modified;
    // The name follows the size word, with its blanks kept.
    entry.Name = TrimLeft(TextAfter(line, words[5], 1));
    return LineReading::Entry;
}
