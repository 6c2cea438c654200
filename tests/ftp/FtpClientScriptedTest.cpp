// The client against a scripted server, for conversations real servers do not hold on request.
#include "ftp/FtpClient.h"
#include "ftp/FtpErrors.h"
#include "ftp/FtpTestHelpers.h"
#include "support/LoopbackSocket.h"
#include "support/ScriptedServer.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

using testenv::ReadFile;
using ftptest::WriteFile;

namespace {

// Greets, then answers each command line with the next reply; then waits for the client to leave.
ScriptedServer::Script Answering(std::vector<std::string> replies, std::string greeting = "220 ready") {
    // The script keeps its own moved copies of the replies and greeting, so it does not depend on
    // the caller's vector. Any command beyond the last reply gets no answer and is taken up by the
    // final wait.
    return [replies = std::move(replies), greeting = std::move(greeting)](ScriptedSession& s) {
        s.Reply(greeting);
        for (const std::string& reply : replies)
            s.Answer(reply);
        s.Control().ReceiveAll(10000);
    };
}

// Opens a data listener in the session and builds a 227 reply naming namedHost and that listener's
// port, in the comma form that ParsePassiveReply reads back. The host can name an address other
// than the real one, while the port is always the live listener.
std::string PassiveReply(ScriptedSession& s, const std::string& namedHost = "127.0.0.1") {
    const int port = s.ListenForData();
    return "227 Entering Passive Mode (" + ScriptedSession::PassiveNumbers(namedHost, port) + ")";
}

// Each test gets a fresh client, options that are passive with a 5000 ms read timeout, and its own
// temporary directory for local files. The statuses vector records every status the client reports
// through OnStatus.
class FtpClientScriptedTest : public testing::Test {
protected:
    // SetHandlers is called here with the handlers as they stand, so a test must fill handlers
    // fields before calling ConnectTo. Host, Port and OnStatus are overwritten on each call, so a
    // test cannot set them through options or handlers.
    void ConnectTo(ScriptedServer& server) {
        options.Host = "127.0.0.1";
        options.Port = server.Port();
        handlers.OnStatus = [this](const void*, FtpStatus status, const std::string&) { statuses.push_back(status); };
        client.SetHandlers(handlers);
        // The second argument is the connect timeout in milliseconds. A client left from an
        // earlier loop round is connected anew each time.
        client.Connect(options, 5000);
    }

    // With a 5000 ms read timeout, a script that stops answering makes the client's call fail
    // within about five seconds rather than wait on.
    static FtpClient::Options ScriptedOptions() {
        FtpClient::Options options;
        options.Passive = true;
        options.ReadTimeout = 5000;
        return options;
    }

    // A linear search over everything recorded since the last clear. Tests that loop clear
    // statuses themselves.
    bool SawStatus(FtpStatus status) const {
        return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
    }

    FtpClient client;
    FtpClient::Options options = ScriptedOptions();
    FtpClient::Handlers handlers;
    std::vector<FtpStatus> statuses;
    // Made once per fixture instance, so every case in a looping test shares one directory. The
    // looping tests therefore build distinct file names per case.
    std::string local = testenv::MakeTempDir("scripted");
};

// Checks the exact command sequence each proxy type produces for user "u", password "p" and target
// host "target". It also covers the cases where the proxy credentials are empty.
TEST_F(FtpClientScriptedTest, ProxyLoginConversations) {
    struct Case {
        FtpProxyType type;
        std::string proxyUser;
        std::string proxyPassword;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {fpcmNone, "pu", "pp", {"USER u", "PASS p", "TYPE I"}},
        {fpcmUserSite, "pu", "pp", {"USER pu", "PASS pp", "USER u@target", "PASS p", "TYPE I"}},
        {fpcmUserSite, "", "", {"USER u@target", "PASS p", "TYPE I"}},
        {fpcmSite, "pu", "pp", {"USER pu", "PASS pp", "SITE target", "USER u", "PASS p", "TYPE I"}},
        {fpcmSite, "", "", {"SITE target", "USER u", "PASS p", "TYPE I"}},
        {fpcmOpen, "pu", "pp", {"USER pu", "PASS pp", "OPEN target", "USER u", "PASS p", "TYPE I"}},
        {fpcmUserPass, "pu", "pp", {"USER u@pu@target", "PASS p@pp", "TYPE I"}},
        {fpcmUserPass, "pu", "", {"USER u@pu@target", "PASS p", "TYPE I"}},
        {fpcmTransparent, "pu", "pp", {"USER pu", "PASS pp", "USER u", "PASS p", "TYPE I"}},
        {fpcmFireIdAtHost, "pu", "pp", {"USER pu@target", "PASS pp", "USER u", "PASS p", "TYPE I"}},
        {fpcmFireIdAtHost, "", "", {"USER u", "PASS p", "TYPE I"}},
        {fpcmUserSiteAccount, "pu", "pp", {"USER pu@target u", "PASS p", "ACCOUNT pp", "TYPE I"}},
        {fpcmUserSiteAccount, "", "pp", {"TYPE I"}},
    };
    // Each case gets its own server and its own client, so no login state carries over between
    // proxy types.
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "proxy type " << test.type << " user '" << test.proxyUser << "'");
        // Only the user-site-account type is answered with 332 after PASS. That reply is what asks
        // the client for an ACCOUNT command.
        const bool asksForAccount = test.type == fpcmUserSiteAccount;
        // Replies by the command's first word: USER gets 331, PASS gets 332 or 230, TYPE gets 200
        // and ends the script, and anything else gets 230. For example, fpcmSite with credentials
        // reads USER pu (331), PASS pp (230), SITE target (230), USER u (331), PASS p (230), then
        // TYPE I (200).
        ScriptedServer server([asksForAccount](ScriptedSession& s) {
            s.Reply("220 proxy ready");
            for (;;) {
                const std::string line = s.ReadLine();
                // For a line with no space, find returns npos and substr keeps the whole line as
                // the word.
                const std::string word = line.substr(0, line.find(' '));
                if (word == "USER")
                    s.Reply("331 password please");
                else if (word == "PASS" && asksForAccount)
                    s.Reply("332 account please");
                else if (word == "TYPE")
                    return s.Reply("200 type set");
                else
                    s.Reply("230 fine");
            }
        });
        FtpClient proxyClient;
        FtpClient::Options proxied;
        // With no proxy, the client must reach the scripted server directly. Otherwise "target"
        // and port 21 are never connected to; they only show up inside commands, while the
        // connection goes to the proxy host and port.
        proxied.Host = test.type == fpcmNone ? "127.0.0.1" : "target";
        proxied.Port = test.type == fpcmNone ? server.Port() : 21;
        proxied.Username = "u";
        proxied.Password = "p";
        // The aggregate order here is type, proxy host, proxy port, proxy user, proxy password.
        proxied.ProxySettings = {test.type, "127.0.0.1", server.Port(), test.proxyUser, test.proxyPassword};
        proxyClient.Connect(proxied, 5000);
        proxyClient.Login();
        proxyClient.Disconnect();
        // Finish yields the command lines the session read, in order, which must match the
        // expected conversation exactly.
        EXPECT_EQ(server.Finish(), test.expected);
    }
}

