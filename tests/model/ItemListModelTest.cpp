/*
 * Tests CDataItemListModel over a CDataItemList, where the Remote side has eight columns and the
 * Local side five. Text is built from the items each time data is asked for, so a change in what
 * the SizeInBytes and TimeShiftDays callbacks return shows on the next read. Each test sets the
 * row count before reading rows. Icons come from the IconCache on first request, which also sets
 * the item's ImageIndex.
 */
#include "model/ItemListModel.h"

#include "model/DataItem.h"
#include "app/DateTime.h"
#include "model/IconCache.h"

#include <gtest/gtest.h>

namespace {

class ItemListModelTest : public ::testing::Test {
protected:
    CDataItemList items;
    IconCache icons;

    // Every item gets the same type, attributes and modified time, so the tests differ only in
    // name, flags and size.
    CDataItem* Add(const std::string& name, int flags, std::int64_t size = 0) {
        CDataItem* item = items.AddNew();
        item->Name = name;
        item->SetPath("/pub", name);
        item->Flags = flags;
        item->Size = size;
        item->TypeText = ".TXT";
        item->Attributes = "rw-r--r--";
        item->Modified = EncodeDateTime(2024, 3, 5, 1, 0, 0, 0);
        return item;
    }

    static QString Text(const CDataItemListModel& model, int row, int column) {
        return model.data(model.index(row, column), Qt::DisplayRole).toString();
    }
};

TEST_F(ItemListModelTest, RemoteRowsFormattedWhenAsked) {
    Add("..", CDataItem::ParentFlag);
    Add("docs", CDataItem::FolderFlag);
    CDataItem* file = Add("a.txt", CDataItem::FileFlag, 1536);
    CDataItemListModel model(CDataItemListModel::Side::Remote, items, icons);
    bool inBytes = false;
    model.SizeInBytes = [&] { return inBytes; };
    model.SetRowCount(items.Count());

    EXPECT_EQ(model.columnCount(), 8);
    EXPECT_EQ(Text(model, 0, 0), "..");
    // On the remote side the parent entry shows no date, and a folder shows neither size nor type.
    EXPECT_TRUE(Text(model, 0, CDataItemListModel::ColDate).isEmpty());
    EXPECT_TRUE(Text(model, 1, CDataItemListModel::ColSize).isEmpty());
    EXPECT_TRUE(Text(model, 1, CDataItemListModel::ColType).isEmpty());
    // 1536 bytes is 1.5 times 1024, shown as 1.5k. With SizeInBytes returning true, the exact
    // count is grouped with a comma.
    EXPECT_EQ(Text(model, 2, CDataItemListModel::ColSize), "1.5k");
    inBytes = true;
    EXPECT_EQ(Text(model, 2, CDataItemListModel::ColSize), "1,536");
    EXPECT_EQ(Text(model, 2, CDataItemListModel::ColAttrib), "rw-r--r--");

    EXPECT_EQ(file->ImageIndex, -1);
    EXPECT_FALSE(model.data(model.index(2, 0), Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_NE(file->ImageIndex, -1);

    // With rows ignored, data returns an invalid variant rather than text.
    model.SetRowsIgnored(true);
    EXPECT_FALSE(model.data(model.index(2, 0), Qt::DisplayRole).isValid());
}

TEST_F(ItemListModelTest, ServerTimesCorrectedForTimeZone) {
    Add("a.txt", CDataItem::FileFlag);
    CDataItemListModel model(CDataItemListModel::Side::Remote, items, icons);
    model.SetRowCount(1);
    // Both the one-digit and the two-digit hour forms are accepted.
    EXPECT_TRUE(Text(model, 0, CDataItemListModel::ColTime).startsWith("1:00") ||
                Text(model, 0, CDataItemListModel::ColTime).startsWith("01:00"));
    const double localOffsetHours = 10, serverZone = 0;
    // The shift is in days: (10 - 0) / 24 moves the 1:00 time to 11:00.
    model.TimeShiftDays = [&] { return (localOffsetHours - serverZone) / 24.0; };
    EXPECT_TRUE(Text(model, 0, CDataItemListModel::ColTime).startsWith("11:00"))
        << Text(model, 0, CDataItemListModel::ColTime).toStdString();
}

TEST_F(ItemListModelTest, LocalRowsShowDatesOnlyForFileSystemItems) {
    CDataItem* plain = Add("a.txt", CDataItem::FileFlag);
    // plain has the file-system and rename attributes, so it gets a date and an editable name.
    // virtualItem has neither attribute and gets neither.
    plain->ShellAttributes = CDataItem::ShellFileSystem | CDataItem::ShellCanRename;
    CDataItem* virtualItem = Add("b.txt", CDataItem::FileFlag);
    CDataItemListModel model(CDataItemListModel::Side::Local, items, icons);
    model.SetRowCount(2);
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_FALSE(Text(model, 0, CDataItemListModel::ColDate).isEmpty());
    EXPECT_TRUE(Text(model, 1, CDataItemListModel::ColDate).isEmpty());
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(1, 0)) & Qt::ItemIsEditable);
    (void)virtualItem;
}

TEST_F(ItemListModelTest, LocalRowsShowTheTypeOfFoldersToo) {
    // Only Local shows a folder's type text; a file's type shows on both sides.
    for (const auto side : {CDataItemListModel::Side::Local, CDataItemListModel::Side::Remote}) {
        items.Clear();
        Add("docs", CDataItem::FolderFlag)->TypeText = "Folder";
        Add("a.txt", CDataItem::FileFlag)->TypeText = "TXT File";
        CDataItemListModel model(side, items, icons);
        model.SetRowCount(2);
        const bool local = side == CDataItemListModel::Side::Local;
        EXPECT_EQ(Text(model, 0, CDataItemListModel::ColType), local ? "Folder" : "");
        EXPECT_EQ(Text(model, 1, CDataItemListModel::ColType), "TXT File");
    }
}

}  // namespace
