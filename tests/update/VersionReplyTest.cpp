#include "update/VersionCheckError.h"
#include "update/VersionReply.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(VersionReplyTest, AcceptedRepliesGiveTheVersionAndTheDownloadPage) {
    const struct {
        const char* reply;
        const char* version;
        const char* address;
    } cases[] = {
        {"OK\r\n1.30\r\nwww.oxwold.example/download/parvane.htm\r\n", "1.30",
         "http://www.oxwold.example/download/parvane.htm"},
        {"OK\n1.20b\nwww.oxwold.example:8080/dl?v=1.20b\nignored\n", "1.20b",
         "http://www.oxwold.example:8080/dl?v=1.20b"},
        {"OK\r1.30 (beta 2)\r10.0.0.7/p\r", "1.30 (beta 2)", "http://10.0.0.7/p"},
        // Blank lines before the OK never shift the version into the address.
        {"\r\n  OK\r\n1.30\r\nwww.oxwold.example/\r\n", "1.30", "http://www.oxwold.example/"},
        // The address is taken only as a plain host and path.
        {"OK\n1.30\njavascript:alert(1)\n", "1.30", ""},
        {"OK\n1.30\nuser@evil.example/\n", "1.30", ""},
        {"OK\n1.30\nwww.oxwold.example/a b\n", "1.30", ""},
        {"OK\n1.30\n\n", "1.30", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        ASSERT_TRUE(IsVersionReplyAccepted(c.reply));
        const AvailableVersion available = ReadVersionReply(c.reply);
        EXPECT_EQ(available.version, c.version);
        EXPECT_EQ(available.downloadAddress, c.address);
    }
}

TEST(VersionReplyTest, ShortOrRefusedReplies) {
    for (const char* reply : {"OK", "OK\r\n", "OK\r\n1.30", "OK\r\n1.30\r\n", " \r\nOK\n1.30\n"}) {
        SCOPED_TRACE(reply);
        ASSERT_TRUE(IsVersionReplyAccepted(reply));
        try {
            ReadVersionReply(reply);
            ADD_FAILURE() << "accepted";
        } catch (const VersionCheckError& error) {
            EXPECT_STREQ(error.what(), "Invalid results returned by server");
        }
    }
    for (const char* reply : {"", "  \r\n", "ERROR Unknown product", "ok\n1.30\nhost/", "<html>OK</html>"})
        EXPECT_FALSE(IsVersionReplyAccepted(reply)) << reply;
}

TEST(VersionReplyTest, PlainHostAndPath) {
    for (const char* address : {"www.oxwold.example/download", "www.oxwold.example", "127.0.0.1:8080/x",
                                "host-1.example/p?q=1#top", "h/%20"})
        EXPECT_TRUE(IsPlainHostAndPath(address)) << address;
    for (const char* address :
         {"", "/only/a/path", "http://www.oxwold.example/", "user@host/", "host:/p", "host:80x/p", "host:123456/",
          "-host/", ".host/", "host\\evil/", "host/\tp", "host/\x7f", "h\xc3\xa9st/", "[::1]/p", "host /p"})
        EXPECT_FALSE(IsPlainHostAndPath(address)) << address;
}

}  // namespace
