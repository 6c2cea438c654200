#include "ftp/RemotePath.h"

#include <gtest/gtest.h>

#include <fnmatch.h>

#include <string>

TEST(RemotePath, FolderAfterChange) {
    struct Case {
        const char* current;
        const char* path;
        const char* expected;
    };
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

TEST(RemotePath, BaseNamesListArgumentsAndPatterns) {
    EXPECT_EQ(RemoteBaseName("/pub/old\\report.txt"), "old\\report.txt");
    EXPECT_EQ(RemoteBaseName("/pub/docs/old"), "old");
    EXPECT_EQ(RemoteBaseName("old"), "old");
    EXPECT_EQ(ListArgument("", "/pub"), "/pub");
    EXPECT_EQ(ListArgument("-a", "/pub"), "-a /pub");
}

TEST(RemotePath, ListPatternHasNoBlankAndMatchesItsName) {
    struct Case {
        const char* name;
        const char* pattern;
    };
    const Case cases[] = {
        {"my file.txt", "my*.txt"},
        {"my file", "my*"},
        {"plain.txt", "plain.txt"},
        {"Vol. 2", "Vol.*2"},
        {"a b.c d", "a*d"},
        {"two  blanks.txt", "two*.txt"},
        {" lead", "*"},
        {"trail ", "trail*"},
        {"disc [1] of 2.iso", "disc*.iso"},
        {"[draft] x", "?draft?*"},
        {"old\\ copy", "old?*"},
        {"a b*", "a*"},
    };
    for (const auto& c : cases) {
        const std::string pattern = ListPatternFor(c.name);
        EXPECT_EQ(pattern, c.pattern) << c.name;
        if (std::string(c.name).find(' ') != std::string::npos) {
            EXPECT_EQ(pattern.find(' '), std::string::npos) << c.name;
        }
        EXPECT_EQ(fnmatch(pattern.c_str(), c.name, 0), 0) << c.name << " by " << pattern;
    }
}