// For the HTTP-proxy type, Login must throw "Command not supported." before writing anything to
// the control connection.
TEST_F(FtpClientScriptedTest, UnsupportedProxySchemeSendsNothing) {
    ScriptedServer server(Answering({}));
    options.ProxySettings.ProxyType = fpcmHttpProxyWithFtp;
    ConnectTo(server);
    try {
        client.Login();
        FAIL() << "login went through";
    } catch (const FtpError& error) {
        EXPECT_STREQ(error.what(), "Command not supported.");
    }
    client.Disconnect();
    // An empty list means not even USER reached the server.
    EXPECT_TRUE(server.Finish().empty());
}

// Put together, the pieces read "220-Welcome", "   indented continuation", an empty line,
// "220-more" and "220 Ready". The client must join the split reads, drop the code prefixes, the
// leading spaces and the empty line, and end the reply only at "220 ".
TEST_F(FtpClientScriptedTest, MultiLineReplyArrivingInPiecesIsReadWhole) {
    ScriptedServer server([](ScriptedSession& s) {
        for (const char* piece : {"220-Wel", "come\r\n   indented", " continuation\r\n\r\n220", "-more\r\n22", "0 Ready\r\n"}) {
            // The 20 ms pause after each piece makes it likely that each piece comes to the client
            // in its own read, cut in the middle of a line and of a code.
            s.Send(piece);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        s.Control().ReceiveAll(10000);
    });
    ConnectTo(server);
    EXPECT_EQ(client.Greeting().NumericCode, 220);
    EXPECT_EQ(client.Greeting().Text,
              (std::vector<std::string>{"Welcome", "indented continuation", "more", "Ready"}));
}

// Only a 2xx final reply makes a transfer a success; a broken one keeps what the user had.
TEST_F(FtpClientScriptedTest, TransferSucceedsOnlyOnA2xxFinalReply) {
    // A case gives the direction, whether a download replaces a file that already exists locally,
    // the replies sent after the data, and whether the call must succeed.
    struct Case {
        bool upload;
        bool replacing;  // a download over an existing file
        std::vector<std::string> finalReplies;
        bool succeeds;
    };
    // With two final replies, the first one decides. For example, "426 cut" followed by "226
    // closed" is still a failure with code 426, and "450 busy" followed by "225 open" fails with
    // 450.
    const Case cases[] = {
        {false, false, {"226 done"}, true},       {false, true, {"226 done"}, true},
        {false, false, {"426 cut"}, false},       {false, true, {"426 cut"}, false},
        {false, false, {"450 busy"}, false},      {false, false, {"451 local error"}, false},
        {false, true, {"550 gone"}, false},       {true, false, {"226 done"}, true},
        {true, false, {"426 cut"}, false},        {true, false, {"426 cut", "226 closed"}, false},
        {true, false, {"450 busy", "225 open"}, false}, {true, false, {"552 quota"}, false},
    };
    const std::string payload(1000, 'p');
    for (const Case& test : cases) {
        SCOPED_TRACE(test.finalReplies.front() + (test.upload ? " upload" : test.replacing ? " overwrite" : " download"));
        // The script captures test and payload by reference. Both outlive the server, which is
        // destroyed at the end of each loop round.
        ScriptedServer server([&](ScriptedSession& s) {
            s.Reply("220 ready");
            s.ReadLine();
            s.Reply(PassiveReply(s));
            s.ReadLine();
            // For an upload, the server accepts the data connection before sending 150, then reads
            // until the client closes it. For a download, it sends 150 first, then sends the 1000
            // bytes and closes the data connection when data goes out of scope.
            if (test.upload) {
                ScriptedConnection data = s.AcceptData();
                s.Reply("150 go");
                data.ReceiveAll();
            } else {
                s.Reply("150 go");
                ScriptedConnection data = s.AcceptData();
                data.Send(payload);  // of a file the listing gave as 200000 bytes
            }
            // All final replies are sent back to back before the NOOP is answered. The NOOP at the
            // end of the case then only gets 200 if the client consumed every one of them as part
            // of the transfer.
            for (const std::string& reply : test.finalReplies)
                s.Reply(reply);
            s.Answer("200 noop");
            s.Control().ReceiveAll(10000);
        });
        // The fixture lives for the whole loop, so statuses from the previous case must be
        // cleared. The client itself is reused and reconnected.
        statuses.clear();
        ConnectTo(server);
        // For example, a broken overwrite with "426 cut" writes to ending-426-old and a plain
        // broken download to ending-426. Neither case can see the other's file.
        const std::string target = local + "/ending-" + test.finalReplies.front().substr(0, 3) +
                                   (test.replacing ? "-old" : "");
        if (test.replacing)
            WriteFile(target, "old");
        const auto start = std::chrono::steady_clock::now();
        try {
            if (test.upload) {
                std::istringstream source(payload);
                client.Put(source, "name", false);
            } else {
                // The third argument true allows overwriting an existing local file. With false,
                // the call fails before anything is sent, as a later test shows.
                client.Get("name", target, true, false);
            }
            EXPECT_TRUE(test.succeeds) << "reported as done";
        } catch (const FtpReplyError& error) {
            EXPECT_FALSE(test.succeeds) << error.what();
            EXPECT_EQ(error.NumericCode, std::stoi(test.finalReplies.front()));
            EXPECT_NE(std::string(error.what()).find(test.finalReplies.front().substr(4)), std::string::npos)
                << error.what();
        }
        // No wait for a second reply the server never sends.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        if (!test.upload) {
            // For example, "426 cut" over an existing file leaves "old", while "426 cut" to a new
            // name leaves the 1000 payload bytes. A successful overwrite replaces "old" with the
            // payload.
            EXPECT_EQ(ReadFile(target), test.replacing && !test.succeeds ? "old" : payload)
                << "a broken overwrite keeps the old file, a broken new one stays as a partial to resume";
        }
        // TransferAborted must be reported exactly when the case fails, while TransferComplete is
        // expected in every case, failed or not.
        EXPECT_EQ(SawStatus(FtpStatus::TransferAborted), !test.succeeds);
        EXPECT_TRUE(SawStatus(FtpStatus::TransferComplete));
        EXPECT_EQ(client.SendCommand("NOOP"), 200) << "every reply of the transfer was read";
        client.Disconnect();
        // An empty Failure string is taken as the script having run to its end without error.
        EXPECT_EQ(server.Failure(), "");
    }
}

