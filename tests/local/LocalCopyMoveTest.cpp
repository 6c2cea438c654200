// Copies and moves into a local folder: clashes get free names, nothing is replaced or lost.
#include "local/FolderProbe.h"
#include "local/LocalCopyMove.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each test starts with a source holding report.txt and tree/inner/deep.txt and a target that
// already holds an older report.txt, so copying report.txt always clashes.
class LocalCopyMoveTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(from + "/tree/inner");
        std::ofstream(from + "/tree/inner/deep.txt") << "deep";
        std::ofstream(from + "/report.txt") << "new report";
        std::ofstream(to + "/report.txt") << "old report";
    }

    // These members are initialised before SetUp runs, so SetUp can use both paths.
    std::string from = testenv::MakeTempDir("from");
    std::string to = testenv::MakeTempDir("to");
};

TEST_F(LocalCopyMoveTest, CopyKeepsBothAndClashesGetFreeNames) {
    // The first call copies report.txt as "report (2).txt" because "report.txt" is taken; the
    // second finds both names taken and picks "report (3).txt". An empty result means nothing
    // failed.
    EXPECT_TRUE(CopyOrMoveInto({from + "/report.txt", from + "/tree"}, to, false).empty());
    EXPECT_TRUE(CopyOrMoveInto({from + "/report.txt"}, to, false).empty());
    EXPECT_EQ(testenv::ReadFile(to + "/report.txt"), "old report");
    EXPECT_EQ(testenv::ReadFile(to + "/report (2).txt"), "new report");
    EXPECT_EQ(testenv::ReadFile(to + "/report (3).txt"), "new report");
    EXPECT_EQ(testenv::ReadFile(to + "/tree/inner/deep.txt"), "deep");
    // Copying leaves the source tree in place.
    EXPECT_EQ(testenv::ReadFile(from + "/tree/inner/deep.txt"), "deep");
    // For a taken name " (2)" is added, before the extension if there is one; an unused name comes
    // back unchanged.
    EXPECT_EQ(FreeName(to, "tree"), "tree (2)");
    EXPECT_EQ(FreeName(to, "unused.txt"), "unused.txt");
}

TEST_F(LocalCopyMoveTest, MoveTakesTheItemsAlongAndLeavesItemsAlreadyThere) {
    // The trailing slash on "/tree/" still moves the folder under its own name.
    EXPECT_TRUE(CopyOrMoveInto({from + "/report.txt", from + "/tree/"}, to, true).empty());
    EXPECT_FALSE(fs::exists(from + "/report.txt"));
    EXPECT_FALSE(fs::exists(from + "/tree"));
    EXPECT_EQ(testenv::ReadFile(to + "/report (2).txt"), "new report");
    EXPECT_EQ(testenv::ReadFile(to + "/tree/inner/deep.txt"), "deep");
    // Moving into the folder an item is in already changes nothing.
    EXPECT_TRUE(CopyOrMoveInto({to + "/report.txt"}, to, true).empty());
    EXPECT_EQ(testenv::ReadFile(to + "/report.txt"), "old report");
    EXPECT_FALSE(fs::exists(to + "/report (3).txt"));
}

TEST_F(LocalCopyMoveTest, RefusedItemsAreNamedAndStayWhereTheyWere) {
    const struct {
        const char* name;
        std::string path;
        std::string folder;
        bool move;
        std::string failure;
    } cases[] = {
        {"folder into itself", from + "/tree", from + "/tree", true, "\"tree\" cannot be moved into itself."},
        {"folder into its sub-folder", from + "/tree", from + "/tree/inner", false,
         "\"tree\" cannot be copied into itself."},
        {"vanished", from + "/gone.txt", to, true, "\"" + from + "/gone.txt\" no longer exists."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case also passes the good report.txt, and only the refused item is reported, as
        // one message.
        const std::vector<std::string> failures = CopyOrMoveInto({c.path, from + "/report.txt"}, c.folder, c.move);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0], c.failure);
        EXPECT_EQ(testenv::ReadFile(from + "/tree/inner/deep.txt"), "deep");
        // Clears report.txt from the target and writes the source again, since a move takes it
        // away, so each case starts alike.
        fs::remove(c.folder + "/report.txt");
        std::ofstream(from + "/report.txt") << "new report";
    }
    // deep.txt is still the entry found in tree/inner after all three cases.
    EXPECT_EQ(fs::directory_iterator(from + "/tree/inner")->path().filename(), "deep.txt");
}

TEST_F(LocalCopyMoveTest, LongReportsListTheFirstLinesAndCountTheRest) {
    std::vector<std::string> lines;
    for (int number = 1; number <= 300; ++number)
        lines.push_back("line " + std::to_string(number));
    const std::string text = ListedLines(lines);
    // Of 300 lines the first 15 are listed and the remaining 300 - 15 = 285 are counted in one
    // closing line.
    EXPECT_EQ(text.rfind("line 1\nline 2\n", 0), 0u);
    EXPECT_NE(text.find("line 15\n... and 285 more.\n"), std::string::npos);
    EXPECT_EQ(text.find("line 16"), std::string::npos);
}

TEST_F(LocalCopyMoveTest, ProbeLeavesNoTraceAndFailsWhereNothingCanBeWritten) {
    EXPECT_TRUE(FolderAcceptsFiles(to));
    // The probe's test file is gone, so the target still holds only report.txt.
    EXPECT_EQ(std::distance(fs::directory_iterator(to), fs::directory_iterator()), 1);
    EXPECT_FALSE(FolderAcceptsFiles(to + "/vanished"));
    // Nothing can be created directly in /proc, so the probe must report false.
    EXPECT_FALSE(FolderAcceptsFiles("/proc"));
}

}  // namespace
