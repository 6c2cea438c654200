/*
 * Checks the conversions between time_t moments and encoded local date-time values. A moment built
 * from local fields must encode to the value EncodeDateTime gives for those same fields. A moment
 * whose year falls outside 1 to 9999 must give no value at all. Decoding must drop milliseconds
 * rather than round them up.
 */
#include "app/DateTime.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

namespace {

// Builds a time_t from local calendar fields with mktime. tm_year counts from 1900 and tm_mon from
// 0, so 2024-02-29 becomes tm_year 124 and tm_mon 1. A tm_isdst of -1 lets mktime decide whether
// daylight saving applies, so the result matches the local wall clock in either season.
std::time_t LocalMoment(int year, int month, int day, int hour, int minute, int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// Each tuple goes to a local moment and back. The expected value is EncodeDateTime with zero
// milliseconds, so any time-zone or sub-second drift in LocalDateTimeFromTime shows as a mismatch.
// Years 1 and 9999 are the two ends of the accepted range.
TEST(LocalDateTimeFromTime, GivesTheLocalMomentInsideYears1To9999) {
    for (const auto& [year, month, day, hour, minute, second] :
         std::vector<std::tuple<int, int, int, int, int, int>>{
             {1970, 1, 1, 12, 0, 0}, {2024, 2, 29, 23, 59, 59}, {1, 1, 1, 0, 0, 0}, {9999, 12, 31, 23, 59, 59}}) {
        const std::optional<double> moment = LocalDateTimeFromTime(LocalMoment(year, month, day, hour, minute, second));
        ASSERT_TRUE(moment.has_value()) << year;
        EXPECT_DOUBLE_EQ(*moment, EncodeDateTime(year, month, day, hour, minute, second, 0)) << year;
    }
}

// Covers one second into year 10000, the last second of year 0, raw values at the tm_year limit
// and the extremes of time_t. Each must come back empty rather than wrap into a wrong date.
TEST(LocalDateTimeFromTime, MomentsOutsideTheShownYearsAreUnknown) {
    constexpr std::time_t kMax = std::numeric_limits<std::time_t>::max();
    constexpr std::time_t kMin = std::numeric_limits<std::time_t>::min();
    // 67768036191676799 is the last second whose year still fits tm_year.
    for (const std::time_t time : {LocalMoment(10000, 1, 1, 0, 0, 1), LocalMoment(0, 12, 31, 23, 59, 59),
                                   std::time_t{67768036191676799}, std::time_t{-67768040609740800}, kMax, kMin,
                                   kMax / 2, kMin / 2}) {
        EXPECT_FALSE(LocalDateTimeFromTime(time).has_value()) << time;
    }
}

TEST(DecodeDateTime, CutsTheMillisecondsOff) {
    // Unix listings give every time 999 ms: "23:58" must stay 23:58:00, on either side of 1899.
    for (const auto& [year, month, day, hour, minute, second, millisecond] :
         std::vector<std::tuple<int, int, int, int, int, int, int>>{{2026, 12, 14, 23, 58, 0, 999},
                                                                    {2026, 12, 31, 23, 59, 59, 999},
                                                                    {2026, 3, 3, 14, 7, 0, 0},
                                                                    {2026, 3, 3, 14, 7, 0, 500},
                                                                    {1850, 6, 1, 10, 0, 0, 999},
                                                                    {1899, 12, 29, 23, 59, 59, 999}}) {
        // Encodes with up to 999 ms and decodes again. A decoder that rounded to the nearest
        // second would turn 23:58:00.999 into 23:58:01, and 23:59:59.999 on 31 December into the
        // next year.
        const std::optional<DateTimeParts> parts =
            DecodeDateTime(EncodeDateTime(year, month, day, hour, minute, second, millisecond));
        ASSERT_TRUE(parts.has_value()) << year;
        EXPECT_EQ(
            std::make_tuple(parts->year, parts->month, parts->day, parts->hour, parts->minute, parts->second),
            std::make_tuple(year, month, day, hour, minute, second))
            << year << "-" << month << "-" << day << " " << hour << ":" << minute << ":" << second << "."
            << millisecond;
    }
    // The date a downloaded file gets.
    EXPECT_EQ(TimeFromLocalDateTime(EncodeDateTime(2026, 12, 14, 23, 58, 0, 999)),
              LocalMoment(2026, 12, 14, 23, 58, 0));
}

}  // namespace