// After the 226, the client asks SIZE, because it received 1000 bytes of a file it was told is
// 200000 bytes. The SIZE reply decides whether the download stands or fails.
TEST_F(FtpClientScriptedTest, BinaryFileOfAnotherSizeThanTheServerGivesFails) {
    struct Case {
        std::string sizeReply;  // to SIZE, asked because 1000 bytes came of a file listed as 200000
        bool succeeds;
    };
    const Case cases[] = {
        {"213 200000", false},
        {"213 1000", true},              // the listing counted something else, blocks perhaps
        {"500 SIZE not understood", true},  // nothing better than the listing: the 226 stands
    };
    const std::string payload(1000, 'p');
    for (const Case& test : cases) {
        SCOPED_TRACE(test.sizeReply);
        ScriptedServer server([&](ScriptedSession& s) {
            s.Reply("220 ready");
            s.ReadLine();
            s.Reply(PassiveReply(s));
            s.ReadLine();
            s.Reply("150 go");
            s.AcceptData().Send(payload);
            s.Reply("226 done");
            // Answer reads the SIZE command and gives this case's reply. The server then waits for
            // the client to leave.
            s.Answer(test.sizeReply);
            s.Control().ReceiveAll(10000);
        });
        ConnectTo(server);
        const std::string target = local + "/sized-" + test.sizeReply.substr(0, 3);
        // The target exists with "old" in every case, so the outcome shows whether the short file
        // replaced it.
        WriteFile(target, "old");
        try {
            // The fifth argument, 200000, is the size the client expects to receive.
            client.Get("name", target, true, false, 200000);
            EXPECT_TRUE(test.succeeds) << "reported as done";
        } catch (const FtpError& error) {
            EXPECT_FALSE(test.succeeds) << error.what();
            // On failure, the message must mention the expected size, 200000.
            EXPECT_NE(std::string(error.what()).find("200000"), std::string::npos) << error.what();
        }
        EXPECT_EQ(ReadFile(target), test.succeeds ? payload : "old") << "a short file never replaces the old one";
        client.Disconnect();
        EXPECT_EQ(server.Failure(), "");
    }
}

TEST_F(FtpClientScriptedTest, PassiveDataGoesToTheControlPeerWhateverTheReplyNames) {
    ScriptedServer server([](ScriptedSession& s) {
        s.Reply("220 ready");
        s.ReadLine();
        // No parentheses, and an address where nothing listens.
        const int port = s.ListenForData();
        s.Reply("227 Entering Passive Mode " + ScriptedSession::PassiveNumbers("127.0.0.3", port));
        s.ReadLine();
        s.Reply("150 go");
        s.AcceptData().Send("from the control peer");
        s.Reply("226 done");
        s.Control().ReceiveAll(10000);
    });
    ConnectTo(server);
    client.Get("name", local + "/peer", true, false);
    EXPECT_EQ(ReadFile(local + "/peer"), "from the control peer");
}

// ParsePassiveReply returns a host and port pair, with port -1 when the text is malformed. The
// host is checked only for a valid port. For example, (127,0,0,1,200,7) gives port 200*256+7 =
// 51207, and a trailing period is allowed.
TEST(FtpPassiveReply, ParsesBothFormsAndRejectsMalformedOnes) {
    struct Case {
        std::string line;
        std::string host;
        int port;
    };
    // The rejected forms are only three numbers, letters, a byte above 255, parentheses in reverse
    // order, and empty text.
    const Case cases[] = {
        {"Entering Passive Mode (10,0,0,1,4,1)", "10.0.0.1", 1025},
        {"Entering Passive Mode 10,0,0,1,4,1", "10.0.0.1", 1025},
        {"Entering Passive Mode (127,0,0,1,200,7).", "127.0.0.1", 51207},
        {"Entering Passive Mode (1,2,3)", "", -1},
        {"Entering Passive Mode (a,b,c,d,e,f)", "", -1},
        {"Entering Passive Mode (300,0,0,1,4,1)", "", -1},
        {"Entering Passive Mode )1,2,3,4,5,6(", "", -1},
        {"", "", -1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.line);
        const auto [host, port] = ParsePassiveReply(test.line);
        EXPECT_EQ(port, test.port);
        if (test.port > 0) {
            EXPECT_EQ(host, test.host);
        }
    }
}

