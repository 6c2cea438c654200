/*
 * Parses one line of a DOS-style or OS/2-style directory listing into a ListingEntry. Each reader
 * splits the line into words and reads the date and time through the shared listing helpers. On
 * any mismatch it returns Unread so that another reader can try the line. entry is written only
 * when a reader returns Entry. Names are cut from the original line rather than rebuilt from
 * words, so blanks inside a name survive.
 */
#include "ftp/ListingReaders.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace listingtext;
using Words = std::vector<std::string_view>;

bool IsAmPm(std::string_view word) { return EqualsNoCase(word, "AM") || EqualsNoCase(word, "PM"); }

// "10:30AM", "22:30", or "10:30" followed by a separate "PM"; `next` is the word after the time.
bool ReadDosTime(const Words& words, std::size_t at, ListedTime& time, std::size_t& next) {
    std::string_view clock = words[at];
    std::string_view half;
    next = at + 1;
    // "10:30PM" splits into clock "10:30" and half "PM". Requiring more than two characters keeps
    // a lone "PM" word from leaving an empty clock.
    if (clock.size() > 2 && IsAmPm(clock.substr(clock.size() - 2))) {
        half = clock.substr(clock.size() - 2);
        clock.remove_suffix(2);
    } else if (next < words.size() && IsAmPm(words[next])) {
        half = words[next++];
    }
    // With a half the hour must be 1–12, and without one 0–23. So "10:30PM" becomes hour 22 and
    // "12:05AM" becomes hour 0.
    if (!ReadClock(clock, time) || time.hour > 23 || (!half.empty() && (time.hour < 1 || time.hour > 12)))
        return false;
    if (EqualsNoCase(half, "PM") && time.hour < 12)
        time.hour += 12;
    if (EqualsNoCase(half, "AM") && time.hour == 12)
        time.hour = 0;
    return true;
}

// Thousands separators are dropped, so "1,234,567" gives 1234567; any other non-digit text gives
// no value.
std::optional<std::int64_t> SizeWithCommas(std::string_view word) {
    std::string digits(word);
    std::erase(digits, ',');
    return IsDigits(digits) ? ToNumber<std::int64_t>(digits) : std::nullopt;
}

}  // namespace

// Expects a date, a time that may have a separate AM/PM word, then a size or <DIR>, then at least
// one word of name.
LineReading ReadDosVariant(std::string_view line, const Today& today, ListingEntry& entry) {
    const Words words = SplitWords(line);
    ListedTime time;
    std::size_t sizeAt = 0;
    if (words.size() < 4 || !ReadNumericDate(words[0], today, time) || !ReadDosTime(words, 1, time, sizeAt) ||
        sizeAt + 1 >= words.size())
        return LineReading::Unread;
    const std::optional<double> modified = EncodeListed(time);
    if (!modified)
        return LineReading::Unread;
    std::string_view name;
    if (EqualsNoCase(words[sizeAt], "<DIR>")) {
        entry.EntryType = ListingEntryType::Directory;
        entry.Size = 0;
        // "<DIR>" is padded with ten blanks; more belong to the name.
        name = TextAfter(line, words[sizeAt], 10);
    } else if (const auto size = SizeWithCommas(words[sizeAt])) {
        entry.EntryType = ListingEntryType::File;
        entry.Size = *size;
        name = TextAfter(line, words[sizeAt], 1);
    } else {
        return LineReading::Unread;
    }
    entry.Modified = *modified;
    entry.Name = name;
    return LineReading::Entry;
}

LineReading ReadOs2(std::string_view line, const Today& today, ListingEntry& entry) {
    // "   36611      A    04-23-103   10:57  OS2 test1.file": size, attributes, date, time, name.
    const Words words = SplitWords(line);
    if (words.size() < 4 || !IsDigits(words[0]))
        return LineReading::Unread;
    std::size_t at = 1;
    bool folder = false;
    // Up to three words after the size may be attributes, made only of the letters A, D, H, R and
    // S, or DIR, which marks a folder. The first word that is neither must be the date.
    for (; at < words.size() && at <= 3; ++at) {
        if (words[at] == "DIR")
            folder = true;
        else if (words[at].find_first_not_of("ADHRS") != std::string_view::npos)
            break;
    }
    ListedTime time;
    // The date must contain '-', and at least one name word must follow the time.
    if (at + 2 >= words.size() || words[at].find('-') == std::string_view::npos ||
        !ReadNumericDate(words[at], today, time) || !ReadClock(words[at + 1], time))
        return LineReading::Unread;
    const std::optional<double> modified = EncodeListed(time);
    if (!modified)
        return LineReading::Unread;
    entry.EntryType = folder ? ListingEntryType::Directory : ListingEntryType::File;
    // words[0] is all digits here, and a failed conversion gives size 0.
    entry.Size = ToNumber<std::int64_t>(words[0]).value_or(0);
    entry.Modified = *modified;
    // Two blanks separate the time from the name.
    entry.Name = TextAfter(line, words[at + 1], 2);
    return LineReading::Entry;
}
