/*
 * Tests SortItemList and the key comparisons on a list holding a parent entry, two folders and
 * three files. SortItemList takes the current column and direction by reference, plus the clicked
 * column. The fixture keeps both values across clicks, and a descending sort leaves the column
 * negative. Ascending orders put the parent entry first, and the size, type and name orders also
 * put folders before files.
 */
#include "model/ListSort.h"

#include "model/DataItem.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// 3 GiB is beyond the range of a 32-bit int, so sizes are 64-bit.
constexpr std::int64_t kGiB = 1024LL * 1024 * 1024;

CDataItem* Add(CDataItemList& list, const std::string& name, int flags, std::int64_t size = 0,
               double modified = 0, const std::string& type = "") {
    CDataItem* item = list.AddNew();
    item->Name = name;
    item->SetPath("/pub", name);
    item->Flags = flags;
    item->Size = size;
    item->Modified = modified;
    item->TypeText = type;
    return item;
}

std::vector<std::string> Names(const CDataItemList& list) {
    std::vector<std::string> names;
    for (const auto& item : list)
        names.push_back(item->Name);
    return names;
}

class ListSortTest : public ::testing::Test {
protected:
    CDataItemList list;
    int column = 1;
    bool descending = false;

    void SetUp() override {
        Add(list, "big.iso", CDataItem::FileFlag, 3 * kGiB, 3.0, ".ISO");
        Add(list, "zeta", CDataItem::FolderFlag, 0, 1.0);
        Add(list, "..", CDataItem::ParentFlag);
        Add(list, "Alpha.txt", CDataItem::FileFlag, 10, 2.0, ".TXT");
        Add(list, "one.iso", CDataItem::FileFlag, kGiB, 4.0, ".ISO");
        Add(list, "docs", CDataItem::FolderFlag, 0, 5.0);
    }

    std::vector<std::string> Click(int c) {
        SortItemList(list, column, descending, c);
        return Names(list);
    }
};

using Names_ = std::vector<std::string>;

TEST_F(ListSortTest, ClicksOnSizeAlternateAndKeepFoldersApart) {
    EXPECT_EQ(Click(2), (Names_{"..", "docs", "zeta", "Alpha.txt", "one.iso", "big.iso"}));
    EXPECT_EQ(column, 2);
    // The second click reverses the whole list, parent entry included. A click on -1 then leaves
    // the order alone, and the next click on 2 is ascending again.
    EXPECT_EQ(Click(2), (Names_{"big.iso", "one.iso", "Alpha.txt", "zeta", "docs", ".."}));
    EXPECT_EQ(column, -2);
    EXPECT_TRUE(descending);
    EXPECT_EQ(Click(-1), (Names_{"big.iso", "one.iso", "Alpha.txt", "zeta", "docs", ".."}));
    EXPECT_EQ(Click(2), (Names_{"..", "docs", "zeta", "Alpha.txt", "one.iso", "big.iso"}));
    EXPECT_FALSE(descending);
}

TEST_F(ListSortTest, EachColumnsOrder) {
    // The type order sorts files by type, then by name, so both .ISO files come first. The date
    // order mixes folders with files, oldest first.
    EXPECT_EQ(Click(3), (Names_{"..", "docs", "zeta", "big.iso", "one.iso", "Alpha.txt"}));
    EXPECT_EQ(Click(4), (Names_{"..", "zeta", "Alpha.txt", "big.iso", "one.iso", "docs"}));
    column = 2;  // another column's click starts ascending
    EXPECT_EQ(Click(1), (Names_{"..", "docs", "zeta", "Alpha.txt", "big.iso", "one.iso"}));
    // Column 0 makes SortItemList return false.
    EXPECT_FALSE(SortItemList(list, column, descending, 0));
}

TEST(ListSortKeys, DatesWithinAMillisecondAreEqualAndLinksSortByName) {
    CDataItemList list;
    CDataItem* b = Add(list, "b", CDataItem::FileFlag, 0, 1.0);
    // 0.5 / 86400000 of a day is half a millisecond, so the two dates tie and the name puts a
    // before b.
    CDataItem* a = Add(list, "a", CDataItem::FileFlag, 0, 1.0 + 0.5 / 86400000.0);
    EXPECT_LT(CompareByDate(ItemSortKey::Of(*a), ItemSortKey::Of(*b)), 0);

    CDataItem* link = Add(list, "a-link", CDataItem::FileFlag | CDataItem::LinkFlag);
    link->Path = "/zzz/target.txt";  // a link's path is its target: the name decides
    EXPECT_LT(CompareByName(ItemSortKey::Of(*link), ItemSortKey::Of(*b)), 0);
}

}  // namespace
