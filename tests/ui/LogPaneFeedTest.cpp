/*
 * Checks that lines given to a LogPaneFeed reach its QPlainTextEdit only once events are
 * processed, in order and with empty lines kept, and that Clear empties the pane and drops lines
 * not yet shown.
 */
#include "ui/LogPaneFeed.h"

#include <QCoreApplication>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

TEST(LogPaneFeedTest, LinesArriveInOrderOnTheNextPassAndClearDropsThoseStillOnTheWay) {
    QPlainTextEdit pane;
    auto* feed = new LogPaneFeed(&pane);
    feed->Add("TX: PASV");
    feed->Add("RX: 227 Entering Passive Mode");
    QCoreApplication::processEvents();
    feed->Add("TX: RETR a.txt");
    feed->Add("");
    feed->Add("RX: 150 go");
    QCoreApplication::processEvents();
    EXPECT_EQ(pane.toPlainText(),
              "TX: PASV\nRX: 227 Entering Passive Mode\nTX: RETR a.txt\n\nRX: 150 go");

    // Added but cleared before events run, so this line never appears.
    feed->Add("RX: 226 done");
    feed->Clear();
    QCoreApplication::processEvents();
    EXPECT_EQ(pane.toPlainText(), "");
    feed->Add("TX: QUIT");
    QCoreApplication::processEvents();
    EXPECT_EQ(pane.toPlainText(), "TX: QUIT");
}

}  // namespace
