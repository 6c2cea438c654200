#include "ftp/ConnectProbe.h"
#include "session/ConnectTexts.h"

#include "support/LoopbackSocket.h"

#include <gtest/gtest.h>

TEST(ConnectTexts, NameIsReplacedEverywhereButNotSearchedAgain) {
    EXPECT_EQ(ReplaceName("Remote Site _NAME_", "A_NAME_B"), "Remote Site A_NAME_B");
    EXPECT_EQ(ReplaceName("_NAME_ and _NAME_", "x"), "x and x");
    EXPECT_EQ(ReplaceName("Remote Site - not connected", "x"), "Remote Site - not connected");
    EXPECT_EQ(ReplaceName("_NAME_", "_NAME_"), "_NAME_");
}

TEST(ConnectTexts, StatusWords) {
    const char* expected[] = {"Resolving", "Connecting", "Connected", "Disconnecting", "Disconnected",
                              "",          "Transferring", "Ready",   "Aborted",       ""};
    for (int status = 0; status < 10; ++status)
        EXPECT_EQ(StatusWord(status), expected[status]) << status;
    EXPECT_EQ(StatusWord(-1), "");
}

TEST(ConnectProbe, OpensOnlyWhereSomeoneListens) {
    ListeningPort listener;
    const int port = listener.Port();

    EXPECT_TRUE(CanOpenTcpConnection("127.0.0.1", port, 3000));
    listener.Close();
    EXPECT_FALSE(CanOpenTcpConnection("127.0.0.1", port, 3000));
}
