/*
 * Tests ApplyColumnWidths and SaveColumnWidths between a ConnectionDetails record and a tree view
 * over a remote-side list model. ColumnWidths holds one width per column index. ApplyColumnWidths
 * shows or hides the attribute, owner and group columns according to ListAttributes and ListOwner.
 * SaveColumnWidths copies the view's widths back into the record and writes them to the connection
 * store only when asked.
 */
#include "model/RemoteColumnWidths.h"

#include "config/ConfigStores.h"
#include "config/ConnectionDetails.h"
#include "model/DataItem.h"
#include "model/IconCache.h"
#include "model/ItemListModel.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTreeView>

#include <utility>

namespace {

class RemoteColumnWidthsTest : public ::testing::Test {
protected:
    CDataItemList entries;
    IconCache icons;
    CDataItemListModel model{CDataItemListModel::Side::Remote, entries, icons};
    QTreeView view;
    ConnectionDetails record;

    void SetUp() override {
        // A zero minimum means the header does not raise small widths, so the 50 seen in the last
        // test comes from ApplyColumnWidths.
        view.header()->setMinimumSectionSize(0);
        view.setModel(&model);
        record.Name = "Widths";
        record.Server = "127.0.0.1";
        record.ColumnWidths = {210, 90, 70, 80, 60, 0, 40, 0, 100, 100};
    }
};

TEST_F(RemoteColumnWidthsTest, ListedColumnsShowAndOthersHide) {
    struct Case {
        bool attributes, owner;
        int attrib, ownerWidth, group;
    };
    // Stored widths of 0 for the attribute and group columns come out as 100 once those columns
    // show, while owner keeps its stored 40.
    for (const Case& c : {Case{false, false, 0, 0, 0}, Case{true, false, 100, 0, 0}, Case{true, true, 100, 40, 100}}) {
        record.ListAttributes = c.attributes;
        record.ListOwner = c.owner;
        ApplyColumnWidths(record, view);
        const auto width = [&](int column) { return view.isColumnHidden(column) ? 0 : view.columnWidth(column); };
        EXPECT_EQ(width(0), 210);
        EXPECT_EQ(width(5), c.attrib);
        EXPECT_EQ(width(6), c.ownerWidth);
        EXPECT_EQ(width(7), c.group);
    }
}

TEST_F(RemoteColumnWidthsTest, SavedWidthsReachTheDefinitionOnlyWithPersist) {
    ASSERT_TRUE(SaveConnection(record));
    ApplyColumnWidths(record, view);
    view.setColumnWidth(0, 333);
    // Without persist only the record changes, and the store's ColF0 key still returns the -1
    // default.
    SaveColumnWidths(record, view, false);
    EXPECT_EQ(record.ColumnWidths[0], 333);
    EXPECT_EQ(ConnectionStore().ReadInteger("Widths", "ColF0", -1), -1);
    SaveColumnWidths(record, view, true);
    EXPECT_EQ(ConnectionStore().ReadInteger("Widths", "ColF0", -1), 333);
    EXPECT_EQ(ConnectionStore().ReadInteger("Widths", "ColF9", -1), 100);
}

TEST_F(RemoteColumnWidthsTest, NameColumnIsNeverNarrowerThanFifty) {
    // Widths below 50, 0 included, show as 50, while 50 and above show as stored. The name column
    // is never hidden.
    for (const auto& [stored, shown] : {std::pair{0, 50}, std::pair{12, 50}, std::pair{50, 50}, std::pair{51, 51}}) {
        record.ColumnWidths[0] = stored;
        ApplyColumnWidths(record, view);
        EXPECT_FALSE(view.isColumnHidden(0)) << stored;
        EXPECT_EQ(view.columnWidth(0), shown) << stored;
    }
}

}  // namespace
