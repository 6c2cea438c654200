/*
 * Tests the remote path helpers: FolderAfterChange resolves a folder-change argument against the
 * current folder, RemoteBaseName and RemoteFolderPart split a path at its last "/", and
 * ListArgument joins LIST options with a path.
 */
#include "ftp/RemotePath.h"

#include <gtest/gtest.h>

#include <string>

TEST(RemotePath, FolderAfterChange) {
    struct Case {
        const char* current;
        const char* path;
        const char* expected;
    };
    // ".." never climbs above "/", and trailing slashes are dropped. An absolute path replaces the
    // current folder. A backslash is not a separator, so "/old\\dir" is one name and ".." from it
    // gives "/".
    const Case cases[] = {
        {"/pub/docs", "..", "/pub"},
        {"/pub", "..", "/"},
        {"/", "..", "/"},
        {"/pub/docs/", "..", "/pub"},
        {"/pub", "/", "/"},
        {"/pub", "/home/ftp/", "/home/ftp"},
        {"/pub", "docs", "/pub/docs"},
        {"/", "docs/", "/docs"},
        {"/pub/", "a/b", "/pub/a/b"},
        {"/pub", "x\\y", "/pub/x\\y"},  // a "\\" is part of a name on Unix servers
        {"/old\\dir", "..", "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderAfterChange(c.current, c.path), c.expected) << c.current << " + " << c.path;
}

TEST(RemotePath, NamePartsAndListArguments) {
    EXPECT_EQ(RemoteBaseName("/pub/old\\report.txt"), "old\\report.txt");
    EXPECT_EQ(RemoteBaseName("/pub/docs/old"), "old");
    EXPECT_EQ(RemoteBaseName("old"), "old");
    EXPECT_EQ(RemoteFolderPart("/pub/docs/old"), "/pub/docs");
    // A name directly under the root gives "/", while a name with no "/" at all gives an empty
    // folder part.
    EXPECT_EQ(RemoteFolderPart("/old"), "/");
    EXPECT_EQ(RemoteFolderPart("docs/old"), "docs");
    EXPECT_EQ(RemoteFolderPart("old"), "");
    // Empty options give the path alone; otherwise the options and the path are joined by one
    // blank.
    EXPECT_EQ(ListArgument("", "/pub"), "/pub");
    EXPECT_EQ(ListArgument("-a", "/pub"), "-a /pub");
}

