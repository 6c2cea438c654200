#include "ftp/ListingReaders.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace listingtext;
using Words = std::vector<std::string_view>;

// Ten mode letters, perhaps with an ACL, SELinux or extended-attribute mark after them.
bool IsModeField(std::string_view mode) {
    if (mode.size() < 10 || mode.size() > 11 || std::string_view("-bcdlpsnDBCLPS").find(mode[0]) == std::string_view::npos)
        return false;
    for (std::size_t i = 1; i < 10; ++i)
        if (std::string_view("-rwxsStTlLaAhHyYRWX?").find(mode[i]) == std::string_view::npos)
            return false;
    return mode.size() == 10 || std::string_view("+.@*").find(mode[10]) != std::string_view::npos;
}

// "5", "05", "5." (German) or "5," as a day of the month.
int DayNumber(std::string_view word) {
    if (!word.empty() && (word.back() == '.' || word.back() == ','))
        word.remove_suffix(1);
    return word.size() <= 2 && IsDigits(word) ? ToNumber<int>(word).value_or(0) : 0;
}

// The year or the time that ends a date; a time to the second may be followed by the year (ls -T).
bool ReadYearOrTime(const Words& words, std::size_t at, const Today& today, ListedTime& time, std::size_t& end) {
    if (at >= words.size())
        return false;
    if (words[at].size() == 4 && IsDigits(words[at])) {
        time.year = ToNumber<int>(words[at]).value_or(0);
        end = at + 1;
        return true;
    }
    if (!ReadClock(words[at], time))
        return false;
    end = at + 1;
    if (words[at].size() > 5 && end < words.size() && words[end].size() == 4 && IsDigits(words[end]))
        time.year = ToNumber<int>(words[end++]).value_or(0);
    else
        time.year = YearOfRecentMonth(time.month, today);
    return true;
}

// "2009年11月29日"
bool ReadCjkDate(std::string_view word, ListedTime& time) {
    static constexpr std::string_view signs[] = {"\xe5\xb9\xb4", "\xe6\x9c\x88", "\xe6\x97\xa5"};
    int* const parts[] = {&time.year, &time.month, &time.day};
    for (int i = 0; i < 3; ++i) {
        const std::size_t sign = word.find(signs[i]);
        if (sign == std::string_view::npos || !IsDigits(word.substr(0, sign)) || sign > 4)
            return false;
        *parts[i] = ToNumber<int>(word.substr(0, sign)).value_or(0);
        word.remove_prefix(sign + signs[i].size());
    }
    return word.empty();
}

// A listed date from words[at] on, in any of the orders servers use; `end` is the word after it.
// Month and day as bare numbers are read only when `bareNumbers`: they fit too many columns.
bool ReadWordsDate(const Words& words, std::size_t at, bool bareNumbers, const Today& today, ListedTime& time,
                   std::size_t& end) {
    if (at + 1 >= words.size())
        return false;
    if ((time.month = MonthFromName(words[at])) != 0) {
        time.day = DayNumber(words[at + 1]);
        return time.day != 0 && ReadYearOrTime(words, at + 2, today, time, end);
    }
    if ((time.day = DayNumber(words[at])) != 0 && (time.month = MonthFromName(words[at + 1])) != 0)
        return ReadYearOrTime(words, at + 2, today, time, end);
    if (ReadNumericDate(words[at], today, time)) {
        end = at + 1;
        ListedTime clock = time;
        if (end < words.size() && ReadClock(words[end], clock)) {
            time = clock;
            ++end;
            // ls --full-time adds the zone: "+0100".
            if (end < words.size() && words[end].size() == 5 && (words[end][0] == '+' || words[end][0] == '-') &&
                IsDigits(words[end].substr(1)))
                ++end;
        }
        return true;
    }
    if (ReadCjkDate(words[at], time)) {
        end = at + 1;
        if (end < words.size() && ReadClock(words[end], time))
            ++end;
        return true;
    }
    // "3 29 03:26": month and day as numbers.
    if (bareNumbers && words[at].size() <= 2 && IsDigits(words[at]) && words[at + 1].size() <= 2 &&
        IsDigits(words[at + 1])) {
        time.month = ToNumber<int>(words[at]).value_or(0);
        time.day = ToNumber<int>(words[at + 1]).value_or(0);
        return ReadYearOrTime(words, at + 2, today, time, end);
    }
    // "09-26" then the year or the time.
    const std::size_t dash = words[at].find('-');
    if (dash == std::string_view::npos || !IsDigits(words[at].substr(0, dash)) ||
        !IsDigits(words[at].substr(dash + 1)) || words[at].size() > 5)
        return false;
    time.month = ToNumber<int>(words[at].substr(0, dash)).value_or(0);
    time.day = ToNumber<int>(words[at].substr(dash + 1)).value_or(0);
    return ReadYearOrTime(words, at + 1, today, time, end);
}

