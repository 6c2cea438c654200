/*
 * Checks that FolderHistory lists visited folders in a combo box, sorted, once each and at most
 * kMaxEntries of them, with Text and the tooltip giving the last folder added.
 */
#include "model/FolderHistory.h"

#include <gtest/gtest.h>

#include <QComboBox>

TEST(FolderHistory, SortedServerFormWithoutDuplicates) {
    QComboBox box;
    FolderHistory history(&box);
    history.AddFolderHistory("/pub/b");
    history.AddFolderHistory("/pub/A");
    history.AddFolderHistory("/pub/b");
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(0).toStdString(), "/pub/A");
    EXPECT_EQ(box.itemText(1).toStdString(), "/pub/b");
    EXPECT_EQ(history.Text(), "/pub/b");
    EXPECT_EQ(box.toolTip().toStdString(), "/pub/b");
}

TEST(FolderHistory, KeepsTwentyDroppingTheVisitLongestAgo) {
    QComboBox box;
    FolderHistory history(&box);
    for (int i = 0; i < FolderHistory::kMaxEntries; ++i)
        history.AddFolderHistory("/f" + std::to_string(100 + i));
    // Revisiting /f100 makes /f101 the oldest visit, so adding /new, one past the limit, drops
    // /f101.
    history.AddFolderHistory("/f100");  // visited again: stays
    history.AddFolderHistory("/new");
    EXPECT_EQ(box.count(), FolderHistory::kMaxEntries);
    EXPECT_GE(box.findText("/f100"), 0);
    EXPECT_LT(box.findText("/f101"), 0);
    EXPECT_EQ(history.Text(), "/new");
}
