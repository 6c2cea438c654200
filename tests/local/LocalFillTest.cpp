/*
 * Checks how FillLocalEntries turns a folder into CDataItem entries and returns their count.
 * Dot-files appear only when the hidden flag is set, and symbolic links are marked as links with
 * overlay index 1. A directory named like an archive is listed as a file. Icons are fetched during
 * the fill for a small folder but left at -1 for a folder of kIconFetchLimit entries.
 */
#include "local/LocalFill.h"

#include "model/DataItem.h"
#include "model/IconCache.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

// A set makes the comparison ignore the list's order.
std::set<std::string> Names(const CDataItemList& list) {
    std::set<std::string> names;
    for (const auto& item : list)
        names.insert(item->Name);
    return names;
}

TEST(LocalFill, HiddenItemsFollowTheToggleAndLinksAreShortcuts) {
    const std::string folder = testenv::MakeTempDir("fill");
    std::ofstream(folder + "/a.txt") << "abc";
    std::ofstream(folder + "/.profile") << "x";
    fs::create_directory(folder + "/docs");
    fs::create_directory(folder + "/archive.zip");
    fs::create_symlink(folder + "/a.txt", folder + "/link");
    IconCache icons;

    CDataItemList entries;
    // Four of the five items are counted, because .profile is left out while hidden items are off.
    EXPECT_EQ(FillLocalEntries(folder, false, entries, icons), 4);
    EXPECT_EQ(Names(entries), (std::set<std::string>{"a.txt", "docs", "archive.zip", "link"}));
    const CDataItem* link = entries.FindByName("link");
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->IsLink());
    EXPECT_EQ(link->OverlayIndex, 1);
    // archive.zip is a directory on disk, yet it is listed as a file.
    EXPECT_TRUE(entries.FindByName("archive.zip")->IsFile());
    EXPECT_EQ(entries.FindByName("a.txt")->Size, 3);
    for (const auto& item : entries)
        EXPECT_NE(item->ImageIndex, -1) << item->Name;  // a small folder fetches icons while filling

    CDataItemList withHidden;
    EXPECT_EQ(FillLocalEntries(folder, true, withHidden, icons), 5);
    EXPECT_NE(withHidden.FindByName(".profile"), nullptr);

    CDataItemList missing;
    // A folder that does not exist yields 0 entries.
    EXPECT_EQ(FillLocalEntries(folder + "/nothing", false, missing, icons), 0);
}

TEST(LocalFill, LargeFolderLeavesIconsForDrawing) {
    const std::string folder = testenv::MakeTempDir("many");
    for (int i = 0; i < kIconFetchLimit; ++i)
        std::ofstream(folder + "/f" + std::to_string(i) + ".txt");
    IconCache icons;
    CDataItemList entries;
    ASSERT_EQ(FillLocalEntries(folder, false, entries, icons), kIconFetchLimit);
    // An ImageIndex of -1 marks an icon that was not fetched during the fill.
    EXPECT_EQ(entries.Item(0)->ImageIndex, -1);
}

}  // namespace
