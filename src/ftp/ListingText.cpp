/*
 * Shared text and calendar helpers for the listing readers: today's local date, trimming and
 * splitting lines into views, month names in several languages, date and time checks, and reading
 * clock and numeric dates. Month lookup tries the exact English abbreviation, then a numbered
 * month with its sign, then a case-folded prefix match against the name table. ReadClock and
 * ReadNumericDate fill a ListedTime, and EncodeListed checks it and turns it into a date-time
 * value. The views these helpers return point into the caller's text, so that text must outlive
 * them.
 */
#include "ftp/ListingText.h"

#include "app/DateTime.h"

#include <algorithm>
#include <ctime>

namespace listingtext {

Today ReadToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted to calendar numbers here.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string UpperCopy(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), Upper);
    return upper;
}

// Only spaces are trimmed here, unlike Trim, which also drops tabs and line ends; an all-blank
// text gives an empty view.
std::string_view TrimRight(std::string_view text) {
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    // The last non-blank exists because the first does, so the length last - first + 1 is at least
    // 1.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::vector<std::string_view> SplitWords(std::string_view text) {
    std::vector<std::string_view> words;
    // Each word runs from a non-blank to the next blank or tab; when none follows, end is npos,
    // substr takes the rest and the loop stops. Example: "  ab\tcd" gives "ab" and "cd".
    for (std::size_t at = text.find_first_not_of(" \t"); at != std::string_view::npos;) {
        const std::size_t end = text.find_first_of(" \t", at);
        words.push_back(text.substr(at, end - at));
        at = end == std::string_view::npos ? end : text.find_first_not_of(" \t", end);
    }
    return words;
}

std::string_view TextAfter(std::string_view text, std::string_view word, std::size_t blanks) {
    // The word must be a view into this same text, because its offset comes from pointer
    // arithmetic. Example: text "a  b", word "a" gives rest "  b".
    std::string_view rest = text.substr(static_cast<std::size_t>(word.data() + word.size() - text.data()));
    std::size_t skip = 0;
    // At most `blanks` spaces are skipped, so further leading spaces stay part of the result. With
    // blanks 1, "  b" becomes " b".
    while (skip < blanks && skip < rest.size() && rest[skip] == ' ')
        ++skip;
    return rest.substr(skip);
}

