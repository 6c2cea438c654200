// The client against real servers, in passive and active mode.
#include "ftp/FtpClient.h"
#include "ftp/FtpErrors.h"
#include "ftp/FtpTestHelpers.h"
#include "support/ChildProcess.h"
#include "support/LoopbackSocket.h"
#include "support/PyftpdlibServer.h"
#include "support/TestEnvironment.h"
#include "support/VsftpdServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

using ftptest::PatternBytes;
using testenv::ReadFile;
using ftptest::WriteFile;

namespace {

// Which server program backs a parameterized run; the two differ in login account and in which
// remote folder the tests may write to.
enum class ServerKind { Pyftpdlib, Vsftpd };

// One run's configuration: the server program and whether the client opens data connections
// passively. The instantiation at the end runs every test for all four combinations.
struct ServerParam {
    ServerKind kind;
    bool passive;
};

// Builds the gtest name suffix from the parameter, e.g. {Vsftpd, false} becomes "VsftpdActive", so
// a failure names both server and mode.
std::string ParamName(const testing::TestParamInfo<ServerParam>& info) {
    return std::string(info.param.kind == ServerKind::Pyftpdlib ? "Pyftpdlib" : "Vsftpd") +
           (info.param.passive ? "Passive" : "Active");
}

// One running server, seen through what the tests need: login, and the local folder behind
// the remote folder the tests work in.
class RealServer {
public:
    // Starts the chosen server and copies out what the client needs. rate and address go unchanged
    // into the server's options; only the abort test passes a nonzero rate, and only the IPv6 test
    // passes an address other than 127.0.0.1.
    RealServer(ServerKind kind, int rate, const std::string& address = "127.0.0.1") {
        if (kind == ServerKind::Pyftpdlib) {
            PyftpdlibServer::Options options;
            options.rate = rate;
            options.address = address;
            pyftpdlib_ = std::make_unique<PyftpdlibServer>(options);
            port = pyftpdlib_->Port();
            user = options.user;
            password = options.password;
            folder = pyftpdlib_->Root();
            // The pyftpdlib root is remote "/", so folder and remoteFolder name the same directory
            // from the two sides.
            remoteFolder = "/";
        } else {
            VsftpdServer::Options options;
            options.rate = rate;
            options.address = address;
            vsftpd_ = std::make_unique<VsftpdServer>(options);
            port = vsftpd_->Port();
            // Fixed anonymous credentials, because only anonymous logins are open on this server
            // (see the login test).
            user = "anonymous";
            password = "tester@example.org";
            folder = vsftpd_->UploadFolder();
            // Anonymous sessions work under /pub, whose local directory is the upload folder;
            // ConnectAndLogin changes into it so relative names land in folder.
            remoteFolder = "/pub";
        }
    }

    // Filled once by the constructor and copied by the fixture into the client options.
    int port = 0;
    std::string user;
    std::string password;
    // Local path of the directory behind remoteFolder; tests read and write it directly to check
    // or prepare what the server holds.
    std::string folder;
    std::string remoteFolder;

private:
    // Exactly one of these is set, chosen by kind; owning it keeps the server running until this
    // object is destroyed.
    std::unique_ptr<PyftpdlibServer> pyftpdlib_;
    std::unique_ptr<VsftpdServer> vsftpd_;
};

// Each test starts its own server through StartServer or ConnectAndLogin, so server is null until
// then and Remote must not be called before.
class FtpClientServerTest : public testing::TestWithParam<ServerParam> {
protected:
    // Must run before the client is used, since options are filled from the started server. Every
    // later Handle call keeps the status recorder installed here.
    void StartServer(int rate = 0, const std::string& address = "127.0.0.1") {
        server = std::make_unique<RealServer>(GetParam().kind, rate, address);
        options.Host = address;
        options.Port = server->port;
        options.Username = server->user;
        options.Password = server->password;
        options.Passive = GetParam().passive;
        options.ReadTimeout = 10000;
        // Records every status into statuses; the lambda captures this, which is safe because the
        // fixture owns the client.
        handlers.OnStatus = [this](const void*, FtpStatus status, const std::string&) { statuses.push_back(status); };
        client.SetHandlers(handlers);
    }

    // Adds to the handlers the fixture installed.
    void Handle(const std::function<void(FtpClient::Handlers&)>& add) {
        // add edits the stored handlers and the whole set is reinstalled, so earlier handlers stay
        // unless add overwrites the same slot.
        add(handlers);
        client.SetHandlers(handlers);
    }

