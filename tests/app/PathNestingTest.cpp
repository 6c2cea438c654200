/*
 * Checks IsSameOrBelow: a path counts if it equals the folder or lies below it by whole names,
 * ignoring trailing slashes, so /a/bc is not under /a/b.
 */
#include "app/PathNesting.h"

#include <gtest/gtest.h>

TEST(PathNestingTest, SameOrBelowByWholeNames) {
    const struct {
        const char* path;
        const char* folder;
        bool within;
    } cases[] = {
        {"/a/b", "/a/b", true},   {"/a/b/", "/a/b", true}, {"/a/b/c", "/a/b/", true}, {"/a/b/c/d", "/a/b", true},
        {"/a/bc", "/a/b", false}, {"/a", "/a/b", false},   {"/x/a/b", "/a/b", false}, {"/anything", "/", true},
        {"/", "/", true},         {"relative", "/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSameOrBelow(c.path, c.folder), c.within) << c.path << " in " << c.folder;
}
