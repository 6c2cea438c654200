/*
 * Converts between the filter's date text and day-count dates, and packs a day count into DOS
 * date-time bits. ParseFilterDate splits the text into digit runs, checks their ranges, and
 * round-trips through DecodeDateTime to reject days a month lacks. FormatFilterDate writes the
 * day-first text back out.
 */
#include "transfer/FilterDates.h"

#include "app/DateTime.h"
#include "app/TextTrim.h"

#include <cstdio>
#include <vector>

std::uint32_t PackDosDateTime(double days) {
    const std::optional<DateTimeParts> parts = DecodeDateTime(days);
    if (!parts || parts->year < 1980 || parts->year > 2107)
        return 0;
    // Years are counted from 1980, so 2000 stores 20. Seconds are halved, so 58 and 59 both store
    // 29.
    return static_cast<std::uint32_t>(parts->year - 1980) << 25 | static_cast<std::uint32_t>(parts->month) << 21 |
           static_cast<std::uint32_t>(parts->day) << 16 | static_cast<std::uint32_t>(parts->hour) << 11 |
           static_cast<std::uint32_t>(parts->minute) << 5 | static_cast<std::uint32_t>(parts->second / 2);
}

namespace {

// Runs of digits split by the given separators; none when anything else appears or a run is
// empty or longer than four digits.
std::optional<std::vector<std::string>> DigitRuns(const std::string& text, const std::string& separators) {
    // It starts with one empty run. A separator is accepted only after a non-empty run, so a
    // leading separator or "1//2" fails. A fifth digit falls through to the last branch and fails
    // too.
    std::vector<std::string> runs(1);
    for (const char c : text) {
        if (c >= '0' && c <= '9' && runs.back().size() < 4)
            runs.back() += c;
        else if (separators.find(c) != std::string::npos && !runs.back().empty())
            runs.emplace_back();
        else
            return std::nullopt;
    }
    if (runs.back().empty())
        return std::nullopt;
    return runs;
}

}  // namespace

std::optional<double> ParseFilterDate(const std::string& text) {
    const std::string trimmed = Trim(text);
    // Only the first blank splits the date from the time. The rest is trimmed, so several blanks
    // may sit between them.
    const std::size_t blank = trimmed.find(' ');
    const auto date = DigitRuns(trimmed.substr(0, blank), "/-.");
    if (!date || date->size() != 3)
        return std::nullopt;
    const int day = std::stoi((*date)[0]), month = std::stoi((*date)[1]);
    int year = std::stoi((*date)[2]);
    // A year of one or two digits is windowed: 49 becomes 2049 and 50 becomes 1950. Three or four
    // digits are taken as written.
    if ((*date)[2].size() <= 2)
        year += year < 50 ? 2000 : 1900;
    int hour = 0, minute = 0, second = 0;
    if (blank != std::string::npos) {
        const auto time = DigitRuns(Trim(trimmed.substr(blank)), ":");
        if (!time || time->size() < 2 || time->size() > 3)
            return std::nullopt;
        hour = std::stoi((*time)[0]);
        minute = std::stoi((*time)[1]);
        second = time->size() == 3 ? std::stoi((*time)[2]) : 0;
    }
    // Runs hold digits only, so hour, minute and second need only upper bounds.
    if (year < 1 || month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const double days = EncodeDateTime(year, month, day, hour, minute, second, 0);
    // 31/4 would roll over into May: only a day the month has is a date.
    const std::optional<DateTimeParts> check = DecodeDateTime(days);
    if (!check || check->day != day || check->month != month)
        return std::nullopt;
    return days;
}

std::string FormatFilterDate(double days) {
    const std::optional<DateTimeParts> parts = DecodeDateTime(days);
    if (!parts)
        return {};
    char text[32];
    // Midnight is written as a date only, so a date parsed without a time formats back the same
    // way.
    if (parts->hour == 0 && parts->minute == 0 && parts->second == 0)
        std::snprintf(text, sizeof text, "%02d/%02d/%04d", parts->day, parts->month, parts->year);
    else
        std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", parts->day, parts->month, parts->year,
                      parts->hour, parts->minute, parts->second);
    return text;
}
