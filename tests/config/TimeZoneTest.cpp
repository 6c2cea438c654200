#include "config/TimeZone.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace {

// Runs with another TZ and puts the old one back.
struct ScopedTimeZone {
    std::string old;
    bool had;
    explicit ScopedTimeZone(const char* zone) : had(std::getenv("TZ") != nullptr) {
        if (had)
            old = std::getenv("TZ");
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (had)
            ::setenv("TZ", old.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
};

TEST(TimeZone, StandardOffsetIgnoresDaylightSaving) {
    const std::vector<std::pair<const char*, double>> zones = {
        {"AEST-10", 10.0},
        {"UTC0", 0.0},
        {"IST-5:30", 5.5},
        {"EST5EDT,M3.2.0,M11.1.0", -5.0},  // in summer as in winter
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1.0},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", 10.0},  // southern daylight saving
    };
    for (const auto& [zone, hours] : zones) {
        ScopedTimeZone scoped(zone);
        EXPECT_DOUBLE_EQ(LocalStandardOffsetHours(), hours) << zone;
    }
}

TEST(TimeZone, TextRules) {
    const std::vector<std::pair<std::string, double>> parsed = {
        {"-5.5", -5.5}, {"10.0", 10.0}, {" 3", 3.0}, {"+2.5", 2.5}, {"4.5abc", 4.5}, {"abc", 0}, {"", 0}, {",5", 0}};
    for (const auto& [text, hours] : parsed)
        EXPECT_DOUBLE_EQ(ParseTimeZoneText(text), hours) << text;

    const std::vector<std::pair<double, std::string>> written = {
        {-5.5, "-5.5"}, {10, "10.0"}, {30, "0.0"}, {-24.5, "0.0"}, {24, "24.0"}, {0.25, "0.2"}, {std::nan(""), "0.0"}};
    for (const auto& [hours, text] : written)
        EXPECT_EQ(FormatTimeZoneText(hours), text) << hours;
}

TEST(TimeZone, DecimalPointDoesNotFollowTheLocale) {
    const std::string old = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr && std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(FormatTimeZoneText(-5.5), "-5.5");
    EXPECT_DOUBLE_EQ(ParseTimeZoneText("-5.5"), -5.5);
    std::setlocale(LC_NUMERIC, old.c_str());
}

}  // namespace
