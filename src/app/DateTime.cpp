/*
 * Converts between calendar parts, time_t and the double day count of the 1899 epoch, whose
 * fraction is the time of day. Encoding and decoding both pass through days since 1970 in a
 * calendar whose year starts in March. The local-time pair adds localtime_r or mktime on one side,
 * so a time_t round-trips to the second. DecodeDateTime rejects years outside 1..9999 first, which
 * keeps its int casts in range.
 */
#include "app/DateTime.h"

#include <cmath>

namespace {

constexpr long long kDaysFrom1899To1970 = 25569;

// Days since 1 January 1970 of a civil date (H. Hinnant's algorithm).
long long DaysFromCivil(long long year, unsigned month, unsigned day) {
    // January and February count as the last months of the previous year, so a leap day falls at
    // the year's end.
    year -= month <= 2 ? 1 : 0;
    // Floor division into 400-year eras; the -399 makes negative years round down, not toward
    // zero.
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

}  // namespace

double EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    const double days = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month),
                                                          static_cast<unsigned>(day)) +
                                            kDaysFrom1899To1970);
    // Summed in double so out-of-range parts add up without int overflow: 12:00 is 43200000 ms,
    // half a day, so noon of 1 January 1970 encodes as 25569.5.
    const double milliseconds = ((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond;
    return days + milliseconds / 86400000.0;
}

long long WholeSeconds(double days) {
    // Milliseconds are rounded first: the double holds them only nearly.
    const long long milliseconds = std::llround(days * 86400000.0);
    // Floor division: -1500 ms gives (-1500 - 999) / 1000 = -2, where plain division would give
    // -1.
    return (milliseconds >= 0 ? milliseconds : milliseconds - 999) / 1000;
}

std::optional<double> LocalDateTimeFromTime(std::time_t time) {
    std::tm local{};
    // Years outside 1..9999 cannot be shown, and near INT_MAX tm_year + 1900 would overflow.
    if (!localtime_r(&time, &local) || local.tm_year < 1 - 1900 || local.tm_year > 9999 - 1900)
        return std::nullopt;
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                          local.tm_sec, 0);
}

std::optional<DateTimeParts> DecodeDateTime(double days) {
    if (!(days > -693593.0 && days < 2958466.0))  // 1 January 0001 .. 31 December 9999
        return std::nullopt;
    // Seconds from 1970: 25569.75 days becomes 64800 seconds, day number 0, and 18:00:00.
    const long long seconds = WholeSeconds(days) - kDaysFrom1899To1970 * 86400;
    const long long dayNumber = (seconds >= 0 ? seconds : seconds - 86399) / 86400;
    const long long secondOfDay = seconds - dayNumber * 86400;
    // Civil date of the day number (H. Hinnant's algorithm, inverse of DaysFromCivil).
    const long long z = dayNumber + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(z - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    // Month index 0 is March; 10 and 11 are January and February, which lie in the next civil
    // year, hence the +1 when the year is set below.
    const unsigned month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    DateTimeParts parts;
    parts.year = static_cast<int>(static_cast<long long>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0));
    parts.month = static_cast<int>(month);
    parts.day = static_cast<int>(day);
    parts.hour = static_cast<int>(secondOfDay / 3600);
    parts.minute = static_cast<int>(secondOfDay / 60 % 60);
    parts.second = static_cast<int>(secondOfDay % 60);
    return parts;
}

std::optional<std::time_t> TimeFromLocalDateTime(double days) {
    const std::optional<DateTimeParts> parts = DecodeDateTime(days);
    if (!parts)
        return std::nullopt;
    std::tm local{};
    local.tm_year = parts->year - 1900;
    local.tm_mon = parts->month - 1;
    local.tm_mday = parts->day;
    local.tm_hour = parts->hour;
    local.tm_min = parts->minute;
    local.tm_sec = parts->second;
    local.tm_isdst = -1;
    const std::time_t time = std::mktime(&local);
    // -1 is both mktime's error value and a real moment one second before 1970 UTC; it is kept
    // only when the normalized year is 1969.
    if (time == static_cast<std::time_t>(-1) && local.tm_year != 69)
        return std::nullopt;
    return time;
}