namespace {

// Gregorian rule: 2000 is a leap year, 1900 is not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must already be 1 to 12; IsValidDate checks it before calling, and && stops before
    // an out-of-range index.
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Lower case for ASCII, Latin-1 letters and Cyrillic in UTF-8: enough for month names.
std::string FoldCase(std::string_view text) {
    std::string folded(text);
    for (std::size_t i = 0; i < folded.size(); ++i) {
        auto byte = static_cast<unsigned char>(folded[i]);
        // ASCII capitals fold by adding 32; the branches below handle two-byte UTF-8 letters.
        if (byte >= 'A' && byte <= 'Z') {
            folded[i] = static_cast<char>(byte + 32);
        } else if (i + 1 < folded.size()) {
            auto next = static_cast<unsigned char>(folded[i + 1]);
            // Two-byte capitals in this lead byte fold by adding 0x20 to the second byte; 0x97 is
            // skipped because it is the multiplication sign, not a letter.
            if (byte == 0xC3 && next >= 0x80 && next <= 0x9E && next != 0x97) {
                folded[++i] = static_cast<char>(next + 0x20);
            } else if (byte == 0xD0 && next >= 0x90 && next <= 0x9F) {
                folded[++i] = static_cast<char>(next + 0x20);
            } else if (byte == 0xD0 && next >= 0xA0 && next <= 0xAF) {
                // These Cyrillic capitals lower into the next lead byte, so both bytes change.
                folded[i] = static_cast<char>(0xD1);
                folded[++i] = static_cast<char>(next - 0x20);
            } else if (byte >= 0xC0 && next >= 0x80 && next <= 0xBF) {
                // Other two-byte sequences are passed over whole, so their second byte is never
                // folded as if it were ASCII.
                ++i;
            }
        }
    }
    return folded;
}

struct MonthName {
    std::string_view name;
    int month;
    // Entries with whole set must equal the folded token exactly, since they are not the start of
    // any full name.
    bool whole;  // matched whole only, not as an abbreviation
};

// Full names, which any unambiguous start of three bytes or more abbreviates, and the
// abbreviations that are no such start. Latin-1 spellings are listed beside UTF-8 ones.
constexpr MonthName kMonthNames[] = {
    {"january", 1, false}, {"januar", 1, false}, {"janvier", 1, false}, {"enero", 1, false},
    {"gennaio", 1, false}, {"januari", 1, false}, {"jänner", 1, false}, {"janeiro", 1, false},
    {"styczeń", 1, false}, {"leden", 1, false}, {"január", 1, false}, {"ocak", 1, false},
    {"январь", 1, false}, {"j\xe4nner", 1, false},
    {"february", 2, false}, {"februar", 2, false}, {"février", 2, false}, {"fevrier", 2, false},
    {"febrero", 2, false}, {"febbraio", 2, false}, {"februari", 2, false}, {"fevereiro", 2, false},
    {"luty", 2, false}, {"únor", 2, false}, {"február", 2, false}, {"şubat", 2, false},
    {"февраль", 2, false}, {"f\xe9vrier", 2, false},
    {"march", 3, false}, {"märz", 3, false}, {"maerz", 3, false}, {"mars", 3, false}, {"marzo", 3, false},
    {"maart", 3, false}, {"marts", 3, false}, {"março", 3, false}, {"marzec", 3, false}, {"březen", 3, false},
    {"március", 3, false}, {"mart", 3, false}, {"март", 3, false}, {"m\xe4rz", 3, false},
    {"mrz", 3, true}, {"mrt", 3, true},
    {"april", 4, false}, {"avril", 4, false}, {"abril", 4, false}, {"aprile", 4, false},
    {"kwiecień", 4, false}, {"duben", 4, false}, {"április", 4, false}, {"nisan", 4, false},
    {"апрель", 4, false},
    {"may", 5, false}, {"mai", 5, false}, {"mayo", 5, false}, {"maggio", 5, false}, {"mei", 5, false},
    {"maj", 5, false}, {"maio", 5, false}, {"květen", 5, false}, {"május", 5, false}, {"mayıs", 5, false},
    {"май", 5, false}, {"мая", 5, true},
    {"june", 6, false}, {"juni", 6, false}, {"juin", 6, false}, {"junio", 6, false}, {"giugno", 6, false},
    {"junho", 6, false}, {"czerwiec", 6, false}, {"červen", 6, false}, {"június", 6, false},
    {"haziran", 6, false}, {"июнь", 6, false}, {"čen", 6, true},
    {"july", 7, false}, {"juli", 7, false}, {"juillet", 7, false}, {"julio", 7, false}, {"luglio", 7, false},
    {"julho", 7, false}, {"lipiec", 7, false}, {"červenec", 7, false}, {"július", 7, false},
    {"temmuz", 7, false}, {"июль", 7, false}, {"čec", 7, true},
    {"august", 8, false}, {"août", 8, false}, {"aout", 8, false}, {"agosto", 8, false},
    {"augustus", 8, false}, {"sierpień", 8, false}, {"srpen", 8, false}, {"augusztus", 8, false},
    {"ağustos", 8, false}, {"август", 8, false}, {"ao\xfbt", 8, false},
    {"september", 9, false}, {"septembre", 9, false}, {"septiembre", 9, false}, {"setiembre", 9, false},
    {"settembre", 9, false}, {"setembro", 9, false}, {"wrzesień", 9, false}, {"září", 9, false},
    {"szeptember", 9, false}, {"eylül", 9, false}, {"сентябрь", 9, false},
    {"october", 10, false}, {"oktober", 10, false}, {"octobre", 10, false}, {"octubre", 10, false},
    {"ottobre", 10, false}, {"outubro", 10, false}, {"październik", 10, false}, {"říjen", 10, false},
    {"október", 10, false}, {"ekim", 10, false}, {"октябрь", 10, false}, {"paz", 10, true},
    {"november", 11, false}, {"novembre", 11, false}, {"noviembre", 11, false}, {"novembro", 11, false},
    {"listopad", 11, false}, {"kasım", 11, false}, {"ноябрь", 11, false},
    {"december", 12, false}, {"dezember", 12, false}, {"décembre", 12, false}, {"decembre", 12, false},
    {"diciembre", 12, false}, {"dicembre", 12, false}, {"dezembro", 12, false}, {"desember", 12, false},
    {"grudzień", 12, false}, {"prosinec", 12, false}, {"aralık", 12, false}, {"декабрь", 12, false},
    {"d\xe9" "cembre", 12, false},
};

// "2月" (Chinese, Japanese) and "2월" (Korean): a month number with its sign.
int NumberedMonth(std::string_view token) {
    for (const std::string_view sign : {std::string_view("\xe6\x9c\x88"), std::string_view("\xec\x9b\x94")}) {
        // The token must be longer than the sign, so the sign alone gives 0; the first sign that
        // ends the token decides.
        if (token.size() > sign.size() && token.substr(token.size() - sign.size()) == sign) {
            const int month = ToNumber<int>(token.substr(0, token.size() - sign.size())).value_or(0);
            // "13" before the sign, or a non-number, gives 0.
            return month >= 1 && month <= 12 ? month : 0;
        }
    }
    return 0;
}

}  // namespace