    // The usual start: server, connect with a 5000 timeout, login, then change into the working
    // folder so plain names in the tests map to server->folder.
    void ConnectAndLogin(int rate = 0, const std::string& address = "127.0.0.1") {
        StartServer(rate, address);
        client.Connect(options, 5000);
        client.Login();
        client.ChangeDir(server->remoteFolder);
    }

    // Both return local file system paths: Local is in this test's temp directory, Remote is on
    // the server's side, letting tests create or inspect server files without FTP.
    std::string Local(const std::string& name) { return local + "/" + name; }
    std::string Remote(const std::string& name) { return server->folder + "/" + name; }

    std::unique_ptr<RealServer> server;
    FtpClient client;
    FtpClient::Options options;
    FtpClient::Handlers handlers;
    std::vector<FtpStatus> statuses;
    std::string local = testenv::MakeTempDir("local");
};

TEST_P(FtpClientServerTest, LoginIsRefusedWithWrongPasswordAndAcceptedWithRightOne) {
    StartServer();
    options.Password = "wrong";
    if (GetParam().kind == ServerKind::Vsftpd)
        options.Username = "tester";  // only anonymous logins are open there
    client.Connect(options, 5000);
    EXPECT_EQ(client.Greeting().NumericCode, 220);
    // Login has to throw FtpReplyError; reaching FAIL means it returned normally.
    try {
        client.Login();
        FAIL() << "login with a wrong password succeeded";
    } catch (const FtpReplyError& error) {
        EXPECT_EQ(error.NumericCode, 530);
    }
    // A refused login leaves the control connection open; the test disconnects before reconnecting
    // with the right credentials.
    EXPECT_TRUE(client.Connected());
    client.Disconnect();

    options.Username = server->user;
    options.Password = server->password;
    client.Connect(options, 5000);
    client.Login();
    EXPECT_EQ(client.LoginReply().NumericCode, 230);
    EXPECT_EQ(client.LastReply().NumericCode, 200);  // the TYPE that follows the login
}

TEST_P(FtpClientServerTest, TransfersAreByteExactBothWays) {
    ConnectAndLogin();
    // The sizes cover an empty file, a single byte, less than one 5808-byte buffer, and many
    // buffers with an uneven tail.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4000}, std::size_t{3 * 1024 * 1024 + 7}}) {
        SCOPED_TRACE(size);
        // Seeding the pattern with the size gives each round different content.
        const std::string content = PatternBytes(size, static_cast<unsigned>(size));
        const std::string name = "file " + std::to_string(size) + ".bin";
        WriteFile(Local("up"), content);
        client.SetBufferSizes(58080, 5808);
        // Events in arrival order: "begin write N" or "begin read N", each running total as a
        // number, and "end".
        std::vector<std::string> work;
        // Reinstalled every round so the handlers point at this round's work vector.
        Handle([&work](FtpClient::Handlers& on) {
            on.OnWorkBegin = [&work](const void*, WorkMode mode, std::int64_t expected) {
                work.push_back((mode == WorkMode::Write ? "begin write " : "begin read ") + std::to_string(expected));
            };
            on.OnWork = [&work](const void*, WorkMode, std::int64_t total) {
                work.push_back(std::to_string(total));
            };
            on.OnWorkEnd = [&work](const void*, WorkMode) { work.push_back("end"); };
        });
        // false here is the resume flag, as the resume test's Put with true shows; Get's third
        // argument allows overwriting, and the next round's "down" needs that.
        client.Put(Local("up"), name, false);
        EXPECT_EQ(ReadFile(Remote(name)), content);
        client.Get(name, Local("down"), true, false);
        EXPECT_EQ(ReadFile(Local("down")), content);

        // Uploads announce their size, downloads do not know it; totals run up to the size.
        ASSERT_GE(work.size(), 4u);
        // The upload's begin carries the file size, e.g. "begin write 4000".
        EXPECT_EQ(work.front(), "begin write " + std::to_string(size));
        // The download announces 0 because its size is unknown, and the entry just before it must
        // be the upload's end.
        const auto readBegin = std::find(work.begin(), work.end(), "begin read 0");
        ASSERT_NE(readBegin, work.end());
        EXPECT_EQ(*(readBegin - 1), "end");
        EXPECT_EQ(work.back(), "end");
        // An empty file may report no totals, so the last totals are checked only when size > 0:
        // the entries right before the upload's "end" and before the final "end" must both be the
        // size.
        if (size > 0) {
            EXPECT_EQ(*(readBegin - 2), std::to_string(size));
            EXPECT_EQ(*(work.end() - 2), std::to_string(size));
        }
    }
}

