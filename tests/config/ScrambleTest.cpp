#include "config/Scramble.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(Scramble, CurrentFormRoundTripsAnyBytes) {
    EXPECT_EQ(ScrambleText(""), "ZZ");
    EXPECT_EQ(UnscrambleText("ZZ"), "");
    EXPECT_EQ(ScrambleText("a").size(), 4u);
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::string plain(random() % 40, '\0');
        for (char& c : plain)
            c = static_cast<char>(random() % 256);
        const std::string stored = ScrambleText(plain);
        ASSERT_EQ(stored.size(), 2 + 2 * plain.size());
        ASSERT_EQ(stored.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
        ASSERT_EQ(UnscrambleText(stored), plain);
    }
}

// Stored texts of the two older forms must keep reading the same, whatever the current form does.
TEST(Scramble, OlderFormsStillDecode) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\xA5Z\x5d\x4f\x59", "ase"},   // first older form
        {"\xA5Z\x3C", "\x3C"},          // a byte that comes out zero stands for the key itself
        {"\x5d\x4f\x59", "s`i"},        // oldest form: position-dependent mask
        {"q", "_"},                     // one character is always the oldest form
        {"Z", "t"},
        {"", ""},
    };
    for (const auto& [stored, plain] : cases)
        EXPECT_EQ(UnscrambleText(stored), plain) << stored;
}

TEST(Scramble, RandomStoredTextNeverBreaksTheDecoder) {
    std::mt19937 random(11);
    for (int round = 0; round < 2000; ++round) {
        std::string stored(random() % 30, '\0');
        for (char& c : stored)
            c = static_cast<char>(random() % 256);
        if (round % 3 == 0)
            stored = "ZZ" + stored;
        if (round % 3 == 1)
            stored = "\xA5Z" + stored;
        const std::string plain = UnscrambleText(stored);
        EXPECT_LE(plain.size(), stored.size());
    }
}

}  // namespace
