#include "local/SyncBrowse.h"

#include <gtest/gtest.h>

#include <string>

TEST(SyncBrowse, LocalFolderForRemote) {
    struct Case {
        const char* remote;
        const char* remoteRoot;
        const char* localRoot;
        const char* expected;  // nullptr: outside the root
    };
    const Case cases[] = {
        {"/pub/docs", "/pub", "/home/u/mirror", "/home/u/mirror/docs"},
        {"/PUB/docs/x", "/pub/", "/home/u/mirror/", "/home/u/mirror/docs/x"},
        {"/pub", "/pub", "/home/u/mirror", "/home/u/mirror"},
        {"/public", "/pub", "/home/u/mirror", nullptr},
        {"/etc", "/pub", "/home/u/mirror", nullptr},
        {"/a/b", "/", "/m", "/m/a/b"},
    };
    for (const Case& c : cases) {
        const auto local = LocalFolderForRemote(c.remote, c.remoteRoot, c.localRoot);
        if (c.expected)
            EXPECT_EQ(local.value_or("<none>"), c.expected) << c.remote;
        else
            EXPECT_FALSE(local) << c.remote;
    }
}

TEST(SyncBrowse, RemoteFolderForLocal) {
    EXPECT_EQ(RemoteFolderForLocal("/home/u/mirror/docs/x", "/home/u/mirror", "/pub").value_or(""),
              "/pub/docs/x");
    EXPECT_EQ(RemoteFolderForLocal("/home/u/mirror", "/home/u/mirror/", "/pub").value_or(""), "/pub");
    EXPECT_FALSE(RemoteFolderForLocal("/home/u/mirrors", "/home/u/mirror", "/pub"));
    EXPECT_FALSE(RemoteFolderForLocal("/home/u/mirror", "/home/u/mirror", ""));
    EXPECT_TRUE(SameFolderPath("/pub/", "/pub"));
    EXPECT_FALSE(SameFolderPath("/pub", "/pu"));
}

TEST(SyncBrowse, BackslashIsANameCharacterBothWays) {
    const char* locals[] = {"/home/u/a\\b", "/home/u/a\\b/c\\\\d", "/home/u/\\", "/home/u/x\\/y"};
    for (const char* local : locals) {
        const auto remote = RemoteFolderForLocal(local, "/home/u", "/pub");
        ASSERT_TRUE(remote) << local;
        EXPECT_EQ(*remote, "/pub" + std::string(local).substr(7)) << local;
        EXPECT_EQ(LocalFolderForRemote(*remote, "/pub", "/home/u").value_or("<none>"), local) << local;
    }
    EXPECT_FALSE(RemoteFolderForLocal("/home/u\\a", "/home/u", "/pub")) << "a \"\\\" does not separate";
    EXPECT_FALSE(LocalFolderForRemote("/pub\\a", "/pub", "/home/u"));
}
