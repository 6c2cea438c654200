/*
 * Checks that the test main has pointed HOME and XDG_CONFIG_HOME at the private home.
 */
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(TestEnvironment, HomeAndConfigArePrivate) {
    const std::string home = testenv::PrivateHome();
    ASSERT_FALSE(home.empty());
    EXPECT_EQ(home, std::getenv("HOME"));
    EXPECT_EQ(home + "/.config", std::getenv("XDG_CONFIG_HOME"));
}
