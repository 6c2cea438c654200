/*
 * Converts UTC offsets between hours and the stored "TZ" text, and reads the machine's
 * standard-time offset from the C library's local-time rules.
 */
#include "config/TimeZone.h"

#include <charconv>
#include <cmath>
#include <ctime>

double LocalStandardOffsetHours() {
    ::tzset();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    long standardSeconds = local.tm_gmtoff;
    // While daylight saving is on, the first probe date that is off it gives the standard offset:
    // 7200 s now and 3600 s at the probe yield 1.0. If no probe leaves daylight saving, the
    // current offset stays.
    if (local.tm_isdst > 0) {
        // Half a year away the clock is on standard time, wherever daylight saving applies.
        for (const int days : {182, -182, 91, -91}) {
            const std::time_t other = now + static_cast<std::time_t>(days) * 86400;
            std::tm probe{};
            ::localtime_r(&other, &probe);
            if (probe.tm_isdst == 0) {
                standardSeconds = probe.tm_gmtoff;
                break;
            }
        }
    }
    return static_cast<double>(standardSeconds) / 3600.0;
}

double ParseTimeZoneText(const std::string& text) {
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return 0;
    // from_chars rejects a leading '+', so it is skipped here. "+5.5" gives 5.5, and text after
    // the number is ignored.
    if (text[start] == '+')
        ++start;
    double value = 0;
    const auto result = std::from_chars(text.data() + start, text.data() + text.size(), value,
                                        std::chars_format::fixed);
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0;
    return value;
}

std::string FormatTimeZoneText(double hours) {
    // The negated test also turns NaN into 0. For example, 5.5 prints as "5.5", -3 as "-3.0" and
    // 30 as "0.0".
    if (!(hours >= -24 && hours <= 24))
        hours = 0;
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, hours, std::chars_format::fixed, 1);
    return std::string(buffer, result.ptr);
}