// ParseExtendedPassiveReply returns only a port, or -1. Any delimiter character is allowed, as "!"
// shows, and letter case does not matter. Ports 0 and 70000 are refused, as are a missing
// delimiter, a filled address field and missing parentheses.
TEST(FtpPassiveReply, ExtendedRepliesGiveThePortOrNone) {
    const std::pair<std::string, int> cases[] = {
        {"Entering Extended Passive Mode (|||6446|)", 6446},
        {"Entering extended passive mode (!!!65535!).", 65535},
        {"Entering Extended Passive Mode (|||0|)", -1},
        {"Entering Extended Passive Mode (|||70000|)", -1},
        {"Entering Extended Passive Mode (||6446|)", -1},
        {"Entering Extended Passive Mode (|1|::1|6446|)", -1},
        {"Entering Extended Passive Mode |||6446|", -1},
        {"", -1},
    };
    for (const auto& [line, port] : cases)
        EXPECT_EQ(ParseExtendedPassiveReply(line), port) << line;
}

// A malformed 227 during a listing must throw FtpReplyError and leave no half-built data channel
// behind.
TEST_F(FtpClientScriptedTest, MalformedPassiveReplyIsAReplyError) {
    ScriptedServer server(Answering({"227 Entering Passive Mode (1,2,3)"}));
    ConnectTo(server);
    EXPECT_THROW(client.List(nullptr, "", true), FtpReplyError);
    EXPECT_FALSE(client.HasDataChannel());
}

// "250 " plus 16380 characters makes a 16384-character line, which is accepted, while 16385
// characters fail. A reply with 10001 continuation lines fails, and so does one with 20000 bare
// line feeds, even though each of those lines is short.
TEST_F(FtpClientScriptedTest, OverlongLinesAndRepliesFail) {
    struct Case {
        std::string reply;
        bool fails;
    };
    std::string manyLines = "250-start\r\n";
    for (int i = 0; i < 10001; ++i)
        manyLines += "line\r\n";
    manyLines += "250 end";
    const Case cases[] = {
        {"250 " + std::string(16380, 'a'), false},
        {"250 " + std::string(16381, 'a'), true},
        {"250 " + std::string(100000, 'a'), true},
        {manyLines, true},
        {"250-start\r\n" + std::string(20000, '\n') + "250 end", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.reply.size());
        ScriptedServer server(Answering({test.reply}));
        ConnectTo(server);
        // On failure, the client must drop the connection, and its next SendCommand is never
        // reached. Disconnect afterwards must still be callable on a client that is no longer
        // connected.
        if (test.fails) {
            try {
                client.SendCommand("NOOP");
                ADD_FAILURE() << "accepted";
            } catch (const LineTooLongError& error) {
                EXPECT_STREQ(error.what(), "Max line length exceeded.");
            }
            EXPECT_FALSE(client.Connected()) << "the rest of the line must not answer later commands";
        } else {
            EXPECT_EQ(client.SendCommand("NOOP"), 250);
        }
        client.Disconnect();
    }
}

// A reply that comes after its time would answer the next command: the connection goes instead.
TEST_F(FtpClientScriptedTest, StalledServerGivesReadTimeoutAndLosesTheConnection) {
    for (const bool transfer : {false, true}) {
        SCOPED_TRACE(transfer ? "stalled data" : "unanswered command");
        ScriptedServer server([transfer](ScriptedSession& s) {
            s.Reply("220 ready");
            if (!transfer) {
                // The server waits 800 ms before answering PWD, twice the 400 ms read timeout set
                // after connecting.
                s.ReadLine();  // PWD, answered too late
                std::this_thread::sleep_for(std::chrono::milliseconds(800));
                s.Reply("257 \"/late\"");
            } else {
                s.ReadLine();
                s.Reply(PassiveReply(s));
                s.ReadLine();
                s.Reply("150 go");
                // Only "first bytes" is sent, with no 226. The data connection stays open while
                // the script waits on the control connection, so the client's read on the data
                // connection is what times out.
                ScriptedConnection data = s.AcceptData();
                data.Send("first bytes");
                s.Control().ReceiveAll(10000);
                return;
            }
            s.Control().ReceiveAll(10000);
        });
        ConnectTo(server);
        // Set after Connect, so it replaces the fixture's 5000 ms for everything that follows.
        client.SetReadTimeout(400);
        const auto start = std::chrono::steady_clock::now();
        try {
            if (transfer)
                client.Get("name", local + "/stalled", true, false);
            else
                client.RetrieveCurrentDir();
            FAIL() << "answered";
        } catch (const ReadTimeoutError& error) {
            EXPECT_STREQ(error.what(), "Read Timeout");
        }
        // Both stalls must end well within three seconds, not at any longer default.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        EXPECT_FALSE(client.Connected());
        EXPECT_FALSE(client.HasDataChannel());
        if (transfer) {
            // The bytes received before the stall are kept on disk rather than removed.
            EXPECT_EQ(ReadFile(local + "/stalled"), "first bytes");
        }
        // Later commands throw NotConnectedError instead of reading the late 257 as their answer.
        EXPECT_THROW(client.RetrieveCurrentDir(), NotConnectedError);
        // Waits for the script to end before the next round builds a new server.
        server.Finish();
    }
}

