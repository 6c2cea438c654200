/*
 * Checks the size texts from model/SizeText: short sizes with k, M and G suffixes, thousands
 * separators, whole byte counts and kilobyte figures. Most cases compare a formatter's string with
 * a fixed text. The extreme-value loop instead parses the text back and checks that it lies near
 * the input. The last test changes the numeric locale to check that the decimal point stays a dot.
 */
#include "model/SizeText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

struct SizeCase {
    double bytes;
    const char* expected;
};

TEST(SizeText, FormatSizeShortUsesOddThresholdsAndPowerOf1024Divisors) {
    // The next suffix starts at 1024 times a power of 1000, but the value shown is divided by a
    // power of 1024. So 1023999 / 1024 = 999.999 gives "1000.0k", while 1024000 / 1048576 = 0.977
    // already gives "1.0M", and 1024000000 / 1073741824 = 0.954 gives "1.0G".
    const SizeCase cases[] = {
        {0, "0"},           {1023, "1023"},        {1024, "1.0k"},         {1023999, "1000.0k"},
        {1024000, "1.0M"},  {1030000, "1.0M"},     {1024000000, "1.0G"},   {5.5 * 1073741824.0, "5.5G"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSizeShort(c.bytes), c.expected) << c.bytes;
}

TEST(SizeText, FormatSizeShortGivesWholeTextsForTheLargestValues) {
    constexpr double kGiga = 1073741824.0;
    // Each limit converts to a power of two: 2^64 / 2^30 = 2^34 = 17179869184 and 2^63 / 2^30 =
    // 8589934592, so the G texts are whole numbers. The negative minimum comes back as a plain
    // number with no suffix.
    const SizeCase exact[] = {
        {static_cast<double>(std::numeric_limits<std::uint64_t>::max()), "17179869184.0G"},
        {static_cast<double>(std::numeric_limits<std::int64_t>::max()), "8589934592.0G"},
        {static_cast<double>(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
    };
    for (const auto& c : exact)
        EXPECT_EQ(FormatSizeShort(c.bytes), c.expected) << c.bytes;

    for (const double bytes : {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 1e100,
                               -1e70, std::numeric_limits<double>::denorm_min()}) {
        const std::string text = FormatSizeShort(bytes);
        EXPECT_EQ(text.find('\0'), std::string::npos) << bytes;
        // Only a G text is scaled back up; any other text is read as a plain number. The tolerance
        // is one part in a billion plus half a byte, so denorm_min has to read back as about zero.
        const double shown = std::strtod(text.c_str(), nullptr) * (text.back() == 'G' ? kGiga : 1.0);
        EXPECT_NEAR(shown, bytes, std::abs(bytes) * 1e-9 + 0.5) << text;
    }
}

TEST(SizeText, ThousandsBytesAndKilobytes) {
    EXPECT_EQ(FormatThousands("1234567.89"), "1,234,567.8");
    EXPECT_EQ(FormatThousands("123"), "123");
    EXPECT_EQ(FormatThousands("-1234"), "-1,234");
    EXPECT_EQ(FormatBytes(1234567), "1,234,567");
    EXPECT_EQ(FormatBytes(0), "0");
    EXPECT_EQ(FormatBytes(1000000000000), "1,000,000,000,000");
    EXPECT_EQ(FormatSizeK(1536), "1.5k");
    // 12345678 / 1024 = 12056.33, shown with one decimal and a comma: "12,056.3k".
    EXPECT_EQ(FormatSizeK(12345678), "12,056.3k");
    EXPECT_EQ(FormatSizeK(0), "0.0k");
}

TEST(SizeText, DecimalPointIgnoresTheLocale) {
    // This tries a locale whose decimal separator is a comma and falls back if it is missing.
    // Resetting to "C" at the end keeps the change out of later tests.
    const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    if (german == nullptr)
        german = std::setlocale(LC_NUMERIC, "C.UTF-8");
    EXPECT_EQ(FormatSizeShort(1536), "1.5k");
    EXPECT_EQ(FormatSizeK(1536), "1.5k");
    std::setlocale(LC_NUMERIC, "C");
}
