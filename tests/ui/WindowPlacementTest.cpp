#include "ui/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPlacementTest, ParsesOnlyFourNumbers) {
    struct Case {
        const char* text;
        std::optional<WindowPlacement> expected;
    };
    const Case cases[] = {
        {"10,20,700,500", WindowPlacement{10, 20, 700, 500}},
        {" -5, 7 ,800 , 600", WindowPlacement{-5, 7, 800, 600}},
        {"10,20,700", std::nullopt},
        {"10,20,700,500,1", std::nullopt},
        {"10,20,700,500,", std::nullopt},
        {"10,,700,500", std::nullopt},
        {"a,b,c,d", std::nullopt},
        {"10,20,700,5x", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParsePosition(c.text), c.expected) << c.text;
    EXPECT_EQ(ParsePosition(FormatPosition({1, 2, 3, 4})), (WindowPlacement{1, 2, 3, 4}));
}

TEST(WindowPlacementTest, FitsTheWindowOntoTheDesktop) {
    struct Case {
        WindowPlacement stored;
        WindowPlacement fitted;
    };
    const Case cases[] = {
        {{10, 10, 5000, 5000}, {1, 1, 1023, 767}},
        {{20, 20, 760, 560}, {20, 20, 760, 560}},
        {{-30, -40, 400, 300}, {0, 0, 400, 300}},
        {{700, 900, 400, 300}, {468, 624, 400, 300}},
        {{0, 0, 1024, 768}, {0, 0, 1024, 768}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitToDesktop(c.stored, 1024, 768), c.fitted) << FormatPosition(c.stored);
    }
}

}  // namespace
