#include "config/DefinitionName.h"
#include "config/FtpAddress.h"
#include "config/QuickConnection.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(FtpAddressTest, StripFtpSchemeTrimsAndIgnoresCase) {
    EXPECT_EQ(StripFtpScheme("  FTP://files.example  "), "files.example");
    EXPECT_EQ(StripFtpScheme("ftp:// files.example"), "files.example");
    EXPECT_EQ(StripFtpScheme(" files.example "), "files.example");
    EXPECT_EQ(StripFtpScheme("sftp://files.example"), "sftp://files.example");
    EXPECT_EQ(StripFtpScheme("ftp:/"), "ftp:/");
}

TEST(FtpAddressTest, ParsesEveryPartUsersPaste) {
    struct Case {
        std::string text;
        std::string host;
        std::optional<std::string> user, password;
        std::optional<int> port;
        std::optional<std::string> path;
    };
    const std::vector<Case> cases = {
        {"files.example", "files.example", {}, {}, {}, {}},
        {"ftp://files.example/", "files.example", {}, {}, {}, "/"},
        {"ftp://ann@files.example", "files.example", "ann", {}, {}, {}},
        {"ftp://ann:s3cret@files.example:2121/pub/data", "files.example", "ann", "s3cret", 2121, "/pub/data"},
        {"ann:p@ss@127.0.0.1:21", "127.0.0.1", "ann", "p@ss", 21, {}},  // the last "@" ends the login
        {"ann%40home:a%2Fb@host/my%20files", "host", "ann@home", "a/b", {}, "/my files"},
        {"ftp://ann:@host", "host", "ann", "", {}, {}},
        {"[::1]:2121/x", "::1", {}, {}, 2121, "/x"},
        {"host:abc", "host", {}, {}, {}, {}},
        {"host:70000", "host", {}, {}, {}, {}},
        {"fe80::1", "fe80::1", {}, {}, {}, {}},  // a bare IPv6 address has no port
    };
    for (const Case& c : cases) {
        const FtpAddress address = ParseFtpAddress(c.text);
        EXPECT_EQ(address.host, c.host) << c.text;
        EXPECT_EQ(address.user, c.user) << c.text;
        EXPECT_EQ(address.password, c.password) << c.text;
        EXPECT_EQ(address.port, c.port) << c.text;
        EXPECT_EQ(address.path, c.path) << c.text;
    }
    EXPECT_FALSE(ParseFtpAddress("ftp://files.example").MoreThanHost());
}

TEST(FtpAddressTest, DefinitionNamesTheStoreCannotHoldAreRefused) {
    for (const char* name : {"Home", "Home [NAS]", "a=b", "[x]", "Büro ftp"})
        EXPECT_EQ(DefinitionNameFault(name), "") << name;
    for (const std::string& name : std::vector<std::string>{" Home", "Home ", "Two\nlines", "tab\there", std::string("nul\0x", 5)})
        EXPECT_EQ(DefinitionNameFault(name),
                  "A connection name cannot begin or end with a blank or hold control characters")
            << name;
}

TEST(FtpAddressTest, QuickConnectionTakesTheFieldsOrThePartsOfAnAddress) {
    struct Case {
        QuickConnectFields typed;
        std::string server, user, password;
        int port;
        std::string remoteFolder;
        bool anonymous;
    };
    const std::vector<Case> cases = {
        {{" host ", "2121", "ann", " pw ", true, false}, " host ", "ann", " pw ", 2121, "", false},  // as typed
        {{"host", "abc", "Anonymous", "", true, false}, "host", "Anonymous", "", 21, "", true},
        {{"host:2100/pub", "21", "ann", "pw", true, false}, "host", "anonymous", "me@example.org", 2100, "/pub", true},
        {{"bob@host", "2121", "ann", "pw", true, false}, "host", "bob", "pw", 2121, "", false},
        {{"bob:x@host/in", "21", "ann", "pw", true, false, 3}, "host", "bob", "x", 21, "/in", false},
    };
    for (const Case& c : cases) {
        ConnectionDetails details;
        details.Name = "Stored";
        details.LoginCount = 3;
        details.CurrentFolder = "/old";
        details.RemoteFolder = "/stored";
        details.HiSpeed = details.ReadOnly = true;
        details.Check = true;
        details.ConnectTimeout = details.ReadTimeout = 99;
        details.ColumnWidths.fill(42);
        FillQuickConnection(c.typed, "me@example.org", details);
        const std::string what = c.typed.server;
        EXPECT_EQ(details.Name, "Quick Connect") << what;
        EXPECT_TRUE(details.QuickConnection) << what;
        EXPECT_EQ(details.Server, c.server) << what;
        EXPECT_EQ(details.User, c.user) << what;
        EXPECT_EQ(details.Password, c.password) << what;
        EXPECT_EQ(details.Port, c.port) << what;
        EXPECT_EQ(details.RemoteFolder, c.remoteFolder) << what;
        EXPECT_EQ(details.Anonymous, c.anonymous) << what;
        EXPECT_EQ(details.Encryption, c.typed.encryption) << what;
        EXPECT_EQ(details.LoginCount, 0);
        EXPECT_EQ(details.CurrentFolder, "");
        EXPECT_FALSE(details.HiSpeed || details.ReadOnly);
        EXPECT_EQ(details.ConnectTimeout, 20);
        EXPECT_EQ(details.ReadTimeout, 60);
        EXPECT_TRUE(details.Check) << "fields a quick connection leaves alone keep their values";
        EXPECT_EQ(details.ColumnWidths[0], 42);
    }
}

}  // namespace

TEST(FtpAddressTest, FtpsAddressMeansImplicitTls) {
    const struct {
        std::string server, host;
        int port;
    } cases[] = {{"ftps://host", "host", 21}, {" FTPS://bob@host:2990/in ", "host", 2990}};
    for (const auto& c : cases) {
        ConnectionDetails details;
        QuickConnectFields typed;
        typed.server = c.server;
        typed.port = "21";
        FillQuickConnection(typed, "me@example.org", details);
        EXPECT_EQ(details.Encryption, 3) << c.server;
        EXPECT_EQ(details.Server, c.host) << c.server;
        EXPECT_EQ(details.Port, c.port) << c.server;
    }
    ConnectionDetails plain;
    QuickConnectFields typed;
    typed.server = "ftp://host";
    FillQuickConnection(typed, "me@example.org", plain);
    EXPECT_EQ(plain.Encryption, 0) << "a quick connection is plain unless asked";
}
