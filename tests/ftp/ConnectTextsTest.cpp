#include "ftp/ConnectProbe.h"
#include "ftp/ConnectTexts.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int port = ntohs(address.sin_port);

    EXPECT_TRUE(CanOpenTcpConnection("127.0.0.1", port, 3000));
    ::close(listener);
    EXPECT_FALSE(CanOpenTcpConnection("127.0.0.1", port, 3000));
}
