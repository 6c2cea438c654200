#pragma once

#include <ctime>
#include <optional>

// Dates are days since 30 December 1899 as a double, the time of day as fraction.

// Days of the calendar date (proleptic Gregorian) plus the time of day.
double EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond);

// Seconds since 30 December 1899, the fraction cut off, never rounded up: a listed "23:58" carries
// 999 ms and is still 23:58:00.
long long WholeSeconds(double days);

// The calendar parts of a date, its milliseconds cut off; none outside 1 January 0001 .. 31 December 9999.
struct DateTimeParts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
std::optional<DateTimeParts> DecodeDateTime(double days);

// The moment in local time, to the second; none when it has no local representation.
std::optional<double> LocalDateTimeFromTime(std::time_t time);

// The local moment of a date, to the second; none when the system cannot represent it.
std::optional<std::time_t> TimeFromLocalDateTime(double days);
