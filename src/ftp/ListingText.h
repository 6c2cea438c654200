#pragma once

// Text pieces every listing reader shares: tokens, numbers, month names and calendar checks.
// Listing keywords are ASCII; the locale plays no part.

#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace listingtext {

struct Today {
    int year;
    int month;
    int day;
};

Today ReadToday();

// The small helpers below run for every column of every line: inline.
inline char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix);
std::string UpperCopy(std::string_view text);
inline bool IsDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

template <typename Number>
std::optional<Number> ToNumber(std::string_view text) {
    Number value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

inline std::string_view TrimLeft(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view TrimRight(std::string_view text);
std::string_view Trim(std::string_view text);
// Cuts the text up to the first blank and removes that blank only.
inline std::string_view CutWord(std::string_view& text) {
    const std::size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    return word;
}

// A word, then the blanks after it.
inline std::string_view TakeToken(std::string_view& text) {
    const std::string_view token = CutWord(text);
    text = TrimLeft(text);
    return token;
}
// The words of a text between blanks and tabs, each a view into it.
std::vector<std::string_view> SplitWords(std::string_view text);
// The text after a word of the same text, less up to `blanks` separating blanks.
std::string_view TextAfter(std::string_view text, std::string_view word, std::size_t blanks);

bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hour, int minute, int second, int millisecond);

// The English three-letter month names, exactly; 0 for anything else.
int EnglishMonth(std::string_view token);
// A month name or its abbreviation in one of the common listing languages ("Mär", "janv.",
// "mei", "maj", "2月"); 0 when it names no month or could name several.
int MonthFromName(std::string_view token);

// A calendar moment as a listing shows it; hour 24 is the end of the day.
struct ListedTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// The date-time value, or none when the moment does not exist.
std::optional<double> EncodeListed(ListedTime time);
// "14:07", "9:05:33", "03:33:12.34" (hundredths); hours up to 24.
bool ReadClock(std::string_view text, ListedTime& time);
// The year of a listed month shown without its year: this year, unless the month lies ahead.
int YearOfRecentMonth(int month, const Today& today);
// Two-digit years around the current century (51..99 the previous one); three-digit years count from 1900.
int WidenYear(int year, const Today& today);
// "2012-02-07", "02-07-12", "07.02.2012", "02/07/2012" with year, month and day in the usual
// order for the separator; a first number above 12 is the day.
bool ReadNumericDate(std::string_view text, const Today& today, ListedTime& time);

}  // namespace listingtext
