/*
 * Tests the application's folder helpers: creating nested folders, where the settings files live,
 * and where the running program is found. The test environment supplies its own temporary folders
 * and a private home, and the expected settings path is built from that home.
 */
#include "app/AppFolders.h"
#include "config/ConfigStores.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace {

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

TEST(AppFolders, CreateFolderPathBuildsMissingLevelsAndRefusesFiles) {
    const std::string base = testenv::MakeTempDir("folders");
    // Four missing levels are created in one call, and repeating the call on an existing folder
    // still succeeds.
    EXPECT_TRUE(CreateFolderPath(base + "/a/b/c/d"));
    EXPECT_TRUE(IsFolder(base + "/a/b/c/d"));
    EXPECT_TRUE(CreateFolderPath(base + "/a/b/c/d"));  // already there
    EXPECT_TRUE(CreateFolderPath(base + "/trailing/"));

    // A plain file blocks its own path and every path below it; an empty path is refused as well.
    std::ofstream(base + "/file") << "x";
    EXPECT_FALSE(CreateFolderPath(base + "/file"));
    EXPECT_FALSE(CreateFolderPath(base + "/file/below"));
    EXPECT_FALSE(CreateFolderPath(""));
}

TEST(AppFolders, SettingsLiveInTheXdgConfigFolder) {
    EXPECT_EQ(SettingsFolder(), testenv::PrivateHome() + "/.config/Oxwold/parvane/");
    EXPECT_EQ(SettingsStore().Path(), SettingsFolder() + "parvane.ini");
    EXPECT_EQ(FilterStore().Path(), SettingsFolder() + "filter.ini");
    EXPECT_EQ(ConnectionStore().Path(), SettingsFolder() + "connect.ini");
}

TEST(AppFolders, ProgramFolderHoldsTheRunningExecutable) {
    const std::string exe = ExecutablePath();
    ASSERT_FALSE(exe.empty());
    // rfind with a start position of 0 tests that the executable's path begins with the program
    // folder.
    EXPECT_EQ(exe.rfind(ProgramFolder(), 0), 0u);
    EXPECT_EQ(ProgramFolder().back(), '/');
    EXPECT_EQ(::access(exe.c_str(), X_OK), 0);
}

}  // namespace