bool IsValidDate(int year, int month, int day) {
    // Years run from 1 to 9999.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

bool IsValidTime(int hour, int minute, int second, int millisecond) {
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59 &&
           millisecond >= 0 && millisecond <= 999;
}

int EnglishMonth(std::string_view token) {
    static constexpr std::string_view months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                  "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    // Only exactly three letters, in any case: "jan" gives 1, "Jan." gives 0 here and is read
    // again after the dot is stripped.
    if (token.size() != 3)
        return 0;
    const char upper[] = {Upper(token[0]), Upper(token[1]), Upper(token[2])};
    for (int i = 0; i < 12; ++i)
        if (months[i] == std::string_view(upper, 3))
            return i + 1;
    return 0;
}

int MonthFromName(std::string_view token) {
    if (const int month = EnglishMonth(token))
        return month;
    // Trailing dots and commas go: "janv." becomes "janv".
    while (!token.empty() && (token.back() == '.' || token.back() == ','))
        token.remove_suffix(1);
    if (const int month = NumberedMonth(token))
        return month;
    // Tokens under three bytes are refused before folding, so short starts such as "ma" never
    // match.
    if (token.size() < 3 || token.size() > 16)
        return 0;
    const std::string folded = FoldCase(token);
    int found = 0;
    for (const MonthName& entry : kMonthNames) {
        // Without whole, the folded token matches when it is a start of the name. Example: "mar."
        // becomes "mar", which starts "mars", "marzo", "maart" and others, all month 3, so 3 is
        // returned.
        const bool matches = entry.whole ? entry.name == folded : entry.name.substr(0, folded.size()) == folded;
        if (!matches)
            continue;
        // Matches naming two different months make the token ambiguous, so 0 is returned rather
        // than a guess.
        if (found != 0 && found != entry.month)
            return 0;
        found = entry.month;
    }
    return found;
}

std::optional<double> EncodeListed(ListedTime time) {
    // "24:00" closes the day: it is the next day's midnight.
    if (time.hour == 24 && time.minute == 0 && time.second == 0 && IsValidDate(time.year, time.month, time.day)) {
        time.hour = 0;
        if (time.day < DaysInMonth(time.year, time.month)) {
            ++time.day;
        } else if (time.month < 12) {
            time.day = 1;
            ++time.month;
        } else {
            time.day = 1;
            time.month = 1;
            ++time.year;
        }
    }
    // Hour 24 with minutes or seconds, and any impossible date or time, give no value.
    if (!IsValidDate(time.year, time.month, time.day) ||
        !IsValidTime(time.hour, time.minute, time.second, time.millisecond))
        return std::nullopt;
    return EncodeDateTime(time.year, time.month, time.day, time.hour, time.minute, time.second, time.millisecond);
}

bool ReadClock(std::string_view text, ListedTime& time) {
    const std::size_t colon = text.find(':');
    // The hour must be one or two characters before the colon: ":05" and "123:00" are refused.
    if (colon == std::string_view::npos || colon == 0 || colon > 2)
        return false;
    const auto hour = ToNumber<int>(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 1);
    // Minutes must be exactly two digits right after the colon.
    if (rest.size() < 2 || !IsDigits(rest.substr(0, 2)))
        return false;
    // Fields are written before the final check, so a false result can leave the ListedTime partly
    // changed; a caller that needs the old values must pass a copy.
    time.hour = hour.value_or(-1);
    time.minute = ToNumber<int>(rest.substr(0, 2)).value_or(-1);
    time.second = 0;
    rest.remove_prefix(2);
    // Without seconds or a fraction, the millisecond keeps whatever the caller set.
    if (!rest.empty()) {
        if (rest.size() < 3 || rest[0] != ':' || !IsDigits(rest.substr(1, 2)))
            return false;
        time.second = ToNumber<int>(rest.substr(1, 2)).value_or(-1);
        rest.remove_prefix(3);
        if (!rest.empty()) {
            // Hundredths on VMS, nanoseconds from ls --full-time: keep milliseconds.
            if (rest[0] != '.' || !IsDigits(rest.substr(1)))
                return false;
            // The fraction is padded and cut to three digits: ".34" gives 340 ms, ".123456789"
            // gives 123.
            const std::string fraction = (std::string(rest.substr(1)) + "00").substr(0, 3);
            time.millisecond = ToNumber<int>(fraction).value_or(0);
        }
    }
    // Hour 24 passes here; EncodeListed decides whether it is a valid end of day.
    return hour.has_value() && time.hour <= 24;
}

// Example: today is June 2024; month 8 gives 2023 and month 3 gives 2024.
int YearOfRecentMonth(int month, const Today& today) { return month > today.month ? today.year - 1 : today.year; }

int WidenYear(int year, const Today& today) {
    if (year >= 100 && year < 1000)
        return 1900 + year;
    if (year >= 100)
        return year;
    const int century = today.year / 100 * 100;
    // Example in 2024: 99 gives 1999, 50 gives 2050, 7 gives 2007; 112 gives 2012 above, and 2012
    // stays as it is.
    return year + (year > 50 ? century - 100 : century);
}

bool ReadNumericDate(std::string_view text, const Today& today, ListedTime& time) {
    const std::size_t first = text.find_first_of("-/.");
    if (first == std::string_view::npos)
        return false;
    const char separator = text[first];
    // Both separators must be the same character: "2012-02/07" is refused.
    const std::size_t second = text.find(separator, first + 1);
    if (second == std::string_view::npos)
        return false;
    const std::string_view parts[] = {text.substr(0, first), text.substr(first + 1, second - first - 1),
                                      text.substr(second + 1)};
    // Each part must be one to four digits, so signs, blanks and longer numbers are refused.
    for (const std::string_view part : parts)
        if (!IsDigits(part) || part.size() > 4)
            return false;
    const int a = ToNumber<int>(parts[0]).value_or(0);
    const int b = ToNumber<int>(parts[1]).value_or(0);
    const int c = ToNumber<int>(parts[2]).value_or(0);
    // A four-digit first part means year, month, day in that order.
    if (parts[0].size() == 4) {
        time.year = a;
        time.month = b;
        time.day = c;
    } else {
        // Example: "02/07/12" is 7 February 2012, "07.02.12" is 7 February, and "13-02-12" is 13
        // February because 13 cannot be a month.
        time.year = WidenYear(c, today);
        // Dots are the European day.month.year; a first number above 12 can only be a day.
        const bool dayFirst = separator == '.' || a > 12;
        time.month = dayFirst ? b : a;
        time.day = dayFirst ? a : b;
    }
    // The fields are written even when this check fails.
    return IsValidDate(time.year, time.month, time.day);
}

}  // namespace listingtext
