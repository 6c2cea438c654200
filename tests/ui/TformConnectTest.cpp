#include "config/ConfigStores.h"
#include "config/ConnectionDetails.h"
#include "support/WaitFor.h"
#include "ui/TformConnect.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

namespace {

TEST(TformConnectTest, HeightFollowsTheNamesBetween200AndHalfTheScreen) {
    struct Case {
        int names, itemHeight, panelHeight, screenHeight, height;
    };
    for (const Case& c : {Case{0, 17, 40, 1000, 200}, Case{5, 17, 40, 1000, 200}, Case{10, 17, 40, 1000, 247},
                          Case{100, 17, 40, 1000, 500}, Case{3, 17, 40, 300, 150}}) {
        EXPECT_EQ(ConnectionListHeight(c.names, c.itemHeight, c.panelHeight, c.screenHeight), c.height) << c.names;
    }
}

TEST(TformConnectTest, ListsSortedSelectsTheFirstAndShowsCommentsAsTips) {
    for (const std::string& name : ListConnections())
        DeleteConnection(name);
    {
        TformConnect empty(nullptr, 8);
        EXPECT_FALSE(empty.btnConnect->isEnabled());
    }
    ConnectionStore().WriteString("beta", "Comment", "");
    ConnectionStore().WriteString("Alpha", "Comment", "the office");
    TformConnect list(nullptr, 12);
    list.show();
    ASSERT_EQ(list.lbList->count(), 2);
    EXPECT_EQ(list.lbList->item(0)->text(), "Alpha");
    EXPECT_EQ(list.SelectedName(), "Alpha");
    EXPECT_TRUE(list.btnConnect->isEnabled());
    EXPECT_GE(list.height(), 200);
    EXPECT_EQ(list.lbList->font().pointSize(), 12);

    emit list.lbList->itemEntered(list.lbList->item(0));
    EXPECT_EQ(QToolTip::text(), "Alpha: the office");
    emit list.lbList->itemEntered(list.lbList->item(1));
    EXPECT_TRUE(WaitFor([] { return !QToolTip::isVisible(); })) << "no comment, no tip";

    const QPoint second = list.lbList->visualItemRect(list.lbList->item(1)).center();
    QTest::mouseClick(list.lbList->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(list.lbList->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(list.result(), QDialog::Accepted);
    EXPECT_EQ(list.SelectedName(), "beta");
    for (const std::string& name : ListConnections())
        DeleteConnection(name);
}

}  // namespace