void SetKindAndRights(std::string_view mode, ListingEntry& entry) {
    const char kind = Upper(mode[0]);
    entry.EntryType = kind == 'D'   ? ListingEntryType::Directory
                      : kind == 'L' ? ListingEntryType::SymbolicLink
                                    : ListingEntryType::File;
    entry.OwnerRights = mode.substr(1, 3);
    entry.GroupRights = mode.substr(4, 3);
    entry.OtherRights = mode.substr(7, 3);
}

void SetNameAndTarget(std::string_view name, ListingEntry& entry) {
    const std::size_t arrow =
        entry.EntryType == ListingEntryType::SymbolicLink ? name.find(" -> ") : std::string_view::npos;
    entry.Name = name.substr(0, arrow);
    if (arrow != std::string_view::npos)
        entry.LinkTarget = name.substr(arrow + 4);
}

// The size column: a number, or a device's "major, minor" pair (one word or two) that has none.
bool ReadSize(const Words& words, std::size_t at, std::int64_t& size, std::size_t& next) {
    const std::string_view word = words[at];
    const std::size_t comma = word.find(',');
    if (comma == std::string_view::npos) {
        next = at + 1;
        const auto number = ToNumber<std::int64_t>(word);
        size = number.value_or(0);
        return number.has_value() && *number >= 0;
    }
    size = 0;
    if (!IsDigits(word.substr(0, comma)))
        return false;
    if (comma + 1 < word.size()) {
        next = at + 1;
        return IsDigits(word.substr(comma + 1));
    }
    next = at + 2;
    return next <= words.size() && IsDigits(words[at + 1]);
}

// The columns between the link count and the size: owner and group, either of which may be
// missing or hold a blank; the last word is the group, as in the rule for a missing group.
void SetOwnerAndGroup(std::string_view line, const Words& words, std::size_t first, std::size_t last,
                      ListingEntry& entry) {
    entry.Owner.clear();
    entry.Group.clear();
    if (first >= last)
        return;
    entry.Group = words[last - 1];
    if (last - first >= 2) {
        const auto from = static_cast<std::size_t>(words[first].data() - line.data());
        const auto to = static_cast<std::size_t>(words[last - 2].data() + words[last - 2].size() - line.data());
        entry.Owner = line.substr(from, to - from);
    }
}

}  // namespace

LineReading ReadUnixVariant(std::string_view line, const Today& today, ListingEntry& entry) {
    const Words words = SplitWords(line);
    if (words.size() < 4 || !IsModeField(words[0]))
        return LineReading::Unread;
    // The first size followed by a date wins; owner and group are whatever lies before it.
    for (const bool bareNumbers : {false, true}) {
        for (std::size_t sizeAt = 1; sizeAt + 2 < words.size(); ++sizeAt) {
            std::int64_t size = 0;
            std::size_t dateAt = 0;
            ListedTime time;
            time.millisecond = 999;
            std::size_t end = 0;
            if (!ReadSize(words, sizeAt, size, dateAt) ||
                !ReadWordsDate(words, dateAt, bareNumbers, today, time, end))
                continue;
            const std::optional<double> modified = EncodeListed(time);
            const std::string_view name = TextAfter(line, words[end - 1], 1);
            if (!modified || name.empty())
                continue;
            SetKindAndRights(words[0], entry);
            const bool counted = sizeAt > 1 && IsDigits(words[1]);
            entry.LinkCount = counted ? ToNumber<int>(words[1]).value_or(0) : 0;
            SetOwnerAndGroup(line, words, counted ? 2 : 1, sizeAt, entry);
            entry.Size = size;
            entry.Modified = *modified;
            SetNameAndTarget(name, entry);
            return LineReading::Entry;
        }
    }
    return LineReading::Unread;
}

LineReading ReadNetWare(std::string_view line, const Today& today, ListingEntry& entry) {
    // "d [RWCEAFMS] owner   512   Jan 16 18:53    name", the kind sometimes joined to the rights.
    Words words = SplitWords(line);
    if (words.size() >= 2 && words[0].size() == 1 && words[1].size() > 1 && words[1][0] == '[')
        words.erase(words.begin() + 1);
    else if (!words.empty() && words[0].size() > 2 && words[0][1] == '[')
        words[0] = words[0].substr(0, 1);
    else
        return LineReading::Unread;
    if (words.size() < 6 || (words[0] != "d" && words[0] != "-") || !IsDigits(words[2]))
        return LineReading::Unread;
    ListedTime time;
    time.millisecond = 999;
    std::size_t end = 0;
    if (!ReadWordsDate(words, 3, false, today, time, end) || end >= words.size())
        return LineReading::Unread;
    const std::optional<double> modified = EncodeListed(time);
    if (!modified)
        return LineReading::Unread;
    entry.EntryType = words[0] == "d" ? ListingEntryType::Directory : ListingEntryType::File;
    entry.Owner = words[1];
    entry.Group.clear();
    entry.Size = ToNumber<std::int64_t>(words[2]).value_or(0);
    entry.Modified = *modified;
    // The layout pads every column, the name's too.
    entry.Name = TrimLeft(TextAfter(line, words[end - 1], 1));
    return LineReading::Entry;
}
