/*
 * Checks version text: the minor number gets two digits, beta outranks a release candidate, and
 * the About text ends in a space when there is no beta.
 */
#include "app/VersionString.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionString, Suffixes) {
    struct Case {
        int beta;
        int rc;
        const char* expected;
    };
    for (const Case& c : std::vector<Case>{{0, 0, "1.20b"}, {3, 0, "1.20b (beta 3)"}, {0, 2, "1.20b (RC02)"},
                                           {3, 2, "1.20b (beta 3)"}})
        EXPECT_EQ(FormatVersion(1, 20, 'b', c.beta, c.rc), c.expected);
    EXPECT_EQ(FormatVersion(2, 5, 'a', 0, 0), "2.05a");
    EXPECT_EQ(VersionString(), "1.20b");
    EXPECT_EQ(AboutVersionText(1, 20, 'b', 0), "1.20b ");
    EXPECT_EQ(AboutVersionText(1, 20, 'b', 4), "1.20b (beta 4)");
}

}  // namespace