// The server sends 100000 bytes, reads a little, then resets the data connection. The client must
// report a SocketError whose text contains the code 10054, drop the data channel, and still report
// TransferComplete.
TEST_F(FtpClientScriptedTest, ResetInTheMiddleOfATransferIsASocketError) {
    ScriptedServer server([](ScriptedSession& s) {
        s.Reply("220 ready");
        s.ReadLine();
        s.Reply(PassiveReply(s));
        s.ReadLine();
        s.Reply("150 go");
        ScriptedConnection data = s.AcceptData();
        data.Send(std::string(100000, 'x'));
        data.ReceiveSome(200);
        data.Reset();
        s.Control().ReceiveAll(10000);
    });
    options.RecvBufferSize = 1000000;  // the block never fills, so the reset meets a waiting read
    ConnectTo(server);
    try {
        client.Get("name", local + "/reset", true, false);
        FAIL() << "no error";
    } catch (const SocketError& error) {
        EXPECT_NE(std::string(error.what()).find("10054"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(client.HasDataChannel());
    EXPECT_TRUE(SawStatus(FtpStatus::TransferComplete));
}

TEST_F(FtpClientScriptedTest, ActiveModeAcceptsOnlyTheControlPeer) {
    ScriptedServer server([](ScriptedSession& s) {
        s.Reply("220 ready");
        // substr(5) drops "PORT " and keeps the comma list of the client's listening address,
        // which ConnectFrom uses as given.
        const std::string port = s.ReadLine().substr(5);
        s.Reply("200 ok");
        s.ReadLine();
        s.Reply("150 go");
        ScriptedConnection foreign = ScriptedSession::ConnectFrom("127.0.0.2", port);
        foreign.Send("FOREIGN");
        ScriptedConnection real = ScriptedSession::ConnectFrom("127.0.0.1", port);
        real.Send("real data");
        real.Close();
        s.Reply("226 done");
        s.Control().ReceiveAll(10000);
    });
    options.Passive = false;
    ConnectTo(server);
    client.Get("name", local + "/active", true, false);
    EXPECT_EQ(ReadFile(local + "/active"), "real data");
    client.Disconnect();
    EXPECT_EQ(server.Failure(), "");
}

// In the time-out round, a 1500 ms read timeout ends the wait for the data connection with
// ReadTimeoutError. In the abort round, the read timeout is 60000 ms, so only the policy's Abort
// can end the wait within ten seconds, and the client then reports the server's 425.
TEST_F(FtpClientScriptedTest, ActiveModeWaitEndsByTimeoutOrAbort) {
    for (const bool abort : {false, true}) {
        SCOPED_TRACE(abort ? "abort" : "time-out");
        ScriptedServer server([](ScriptedSession& s) {
            s.Reply("220 ready");
            const std::string port = s.ReadLine().substr(5);
            s.Reply("200 ok");
            s.ReadLine();
            s.Reply("150 go");
            // Wait until the client gives up listening, then say the connection failed.
            for (int attempt = 0; attempt < 500; ++attempt) {
                try {
                    ScriptedSession::ConnectFrom("127.0.0.2", port);
                } catch (const std::exception&) {
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            s.Reply("425 Can't open data connection.");
            s.Control().ReceiveAll(10000);
        });
        options.Passive = false;
        options.ReadTimeout = abort ? 60000 : 1500;
        ConnectTo(server);
        // The policy runs during the client's waits. It aborts only once the 150 has been read, so
        // the transfer has started.
        client.SetWaitPolicy([this, abort] {
            if (abort && client.LastReply().NumericCode == 150)
                client.Abort();
        });
        const auto start = std::chrono::steady_clock::now();
        if (abort) {
            try {
                client.Get("name", local + "/never", true, false);
                ADD_FAILURE() << "no error";
            } catch (const FtpReplyError& error) {
                EXPECT_EQ(error.NumericCode, 425);
            }
        } else {
            EXPECT_THROW(client.Get("name", local + "/never", true, false), ReadTimeoutError);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_FALSE(client.HasDataChannel());
        client.Disconnect();
        // Cleared so the lambda, which refers to this round's abort flag, does not stay on the
        // client for the next round.
        client.SetWaitPolicy({});
    }
}

// A wait calls the policy of the client it belongs to and no other's.
TEST_F(FtpClientScriptedTest, SocketWaitsCallTheirOwnClientsPolicy) {
    // The 300 ms delay before the 257 makes the client wait, so its policy gets called.
    ScriptedServer server([](ScriptedSession& s) {
        s.Reply("220 ready");
        s.ReadLine();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        s.Reply("257 \"/\"");
        s.Control().ReceiveAll(10000);
    });
    int ours = 0;
    int others = 0;
    // other never connects. Its counter must stay at zero while the fixture's client waits.
    FtpClient other;
    other.SetWaitPolicy([&others] { ++others; });
    client.SetWaitPolicy([&ours] { ++ours; });
    ConnectTo(server);
    EXPECT_EQ(client.RetrieveCurrentDir(), "/");
    EXPECT_GT(ours, 0);
    EXPECT_EQ(others, 0);
    client.Disconnect();
}

// Each 227 names a port on which no data connection gets through, so the client's connect can only
// end by a timeout or an abort. With a connect timeout of 0, the 1000 ms read timeout must still
// bound the connect, and it too gives ConnectTimeoutError.
TEST_F(FtpClientScriptedTest, PassiveConnectToASilentPortEndsByTimeoutOrAbort) {
    struct Case {
        const char* name;
        int connectTimeoutMs;
        int readTimeoutMs;
        bool abort;
    };
    const Case cases[] = {
        {"connect time-out", 1000, 60000, false},
        {"read time-out without a connect time-out", 0, 1000, false},
        {"abort", 0, 60000, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SilentPort silent;
        ScriptedServer server([port = silent.Port()](ScriptedSession& s) {
            s.Reply("220 ready");
            s.ReadLine();
            s.Reply("227 Entering Passive Mode (" + ScriptedSession::PassiveNumbers("127.0.0.1", port) + ")");
            s.Control().ReceiveAll(10000);
        });
        // ConnectTo is not used here because each case needs its own read timeout and connect
        // timeout. As a result, OnStatus is not installed in this test.
        options.Host = "127.0.0.1";
        options.Port = server.Port();
        options.ReadTimeout = test.readTimeoutMs;
        client.Connect(options, test.connectTimeoutMs);
        const auto start = std::chrono::steady_clock::now();
        // In the abort case, Abort is called from the first wait that falls more than 300 ms after
        // start. The List must then fail with SocketError code 10053.
        client.SetWaitPolicy([this, &test, start] {
            if (test.abort && std::chrono::steady_clock::now() - start > std::chrono::milliseconds(300))
                client.Abort();
        });
        try {
            client.List(nullptr, "", true);
            ADD_FAILURE() << "listed";
        } catch (const ConnectTimeoutError&) {
            EXPECT_FALSE(test.abort);
        } catch (const SocketError& error) {
            EXPECT_TRUE(test.abort);
            EXPECT_EQ(error.ErrorCode, 10053) << error.what();
        }
        // Ten seconds is far below the 60000 ms read timeout of the two cases that end some other
        // way.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_FALSE(client.HasDataChannel());
        client.Disconnect();
        client.SetWaitPolicy({});
    }
}

// The server accepts the data connection but never reads it. The 32 MiB source (32 << 20 bytes)
// then fills the connection's buffers, so the client's sending stalls until the 1000 ms read
// timeout ends it with code 10060.
TEST_F(FtpClientScriptedTest, UploadToAServerThatStopsReadingEndsByTheReadTimeout) {
    ScriptedServer server([](ScriptedSession& s) {
        s.Reply("220 ready");
        s.ReadLine();
        s.Reply(PassiveReply(s));
        s.ReadLine();
        ScriptedConnection data = s.AcceptData();
        s.Reply("150 go");
        s.Control().ReceiveAll(20000);  // the data connection is never read
    });
    options.ReadTimeout = 1000;
    ConnectTo(server);
    std::istringstream source(std::string(32 << 20, 'x'));
    const auto start = std::chrono::steady_clock::now();
    try {
        client.Put(source, "big.bin", false);
        ADD_FAILURE() << "uploaded";
    } catch (const SocketError& error) {
        EXPECT_EQ(error.ErrorCode, 10060) << error.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_FALSE(client.HasDataChannel());
    client.Disconnect();
}

TEST_F(FtpClientScriptedTest, ServerClosingTheControlConnectionIsNoticed) {
    // The script ends after reading one command, and the control connection closes with it.
    ScriptedServer server([](ScriptedSession& s) {
        s.Reply("220 ready");
        s.ReadLine();
    });
    int disconnects = 0;
    // Set before ConnectTo, so SetHandlers passes it to the client.
    handlers.OnDisconnected = [&disconnects](const void*) { ++disconnects; };
    ConnectTo(server);
    EXPECT_FALSE(client.ClosedByPeer());
    try {
        client.RetrieveCurrentDir();
        FAIL() << "answered";
    } catch (const ConnectionClosedError& error) {
        // After the peer closes, the client must mark the connection as closed by the peer, drop
        // it, call OnDisconnected exactly once and report Disconnected. Every later command then
        // throws NotConnectedError.
        EXPECT_STREQ(error.what(), "Connection Closed Gracefully.");
    }
    EXPECT_TRUE(client.ClosedByPeer());
    EXPECT_FALSE(client.Connected());
    EXPECT_EQ(disconnects, 1);
    EXPECT_TRUE(SawStatus(FtpStatus::Disconnected));
    EXPECT_THROW(client.RetrieveCurrentDir(), NotConnectedError);
}

// A server that drops the control connection in the middle of a transfer has ended the transfer.
TEST_F(FtpClientScriptedTest, ControlConnectionClosedDuringATransferIsNoticedAtOnce) {
    // The read timeout is 10000 ms, yet both directions must end within 1500 ms. The client must
    // therefore notice the closed control connection while the transfer is running, not only at
    // the next read timeout.
    for (const bool upload : {true, false}) {
        SCOPED_TRACE(upload ? "upload" : "download");
        ScriptedServer server([upload](ScriptedSession& s) {
            s.Reply("220 ready");
            s.ReadLine();
            s.Reply(PassiveReply(s));
            s.ReadLine();
            ScriptedConnection data = s.AcceptData();
            s.Reply("150 go");
            if (!upload)
                data.Send("first bytes");
            s.Control().Close();
            data.ReceiveAll(10000);  // the data connection stays open, and nothing more is read from it
        });
        options.ReadTimeout = 10000;
        ConnectTo(server);
        // Used only by the upload round. 32 MiB is more than the server, which never reads, lets
        // through.
        std::istringstream source(std::string(32 << 20, 'x'));
        const auto start = std::chrono::steady_clock::now();
        if (upload)
            EXPECT_THROW(client.Put(source, "big.bin", false), ConnectionClosedError);
        else
            EXPECT_THROW(client.Get("name", local + "/cut-off", true, false), ConnectionClosedError);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
        EXPECT_FALSE(client.Connected());
        EXPECT_FALSE(client.HasDataChannel());
        server.Finish();
    }
}

TEST_F(FtpClientScriptedTest, AliveCheckNoticesAServerThatLeft) {
    // The server greets and its script ends, which closes the control connection.
    ScriptedServer server([](ScriptedSession& s) { s.Reply("220 ready"); });
    int disconnects = 0;
    handlers.OnDisconnected = [&disconnects](const void*) { ++disconnects; };
    ConnectTo(server);
    server.Finish();
    bool connected = true;
    // Connected() is polled up to 100 times, 20 ms apart, which is about two seconds. It must turn
    // false by itself, with no command sent.
    for (int attempt = 0; attempt < 100 && connected; ++attempt) {
        connected = client.Connected();
        if (connected)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(connected);
    EXPECT_TRUE(client.ClosedByPeer());
    // Exactly one disconnect callback, however many times Connected() was asked.
    EXPECT_EQ(disconnects, 1);
}

TEST_F(FtpClientScriptedTest, LateReplyIsDiscardedBeforeTheNextCommand) {
    ScriptedServer server([](ScriptedSession& s) {
        s.Reply("220 ready");
        s.ReadLine();
        // Both replies go out in one write. The 226 is left waiting after SendCommand takes the
        // 200 it allows.
        s.Send("200 ok\r\n226 late reply of something earlier\r\n");
        s.Answer("257 \"/here\"");
        s.Control().ReceiveAll(10000);
    });
    ConnectTo(server);
    EXPECT_EQ(client.SendCommand("NOOP", {200}), 200);
    // Drops the waiting 226. Without this, PWD would read the 226 instead of the 257 "/here".
    client.DiscardPendingReplies();
    EXPECT_EQ(client.RetrieveCurrentDir(), "/here");
}

// The first CanResume sends REST 1 and REST 0, both answered 350, and the second sends nothing.
// Size gives -1 for a 550 reply, for 3000000000, and for "-5x". PWD gives the quoted text, an
// empty string when there are no quotes, and everything after an opening quote that is never
// closed.
TEST_F(FtpClientScriptedTest, CommandResultsFromReplies) {
    ScriptedServer server(Answering({"350 ok", "350 ok", "213 1048576", "550 no such file", "213 3000000000",
                                     "213 -5x", "257 \"/some dir\" is current", "257 no quotes here",
                                     "257 \"unterminated"}));
    ConnectTo(server);
    EXPECT_TRUE(client.CanResume());
    EXPECT_TRUE(client.CanResume());  // asked once per object
    EXPECT_EQ(client.Size("a"), 1048576);
    EXPECT_EQ(client.Size("b"), -1);
    EXPECT_EQ(client.Size("c"), -1);
    EXPECT_EQ(client.Size("d"), -1);
    EXPECT_EQ(client.RetrieveCurrentDir(), "/some dir");
    EXPECT_EQ(client.RetrieveCurrentDir(), "");
    EXPECT_EQ(client.RetrieveCurrentDir(), "unterminated");
    client.Disconnect();
    EXPECT_EQ(server.Finish(), (std::vector<std::string>{"REST 1", "REST 0", "SIZE a", "SIZE b", "SIZE c",
                                                         "SIZE d", "PWD", "PWD", "PWD"}));
}

// Inside the quotes, a doubled quote stands for one quote, and the first single quote ends the
// folder. For example, "/pub/say ""hi""" gives /pub/say "hi". In "/x"", the doubled pair ends the
// text, which gives /x". In "/end" "other", only /end is taken.
TEST_F(FtpClientScriptedTest, CurrentFolderUndoublesQuotes) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"257 \"\"\"\"", "\""},
        {"257 \"/pub/say \"\"hi\"\"\"", "/pub/say \"hi\""},
        {"257 \"/a\"\"b\" is current directory", "/a\"b"},
        {"257 \"\"", ""},
        {"257 \"/x\"\"", "/x\""},
        {"257 \"/end\" \"other\"", "/end"},
    };
    std::vector<std::string> replies;
    for (const auto& [reply, folder] : cases)
        replies.push_back(reply);
    ScriptedServer server(Answering(replies));
    ConnectTo(server);
    for (const auto& [reply, folder] : cases)
        EXPECT_EQ(client.RetrieveCurrentDir(), folder) << reply;
}

// With overwrite false and the file already present, Get must throw before any command goes out.
// The local file keeps "keep".
TEST_F(FtpClientScriptedTest, ExistingLocalFileFailsBeforeAnythingIsSent) {
    ScriptedServer server(Answering({}));
    ConnectTo(server);
    WriteFile(local + "/exists", "keep");
    try {
        client.Get("exists", local + "/exists", false, false);
        FAIL() << "no error";
    } catch (const FileExistsError& error) {
        EXPECT_STREQ(error.what(), "Destination file already exists.");
    }
    client.Disconnect();
    EXPECT_TRUE(server.Finish().empty());
    EXPECT_EQ(ReadFile(local + "/exists"), "keep");
}

TEST_F(FtpClientScriptedTest, RefusedTransferTypeIsNotTakenAsSet) {
    ScriptedServer server(Answering({"504 not now", "200 ascii"}));
    ConnectTo(server);
    const FtpTransferType before = client.TransferType();
    EXPECT_THROW(client.SetTransferType(ftASCII), FtpReplyError);
    EXPECT_EQ(client.TransferType(), before);
    client.SetTransferType(ftASCII);  // asked again, since the server never agreed
    EXPECT_EQ(client.TransferType(), ftASCII);
    client.Disconnect();
    EXPECT_EQ(server.Finish(), (std::vector<std::string>{"TYPE A", "TYPE A"}));
}

TEST_F(FtpClientScriptedTest, TransferTypeChangeDuringATransferIsIgnored) {
    ScriptedServer server([](ScriptedSession& s) {
        s.Reply("220 ready");
        s.ReadLine();
        s.Reply(PassiveReply(s));
        s.ReadLine();
        s.Reply("150 go");
        s.AcceptData().Send("data");
        s.Reply("226 done");
        s.Control().ReceiveAll(10000);
    });
    // OnWork runs while the data is being read. The switch to ASCII requested there must send no
    // TYPE command and leave the type binary.
    handlers.OnWork = [this](const void*, WorkMode, std::int64_t) { client.SetTransferType(ftASCII); };
    ConnectTo(server);
    client.Get("name", local + "/typed", true, false);
    EXPECT_EQ(client.TransferType(), ftBinary);
    client.Disconnect();
    EXPECT_EQ(server.Finish(), (std::vector<std::string>{"PASV", "RETR name"}));
}

TEST_F(FtpClientScriptedTest, ListingIsDetectedCorrectedAndParsedOncePerList) {
    // The first listing has a Unix-style line and a line the parser does not take, with CRLF
    // endings. The second is one DOS-style line with a bare LF ending.
    const std::vector<std::string> listings = {"d-odd-mode 1 a b 0 Jan 1 2000 first\r\nweird\r\n",
                                               "01-12-07  10:30AM       <DIR>          Docs\n"};
    ScriptedServer server([&listings](ScriptedSession& s) {
        s.Reply("220 ready");
        for (const std::string& listing : listings) {
            s.ReadLine();
            s.Reply(PassiveReply(s));
            s.ReadLine();
            s.Reply("150 here it comes");
            s.AcceptData().Send(listing);
            s.Reply("226 done");
        }
        s.Control().ReceiveAll(10000);
    });
    std::vector<std::string> checked;
    // Records each first line it is shown and lets CheckListFormat choose the format. The count
    // afterwards shows it is called once for the first List.
    handlers.OnCheckListFormat = [&checked](const void*, const std::string& firstLine, ListingFormat& format) {
        checked.push_back(firstLine);
        CheckListFormat(firstLine, format);
    };
    ConnectTo(server);
    std::vector<std::string> raw;
    // The trailing spaces in "-la   " must not reach the server, which reads "LIST -la", and an
    // empty argument gives a plain "LIST". The raw lines come back without their line ends.
    client.List(&raw, "-la   ", true);
    EXPECT_EQ(raw, (std::vector<std::string>{"d-odd-mode 1 a b 0 Jan 1 2000 first", "weird"}));
    ASSERT_EQ(client.DirectoryListing().Count(), 1);
    EXPECT_EQ(client.DirectoryListing().ListFormat, ListingFormat::UnixFormat);
    // DirectoryListing returns something the test can edit in place. Reading it again shows the
    // edit, so the listing is parsed once per List, not on each access.
    client.DirectoryListing()[0].Name = "kept";
    EXPECT_EQ(client.DirectoryListing()[0].Name, "kept");
    EXPECT_EQ(checked.size(), 1u);

    // Passing nullptr asks for no raw lines. The listing is still parsed, now in DOS format.
    client.List(nullptr, "", true);
    ASSERT_EQ(client.DirectoryListing().Count(), 1);
    EXPECT_EQ(client.DirectoryListing()[0].Name, "Docs");
    EXPECT_EQ(client.DirectoryListing().ListFormat, ListingFormat::DosFormat);
    client.Disconnect();
    EXPECT_EQ(server.Finish(), (std::vector<std::string>{"PASV", "LIST -la", "PASV", "LIST"}));
}

TEST_F(FtpClientScriptedTest, LogInterceptSeesBothDirectionsAndStatus) {
    ScriptedServer server(Answering({"331 more", "230 in", "200 binary"}));
    std::string received;
    std::string sent;
    std::vector<std::string> status;
    handlers.LogIntercept.Received = [&received](const std::string& data) { received += data; };
    handlers.LogIntercept.Sent = [&sent](const std::string& data) { sent += data; };
    handlers.LogIntercept.Status = [&status](const std::string& text) { status.push_back(text); };
    options.Username = "someone";
    options.Password = "pw";
    ConnectTo(server);
    client.Login();
    client.Disconnect();
    // Received and Sent get the raw text of each direction with its CRLF endings, the password
    // included. Status gets the connection progress messages in order.
    EXPECT_EQ(received, "220 ready\r\n331 more\r\n230 in\r\n200 binary\r\n");
    EXPECT_EQ(sent, "USER someone\r\nPASS pw\r\nTYPE I\r\n");
    EXPECT_EQ(status, (std::vector<std::string>{"Resolving hostname 127.0.0.1.", "Connecting to 127.0.0.1.",
                                                "Connected.", "Disconnecting.", "Disconnected."}));
}

TEST_F(FtpClientScriptedTest, RandomRepliesNeverCrashOrHang) {
    // A fixed seed makes every run send the same 40 rounds of noise.
    std::mt19937 generator(20240601);
    for (int round = 0; round < 40; ++round) {
        // Each round sends between 0 and 2999 bytes.
        std::string noise(generator() % 3000, '\0');
        for (char& byte : noise)
            byte = static_cast<char>(generator() % 4 == 0 ? "\r\n- 2"[generator() % 5] : generator() & 0xff);
        ScriptedServer server([&noise](ScriptedSession& s) { s.Send(noise); });
        FtpClient fuzzed;
        FtpClient::Options noisy;
        noisy.Host = "127.0.0.1";
        noisy.Port = server.Port();
        // A 300 ms read timeout keeps each round short once the noise runs out without forming a
        // whole reply.
        noisy.ReadTimeout = 300;
        try {
            fuzzed.Connect(noisy, 2000);
            fuzzed.SendCommand("PWD");
        } catch (const FtpError&) {
        }
        server.Finish();
    }
}

}  // namespace

// Local text has LF line ends, the wire CRLF; a lone CR is data. The long cases put a line end
// across the boundary of the client's 1 MiB blocks.
TEST_F(FtpClientScriptedTest, AsciiTransfersTurnLocalLfIntoWireCrLfAndBack) {
    // The block is 1 MiB minus one byte. With "\n" after it, the LF is the last byte of the first
    // local block, and on the wire the CR at offset 1048575 and the LF at 1048576 fall on either
    // side of the boundary. With "x\n", the LF is the first byte of the second block.
    const std::string block(1024 * 1024 - 1, 'x');
    const struct {
        std::string local, wire;
    } cases[] = {
        {"one\ntwo\n", "one\r\ntwo\r\n"},
        {"\n\nend", "\r\n\r\nend"},
        {"lone\rcr\r", "lone\rcr\r"},
        {"", ""},
        {block + "\n", block + "\r\n"},
        {block + "x\n", block + "x\r\n"},
    };
    for (const auto& test : cases) {
        std::string wire;
        // The script writes the received upload into wire, which the test reads after Finish.
        ScriptedServer server([&](ScriptedSession& s) {
            s.Reply("220 ready");
            // Answers the TYPE A sent by SetTransferType after connecting, then the PASV before
            // the upload.
            s.Answer("200 type set");
            s.Answer(PassiveReply(s));
            s.ReadLine();
            ScriptedConnection upload = s.AcceptData();
            s.Reply("150 go");
            // ReceiveAll reads until the client closes the data connection, so wire holds the
            // whole upload as sent.
            wire = upload.ReceiveAll();
            upload.Close();
            s.Reply("226 stored");
            s.Answer(PassiveReply(s));
            s.ReadLine();
            s.Reply("150 go");
            ScriptedConnection download = s.AcceptData();
            // Every CR ends a piece, so CR and LF arrive in different reads where they can.
            for (std::size_t start = 0; start < test.wire.size();) {
                // For example, "one\r\ntwo\r\n" goes out as "one\r", then "\ntwo\r", then "\n",
                // each followed by a 2 ms pause.
                const std::size_t cr = test.wire.find('\r', start);
                const std::size_t end = cr == std::string::npos ? test.wire.size() : cr + 1;
                download.Send(test.wire.substr(start, end - start));
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                start = end;
            }
            download.Close();
            s.Reply("226 sent");
            s.Control().ReceiveAll(10000);
        });
        ConnectTo(server);
        client.SetTransferType(ftASCII);
        WriteFile(local + "/up.txt", test.local);
        // This Put overload takes a local path, not a stream.
        client.Put(local + "/up.txt", "text", false);
        client.Get("text", local + "/down.txt", true, false);
        client.Disconnect();
        client.SetTransferType(ftBinary);  // the next server starts afresh
        server.Finish();
        // The comparison is on bools so that a failure prints only the sizes rather than megabyte
        // strings.
        EXPECT_EQ(wire == test.wire, true) << "upload of " << test.local.size() << " bytes";
        EXPECT_EQ(ReadFile(local + "/down.txt") == test.local, true) << "download of " << test.wire.size() << " bytes";
        EXPECT_EQ(server.Failure(), "");
    }
}
