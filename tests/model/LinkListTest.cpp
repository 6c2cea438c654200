/*
 * Checks TLinkList, which stores for each folder and name whether a link is a folder. A folder
 * with or without a trailing slash, and the root written as / or as empty, give the same key,
 * while name case counts. The first answer for a key stays, indexes follow insertion order, and
 * IsLinkFolder is false for any index outside the list.
 */
#include "model/LinkList.h"

#include <gtest/gtest.h>

TEST(LinkList, KeysJoinFolderFormsButKeepNameCase) {
    TLinkList links;
    links.AddLink("/pub/", "docs", true);
    EXPECT_EQ(links.FindLink("/pub", "docs"), 0);
    EXPECT_EQ(links.FindLink("/pub", "docs"), 0);
    EXPECT_EQ(links.FindLink("/pub", "Docs"), -1);
    EXPECT_EQ(links.FindLink("/other", "docs"), -1);
    EXPECT_TRUE(links.IsLinkFolder(0));
}

TEST(LinkList, FirstAnswerStaysAndOrderIsInsertion) {
    TLinkList links;
    links.AddLink("/b", "x", false);
    links.AddLink("/a", "x", true);
    links.AddLink("/b", "x", true);  // already known: unchanged
    EXPECT_EQ(links.Count(), 2);
    EXPECT_EQ(links.FindLink("/b", "x"), 0);
    EXPECT_FALSE(links.IsLinkFolder(0));
    EXPECT_TRUE(links.IsLinkFolder(1));
    EXPECT_FALSE(links.IsLinkFolder(2));
    EXPECT_FALSE(links.IsLinkFolder(-1));
    links.ClearLinks();
    EXPECT_EQ(links.FindLink("/a", "x"), -1);
}

TEST(LinkList, RootFolderInBothForms) {
    TLinkList links;
    links.AddLink("/", "etc", true);
    EXPECT_EQ(links.FindLink("/", "etc"), 0);
    EXPECT_EQ(links.FindLink("", "etc"), 0);
}
