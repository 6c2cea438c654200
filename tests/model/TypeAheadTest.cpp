/*
 * Checks FindTypeAheadRow on five names. The search starts after the selected row, ignores case
 * and wraps past the end. It reaches the selected row itself last and gives -1 when no name
 * matches.
 */
#include "model/TypeAhead.h"

#include <gtest/gtest.h>

#include <vector>

TEST(TypeAhead, CyclesThroughMatchesAndWraps) {
    const std::vector<std::string> names{"alpha", "Beta", "apple", "bravo", "Avocado"};
    const auto nameOf = [&](int row) { return names[row]; };
    struct Case {
        int selected;
        const char* typed;
        int expected;
    };
    // With no selection (-1), the search starts at row 0. From row 4, "a" wraps back to row 0. "A"
    // from row 2 finds "Avocado", so case does not matter.
    const Case cases[] = {
        {-1, "a", 0}, {0, "a", 2}, {2, "A", 4}, {4, "a", 0},  // cycling wraps past the end
        {1, "b", 3},  {3, "b", 1},                            // the selected row itself is found last
        {-1, "z", -1}, {2, "z", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindTypeAheadRow(static_cast<int>(names.size()), c.selected, c.typed, nameOf), c.expected)
            << c.selected << " " << c.typed;
}