TEST_P(FtpClientServerTest, ListsAndTransfersOverIPv6) {
    if (!HasIPv6Loopback())
        GTEST_SKIP() << "this machine has no IPv6 loopback address ::1";
    ConnectAndLogin(0, "::1");
    std::string sent;
    Handle([&sent](FtpClient::Handlers& on) {
        // Every command text sent on the control connection is appended, so the expected command
        // can be searched for anywhere.
        on.LogIntercept.Sent = [&sent](const std::string& data) { sent += data; };
    });
    const std::string content = PatternBytes(300000, 6);
    WriteFile(Local("up"), content);
    client.Put(Local("up"), "six.bin", false);
    client.Get("six.bin", Local("down"), true, false);
    EXPECT_EQ(ReadFile(Local("down")), content);
    std::vector<std::string> names;
    client.List(&names, "", false);
    EXPECT_NE(std::find(names.begin(), names.end(), "six.bin"), names.end());
    // PASV and PORT cannot carry an IPv6 address.
    const std::string expected = GetParam().passive ? "EPSV\r\n" : "EPRT |2|::1|";
    // Passive mode must have sent EPSV; active mode must have sent EPRT with address family 2 and
    // the ::1 address.
    EXPECT_NE(sent.find(expected), std::string::npos) << sent;
    // Neither IPv4-only command may appear at any point in the session.
    EXPECT_EQ(sent.find("PASV"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("PORT"), std::string::npos) << sent;
}

TEST_P(FtpClientServerTest, SmallBuffersPaceProgressButNotSocketCalls) {
    ConnectAndLogin();
    // Small buffers both ways, so any large progress step has to come from reading more than one
    // buffer at a time.
    client.SetBufferSizes(5808, 5808);
    std::vector<std::int64_t> totals;
    Handle([&totals](FtpClient::Handlers& on) {
        on.OnWork = [&totals](const void*, WorkMode, std::int64_t total) {
            // A progress handler that sleeps, as a speed limit does, lets the data pile up meanwhile.
            if (totals.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            totals.push_back(total);
        };
    });
    // Largest increase between consecutive totals, counting the first from 0; e.g. totals 100000
    // then 400000 give 300000.
    auto largestStep = [&totals] {
        std::int64_t largest = 0;
        for (std::size_t i = 0; i < totals.size(); ++i)
            largest = std::max(largest, totals[i] - (i == 0 ? 0 : totals[i - 1]));
        return largest;
    };
    const std::string content = PatternBytes(4 * 1024 * 1024 + 3, 17);
    WriteFile(Local("up"), content);
    client.Put(Local("up"), "paced.bin", false);
    // The last report equals the whole file, 4 MiB + 3 = 4194307 bytes.
    EXPECT_EQ(totals.back(), static_cast<std::int64_t>(content.size()));
    // After the 200 ms pause one step must reach at least 262144 bytes, far more than a 5808-byte
    // buffer.
    EXPECT_GE(largestStep(), 256 * 1024);

    totals.clear();
    client.Get("paced.bin", Local("down"), true, false);
    EXPECT_EQ(ReadFile(Local("down")), content);
    EXPECT_EQ(totals.back(), static_cast<std::int64_t>(content.size()));
    // For the download, one step only has to exceed a single buffer.
    EXPECT_GT(largestStep(), 5808);
    // The loop skips the final step, which may be a short tail, and requires every other step to
    // cover at least one buffer, so reporting more often than once per block fails.
    for (std::size_t i = 1; i + 1 < totals.size(); ++i)
        EXPECT_GE(totals[i] - totals[i - 1], 5808) << "more than one report per block";
}

TEST_P(FtpClientServerTest, ListAndNamesOnlyListing) {
    // false as the last argument asks for names only; true below asks for the detailed listing.
    ConnectAndLogin();
    // A name with a blank checks that names are not split at spaces.
    WriteFile(Remote("with blank.txt"), "12345");
    std::filesystem::create_directory(Remote("folder"));
    std::vector<std::string> names;
    client.List(&names, "", false);
    // Servers list in their own order, so both sides are compared sorted.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"folder", "with blank.txt"}));

    // Detailed listing with no line vector; the parsed entries are read from DirectoryListing
    // instead.
    client.List(nullptr, "", true);
    ListingEntries& entries = client.DirectoryListing();
    std::map<std::string, ListingEntry> byName;
    for (const ListingEntry& entry : entries)
        byName[entry.Name] = entry;
    // On failure the raw listing result is printed, to show what the parser saw.
    ASSERT_EQ(byName.count("with blank.txt"), 1u) << testing::PrintToString(client.ListResult());
    EXPECT_EQ(byName["with blank.txt"].Size, 5);
    EXPECT_EQ(byName["with blank.txt"].EntryType, ListingEntryType::File);
    ASSERT_EQ(byName.count("folder"), 1u);
    EXPECT_EQ(byName["folder"].EntryType, ListingEntryType::Directory);
    EXPECT_EQ(&client.DirectoryListing(), &entries);  // parsed once, kept
}

TEST_P(FtpClientServerTest, ResumesDownloadAndUploadAfterACut) {
    ConnectAndLogin();
    const std::string content = PatternBytes(1024 * 1024 + 123, 7);
    // Both transfers resume at byte 300000 of a 1048699-byte file, leaving 748699 bytes to send.
    const std::size_t cut = 300000;

    WriteFile(Remote("down.bin"), content);
    // The local file holds only the first cut bytes; Get with overwrite false and resume true must
    // append the remaining bytes rather than throw.
    WriteFile(Local("down.bin"), content.substr(0, cut));
    ASSERT_TRUE(client.CanResume());
    client.Get("down.bin", Local("down.bin"), false, true);
    EXPECT_EQ(ReadFile(Local("down.bin")), content);

    // The first upload sends only the part before the cut; the second stream starts at the cut
    // and, with resume true, must add the rest to the server copy.
    std::istringstream firstPart(content.substr(0, cut));
    client.Put(firstPart, "up.bin", false);
    std::istringstream source(content);
    source.seekg(static_cast<std::streamoff>(cut));
    client.Put(source, "up.bin", true);
    EXPECT_EQ(ReadFile(Remote("up.bin")), content);
}

TEST_P(FtpClientServerTest, ExistingLocalFileIsNeitherOverwrittenNorResumedUnlessAllowed) {
    ConnectAndLogin();
    WriteFile(Remote("a.txt"), "remote");
    WriteFile(Local("a.txt"), "local");
    // Without overwrite or resume, Get throws FileExistsError and the local file keeps its old
    // text.
    EXPECT_THROW(client.Get("a.txt", Local("a.txt"), false, false), FileExistsError);
    EXPECT_EQ(ReadFile(Local("a.txt")), "local");
    // A longer old copy must not leave its tail behind.
    WriteFile(Local("a.txt"), "a much longer local text");
    // With overwrite the file must end up exactly as long as the remote one, 6 bytes.
    client.Get("a.txt", Local("a.txt"), true, false);
    EXPECT_EQ(ReadFile(Local("a.txt")), "remote");
}

TEST_P(FtpClientServerTest, FolderAndFileOperationsAndTheirRefusals) {
    ConnectAndLogin();
    client.MakeDir("made");
    client.ChangeDir("made");
    // Joins remoteFolder and "made" without a doubled slash when remoteFolder is "/".
    EXPECT_EQ(client.RetrieveCurrentDir(), server->remoteFolder == "/" ? "/made" : server->remoteFolder + "/made");
    client.ChangeDir("..");
    WriteFile(Remote("old.txt"), std::string(1048576, 'x'));
    EXPECT_EQ(client.Size("old.txt"), 1048576);
    // A missing file gives -1 rather than an exception.
    EXPECT_EQ(client.Size("missing.txt"), -1);
    client.Rename("old.txt", "new.txt");
    EXPECT_TRUE(std::filesystem::exists(Remote("new.txt")));
    client.Delete("new.txt");
    EXPECT_FALSE(std::filesystem::exists(Remote("new.txt")));
    client.RemoveDir("made");
    EXPECT_FALSE(std::filesystem::exists(Remote("made")));

    // Each refusal pairs the command name, used only in the trace, with a call that must draw a
    // 550 reply.
    struct Refusal {
        const char* what;
        std::function<void()> run;
    };
    const Refusal refusals[] = {
        {"CWD", [&] { client.ChangeDir("missing"); }},
        {"DELE", [&] { client.Delete("missing.txt"); }},
        {"RMD", [&] { client.RemoveDir("missing"); }},
        {"RNFR", [&] { client.Rename("missing.txt", "other.txt"); }},
        {"RETR", [&] { client.Get("missing.txt", Local("missing.txt"), true, false); }},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        try {
            refusal.run();
            ADD_FAILURE() << "no refusal";
        } catch (const FtpReplyError& error) {
            EXPECT_EQ(error.NumericCode, 550);
        }
        // Runs after every case, whether or not it threw, before the next command is sent.
        client.DiscardPendingReplies();
    }
    client.MakeDir("again");
    // Creating an existing folder only has to throw; the reply code is not checked.
    EXPECT_THROW(client.MakeDir("again"), FtpReplyError);
    EXPECT_EQ(client.RetrieveCurrentDir(), server->remoteFolder);  // still usable
}

TEST_P(FtpClientServerTest, SiteChmod) {
    ConnectAndLogin();
    WriteFile(Remote("mode.txt"), "x");
    if (GetParam().kind == ServerKind::Pyftpdlib) {
        client.Site("CHMOD 600 mode.txt");
        struct stat info{};
        ASSERT_EQ(::stat(Remote("mode.txt").c_str(), &info), 0);
        // Only the permission bits are compared, so file type bits do not matter.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    } else {
        // Anonymous users may not change modes there.
        EXPECT_THROW(client.Site("CHMOD 600 mode.txt"), FtpReplyError);
    }
}

TEST_P(FtpClientServerTest, AbortInTheMiddleLeavesTheConnectionUsable) {
    // A nonzero rate goes to the server options, so the server pace is set for both transfers.
    ConnectAndLogin(200 * 1024);
    const std::string content = PatternBytes(4 * 1024 * 1024, 3);
    WriteFile(Remote("big.bin"), content);
    WriteFile(Local("big.bin"), content);
    client.SetBufferSizes(8192, 8192);
    Handle([this](FtpClient::Handlers& on) {
        // One handler serves both transfers: once 100000 bytes are reported, it calls Abort from
        // inside the progress callback.
        on.OnWork = [this](const void*, WorkMode, std::int64_t total) {
            if (total >= 100000)
                client.Abort();
        };
    });

    // An aborted transfer must return normally; any FtpError counts as a failure.
    try {
        client.Get("big.bin", Local("partial.bin"), true, false);
    } catch (const FtpError& error) {
        ADD_FAILURE() << "download abort raised " << error.what();
    }
    EXPECT_LT(ReadFile(Local("partial.bin")).size(), content.size());
    // After the abort no data channel may remain open.
    EXPECT_FALSE(client.HasDataChannel());
    client.DiscardPendingReplies();
    // A working PWD answer shows the control connection still works after the abort.
    EXPECT_EQ(client.RetrieveCurrentDir(), server->remoteFolder);

    try {
        client.Put(Local("big.bin"), "upload.bin", false);
    } catch (const FtpError& error) {
        ADD_FAILURE() << "upload abort raised " << error.what();
    }
    EXPECT_LT(ReadFile(Remote("upload.bin")).size(), content.size());
    client.DiscardPendingReplies();
    EXPECT_EQ(client.RetrieveCurrentDir(), server->remoteFolder);
}

TEST(FtpClientConnect, ConnectThatNeverCompletesTimesOut) {
    SilentPort silent;
    FtpClient client;
    FtpClient::Options options;
    options.Host = "127.0.0.1";
    options.Port = silent.Port();
    try {
        // A 500 timeout against a port that never completes the connect must throw
        // ConnectTimeoutError with exactly this text; any other FtpError is a failure.
        client.Connect(options, 500);
        ADD_FAILURE() << "connected";
    } catch (const ConnectTimeoutError& error) {
        EXPECT_STREQ(error.what(), "Connect timed out.");
    } catch (const FtpError& error) {
        ADD_FAILURE() << error.what();
    }
}

TEST(FtpClientConnect, RefusedPortAndUnknownHostGiveSocketErrors) {
    struct Case {
        std::string host;
        int port;
        std::string number;
    };
    // Each case gives the number that must follow "Socket Error # " in the message, ended by CRLF.
    const Case cases[] = {
        {"127.0.0.1", FreeLoopbackPort(), "10061"},
        // Not a valid host name, so the resolver fails without asking any name server.
        {"no such host!", 21, "11001"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.host);
        FtpClient client;
        FtpClient::Options options;
        options.Host = test.host;
        options.Port = test.port;
        try {
            // Whatever fails, the client must not report itself connected afterwards.
            client.Connect(options, 2000);
            ADD_FAILURE() << "connected";
        } catch (const SocketError& error) {
            EXPECT_NE(std::string(error.what()).find("Socket Error # " + test.number + "\r\n"), std::string::npos)
                << error.what();
        }
        EXPECT_FALSE(client.Connected());
    }
}

}  // namespace

// Both servers, each in passive and active mode: four runs of every test.
INSTANTIATE_TEST_SUITE_P(Servers, FtpClientServerTest,
                         testing::Values(ServerParam{ServerKind::Pyftpdlib, true},
                                         ServerParam{ServerKind::Pyftpdlib, false},
                                         ServerParam{ServerKind::Vsftpd, true},
                                         ServerParam{ServerKind::Vsftpd, false}),
                         ParamName);
