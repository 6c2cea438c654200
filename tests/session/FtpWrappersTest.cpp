// The FTP_ wrappers of the main window against real servers, and scripted peers for faults.
#include "ftp/FtpTestHelpers.h"
#include "ftp/RemotePath.h"
#include "model/DataItem.h"
#include "session/SessionFixture.h"
#include "support/DroppingRelay.h"
#include "support/PyftpdlibServer.h"
#include "support/ScriptedServer.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

using ftptest::PatternBytes;
using testenv::ReadFile;
using ftptest::WriteFile;

namespace {

struct ServerMode {
    ServerKind kind;
    bool passive;
};

class WrappersOnRealServers : public SessionTest, public testing::WithParamInterface<ServerMode> {};

TEST_P(WrappersOnRealServers, FolderAndFileRoundTrip) {
    const TestServer server(GetParam().kind);
    UseServer(server, GetParam().passive);
    ConnectOrFail();
    const std::string local = testenv::MakeTempDir("wrappers");
    const std::string data = PatternBytes(150000);
    WriteFile(local + "/data.bin", data);

    ASSERT_TRUE(session->FTP_CHDIR(server.remoteFolder, true));
    const std::string base = session->Details().CurrentFolder;
    EXPECT_TRUE(session->FTP_MKDIR("work", true));
    EXPECT_TRUE(session->FTP_MKDIR("work", true)) << "an existing folder counts as made";
    EXPECT_FALSE(session->FTP_MKDIR("missing/work", true)) << "a refusal for a missing parent is no success";
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back().text.rfind("MakeDir failed: ", 0), 0u) << Messages().back().text;
    std::string serverFolder;
    ASSERT_TRUE(session->FTP_CWD(serverFolder, true));
    EXPECT_EQ(session->Details().CurrentFolder, base) << "the check leaves the server where it was";
    ASSERT_TRUE(session->FTP_CHDIR("work", true));
    EXPECT_EQ(session->Details().CurrentFolder, (base == "/" ? "" : base) + "/work");

    EXPECT_TRUE(session->FTP_PUT(local + "/data.bin", "data.bin", 0, true, true));
    if (GetParam().kind == ServerKind::Pyftpdlib) {  // vsftpd lets anonymous users append to nothing
        WriteFile(server.localFolder + "/work/copy.bin", data.substr(0, 50000));
        EXPECT_TRUE(session->FTP_PUT(local + "/data.bin", "copy.bin", 50000, true, true));
    } else {
        EXPECT_TRUE(session->FTP_PUT(local + "/data.bin", "copy.bin", 0, true, true));
    }
    EXPECT_TRUE(ReadFile(server.localFolder + "/work/copy.bin") == data) << "a resumed upload appends";

    CDataItem item;
    ASSERT_EQ(session->FTP_Exists("copy.bin", &item), RemotePresence::Present);
    EXPECT_EQ(item.Size, 150000);
    EXPECT_EQ(item.FileName(), "copy.bin");
    EXPECT_EQ(session->FTP_Exists("missing.bin", nullptr), RemotePresence::Absent);
    EXPECT_EQ(session->FTP_SIZE("copy.bin", true), 150000);

    EXPECT_TRUE(session->FTP_GET("copy.bin", local + "/back.bin", false, true, false, true));
    EXPECT_TRUE(ReadFile(local + "/back.bin") == data);

    const std::optional<FtpListing> listing = session->FTP_LIST("", true);
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->Lines.size(), 2u);
    const std::optional<FtpListing> all = session->FTP_LIST("-a", true);
    ASSERT_TRUE(all);
    for (const ListingEntry& entry : all->Entries)
        EXPECT_NE(entry.Name.front(), '.') << "dot entries are dropped";

    EXPECT_TRUE(session->FTP_REN("copy.bin", "moved.bin", true));
    EXPECT_TRUE(session->FTP_DELETE("moved.bin", true));
    EXPECT_TRUE(session->FTP_DELETE("data.bin", true));
    ASSERT_TRUE(session->FTP_CHDIR("..", true));
    EXPECT_EQ(session->Details().CurrentFolder, base);
    EXPECT_TRUE(session->FTP_RMDIR("work", true));
    EXPECT_FALSE(std::filesystem::exists(server.localFolder + "/work"));
    EXPECT_EQ(Messages().size(), 1u) << "only the refused folder is reported";
}

INSTANTIATE_TEST_SUITE_P(Servers, WrappersOnRealServers,
                         testing::Values(ServerMode{ServerKind::Pyftpdlib, true},
                                         ServerMode{ServerKind::Pyftpdlib, false},
                                         ServerMode{ServerKind::Vsftpd, true}, ServerMode{ServerKind::Vsftpd, false}),
                         [](const testing::TestParamInfo<ServerMode>& info) {
                             return std::string(info.param.kind == ServerKind::Pyftpdlib ? "Pyftpdlib" : "Vsftpd") +
                                    (info.param.passive ? "Passive" : "Active");
                         });

template <ServerKind kind>
class WrappersOn : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        UseServer(server);
        ConnectOrFail();
        ASSERT_TRUE(session->FTP_CHDIR(server.remoteFolder, true));
    }
    // The file behind a name in the folder the session starts in.
    std::string Root(const std::string& name) const { return server.localFolder + "/" + name; }

    TestServer server{kind};
};
using WrappersOnPyftpdlib = WrappersOn<ServerKind::Pyftpdlib>;
// vsftpd globs LIST arguments and allows REST in ASCII mode, where pyftpdlib does neither.
using WrappersOnVsftpd = WrappersOn<ServerKind::Vsftpd>;

TEST_F(WrappersOnPyftpdlib, DeleteRefusedThreeTimesShowsOneMessage) {
    EXPECT_FALSE(session->FTP_DELETE("/nothing.txt", true));
    EXPECT_EQ(LogLines("TX: DELE").size(), 3u);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].caption, "FTP Error");
    EXPECT_EQ(Messages()[0].text.rfind("Delete failed: ", 0), 0u) << Messages()[0].text;

    EXPECT_FALSE(session->FTP_DELETE("/nothing.txt", false));
    EXPECT_EQ(LogLines("TX: DELE").size(), 4u) << "without report a refusal is not retried";
}

TEST_F(WrappersOnPyftpdlib, RemoveDirAsksFromTheThirdRefusalAndGivingUpStaysQuiet) {
    std::filesystem::create_directories(Root("full/inner"));
    ui.QueuePrompt(TPromptForm::ResultYes);  // retry once more after the question
    ui.QueuePrompt(TPromptForm::ResultNo);   // then give up
    EXPECT_FALSE(session->FTP_RMDIR("/full", true));
    EXPECT_EQ(LogLines("TX: RMD").size(), 4u);
    ASSERT_EQ(Prompts().size(), 2u);
    EXPECT_EQ(Prompts()[0].caption, "Retry failed folder removal?");
    EXPECT_NE(Prompts()[0].text.find("removing folder 'full'"), std::string::npos);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(session->Client().Connected()) << "giving up a refusal keeps the session";
}

class ExistenceOnRealServers : public SessionTest, public testing::WithParamInterface<ServerKind> {};

// Whether a name exists comes from the whole listing of its folder, matched by exact name: servers expand
// patterns differently (vsftpd globs braces, pyftpdlib refuses "name*.txt"), and "LIST folder" shows what
// is inside. One operation lists a folder once, until it changes a name in it.
TEST_P(ExistenceOnRealServers, NamesAreLookedUpInTheWholeListingOncePerFolder) {
    const TestServer server(GetParam());
    for (const char* name : {"other.txt", "name with space.txt", "x1.txt", "x{1,2}.txt", ".hidden", "Vol. 2"})
        WriteFile(server.localFolder + "/" + name, name);
    std::filesystem::create_directories(server.localFolder + "/empty");
    UseServer(server);
    ConnectOrFail();
    ASSERT_TRUE(session->FTP_CHDIR(server.remoteFolder, true));
    struct Case {
        std::string name;
        bool exists;
    };
    const Case cases[] = {
        {"name with space.txt", true}, {"x{1,2}.txt", true},          {"empty", true},
        {".hidden", true},             {"Vol. 2", true},              {"x[1].txt", false},
        {"Name With Space.txt", false}, {"missing.txt", false},       {"empty/none", false},
    };
    const std::size_t listsBefore = LogLines("TX: LIST").size();
    session->Busy().Begin();
    for (const Case& c : cases) {
        double date = 0;
        EXPECT_EQ(session->FTP_FileDateTime(c.name, date), c.exists) << c.name;
        EXPECT_EQ(date > 40000.0, c.exists) << c.name;
        CDataItem item;
        EXPECT_EQ(session->FTP_Exists(c.name, &item), c.exists ? RemotePresence::Present : RemotePresence::Absent)
            << c.name;
        if (c.exists) {
            EXPECT_EQ(item.Path, RemoteChildPath(server.remoteFolder, c.name));
        }
    }
    for (const std::string& line : LogLines("TX: LIST"))
        EXPECT_EQ(line, "TX: LIST") << "never a pattern";
    EXPECT_EQ(LogLines("TX: LIST").size(), listsBefore + 2) << "the folder and \"empty\", once each";
    EXPECT_EQ(session->Details().CurrentFolder, server.remoteFolder);

    EXPECT_TRUE(session->FTP_DELETE("other.txt", true));
    double date = 0;
    EXPECT_FALSE(session->FTP_FileDateTime("other.txt", date)) << "a name the operation changed is listed again";
    session->Busy().End();
}

// A check that cannot be answered is "unknown", never "not there".
TEST_F(SessionTest, ExistenceWithoutAListingIsUnknown) {
    PyftpdlibServer::Options options;
    options.refusedCommands = "LIST,SIZE";
    PyftpdlibServer server(options);
    WriteFile(server.Root() + "/there.txt", "x");
    UseServer(server.Port(), options.user, options.password);
    ConnectOrFail();
    EXPECT_EQ(session->FTP_Exists("there.txt", nullptr), RemotePresence::Unknown);
    double date = 0;
    EXPECT_FALSE(session->FTP_FileDateTime("there.txt", date));
    EXPECT_EQ(session->FTP_SIZE("there.txt", false), -1);
    EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Servers, ExistenceOnRealServers, testing::Values(ServerKind::Pyftpdlib, ServerKind::Vsftpd),
                         [](const testing::TestParamInfo<ServerKind>& info) {
                             return info.param == ServerKind::Pyftpdlib ? "Pyftpdlib" : "Vsftpd";
                         });

TEST_F(WrappersOnPyftpdlib, SizeBeyondWhatSizeCanSayComesFromTheListing) {
    const std::int64_t threeGiB = 3LL << 30;
    { std::ofstream(Root("big.iso")); }
    std::filesystem::resize_file(Root("big.iso"), static_cast<std::uintmax_t>(threeGiB));
    const std::size_t listsBefore = LogLines("TX: LIST").size();  // the login lists the folder
    EXPECT_EQ(session->FTP_SIZE("/big.iso", true), threeGiB);
    EXPECT_EQ(LogLines("TX: SIZE").size(), 1u);
    EXPECT_EQ(LogLines("TX: LIST").size(), listsBefore + 1);
    EXPECT_EQ(session->FTP_SIZE("/none.iso", false), -1);
}

TEST_F(WrappersOnPyftpdlib, SendCommandJudgesByReplyCode) {
    EXPECT_TRUE(session->FTP_SendCommand("NOOP", true));
    EXPECT_FALSE(session->FTP_SendCommand("XYZZ", true));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text.rfind("Site command failed: ", 0), 0u);
    EXPECT_NE(Messages()[0].text.find("XYZZ"), std::string::npos) << "the server's text is shown";
}

TEST_F(WrappersOnVsftpd, GetResumesWhenBothResumeAndOverwriteAreSet) {
    const std::string local = testenv::MakeTempDir("get");
    WriteFile(Root("part.bin"), "abcdefghij");
    WriteFile(local + "/part.bin", "abcd");
    EXPECT_TRUE(session->FTP_GET("part.bin", local + "/part.bin", true, true, true, true));
    EXPECT_EQ(ReadFile(local + "/part.bin"), "abcdefghij");
    EXPECT_EQ(LogLines("TX: REST").back(), "TX: REST 4");
}

// A local file that cannot be created, and one that is there and may not be replaced, each get their own
// message before anything is sent; what is there stays as it was.
TEST_F(WrappersOnPyftpdlib, LocalTargetsThatCannotTakeTheDownload) {
    const std::string local = testenv::MakeTempDir("targets");
    const std::string folder = local + "/folder";
    const std::string readOnly = local + "/read-only.txt";
    std::filesystem::create_directory(folder);
    WriteFile(readOnly, "kept");
    ::chmod(readOnly.c_str(), 0444);
    WriteFile(Root("a.txt"), "a");
    const auto cannotCreate = [](const std::string& path) {
        return "Download of file \"" + path +
               "\" failed,  the file could not be created.\n"
               "This error is often caused by the target being a read-only file or directory.";
    };
    struct Case {
        std::string path;
        bool resume, overwrite;
        std::string message;
    };
    std::vector<Case> cases = {
        {"/nonexistent-parvane-folder/a.txt", false, false, cannotCreate("/nonexistent-parvane-folder/a.txt")},
        {folder, false, false, cannotCreate(folder)},
        {folder, false, true, cannotCreate(folder)},
        {folder, true, false, cannotCreate(folder)},
        {readOnly, false, false, "FTP Receive File failed: Destination file already exists."},
    };
    if (::geteuid() != 0) {  // root may write any file
        cases.push_back({readOnly, false, true, cannotCreate(readOnly)});
        cases.push_back({readOnly, true, false, cannotCreate(readOnly)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + (c.resume ? " resume" : "") + (c.overwrite ? " overwrite" : ""));
        const std::size_t before = Messages().size();
        EXPECT_FALSE(session->FTP_GET("a.txt", c.path, c.resume, true, c.overwrite, true));
        ASSERT_EQ(Messages().size(), before + 1);
        EXPECT_EQ(Messages().back().caption, "FTP Error");
        EXPECT_EQ(Messages().back().text, c.message);
        EXPECT_TRUE(LogLines("TX: RETR").empty());
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_EQ(ReadFile(readOnly), "kept");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(local), std::filesystem::directory_iterator()), 2)
        << "no copy is left behind";
}

TEST_F(WrappersOnPyftpdlib, AbortedDownloadAsksAboutThePartialFileAndRecovers) {
    const std::string local = testenv::MakeTempDir("abort");
    WriteFile(Root("a.bin"), PatternBytes(20 << 20));
    // The abort goes out at the first progress report, as the transfer operation sends it.
    QObject::connect(session, &FtpSession::workProgressed, session, [this] {
        if (session->AbortRequested() && !session->AbortSent()) {
            session->SetAbortSent(true);
            session->FTP_ABORT(0);
        }
    });
    for (const bool deleteIt : {true, false}) {
        session->SetAbortRequested(true);
        ui.QueuePrompt(deleteIt ? TPromptForm::ResultYes : TPromptForm::ResultNo);
        EXPECT_FALSE(session->FTP_GET("a.bin", local + "/a.bin", false, true, true, true));
        EXPECT_EQ(Prompts().back().caption, "Confirm File Deletion");
        EXPECT_EQ(std::filesystem::exists(local + "/a.bin"), !deleteIt);
        EXPECT_TRUE(session->Client().Connected());
    }
    session->SetAbortRequested(false);
    EXPECT_FALSE(session->AbortFollowUpActive());
    EXPECT_TRUE(session->FTP_CHDIR("/", true)) << "the session is usable after the recovery";
}

TEST_F(WrappersOnPyftpdlib, LinkTestsAreAskedOncePerFolderAndName) {
    std::filesystem::create_directories(Root("pub/docs"));
    WriteFile(Root("pub/readme.txt"), "r");
    std::filesystem::create_directory_symlink("docs", Root("pub/todocs"));
    std::filesystem::create_symlink("readme.txt", Root("pub/toreadme"));
    ASSERT_TRUE(session->FTP_CHDIR("/pub", true));
    const std::size_t cwdBefore = LogLines("TX: CWD").size();
    for (int refresh = 0; refresh < 3; ++refresh) {
        EXPECT_TRUE(session->FTP_TESTDIR("/pub", "todocs"));
        EXPECT_FALSE(session->FTP_TESTDIR("/pub", "toreadme"));
    }
    EXPECT_EQ(LogLines("TX: CWD").size(), cwdBefore + 3) << "one change into the folder, one back, one refused";
    EXPECT_EQ(session->Details().CurrentFolder, "/pub");

    session->ShowConnectionState(false);
    details.RemoteFolder = "/pub";  // the new connection starts where the links are
    ConnectOrFail();
    const std::size_t before = LogLines("TX: CWD").size();
    EXPECT_TRUE(session->FTP_TESTDIR("/pub", "todocs"));
    EXPECT_EQ(LogLines("TX: CWD").size(), before + 2) << "a new connection tests links afresh";
}

// An existing file is replaced only by a complete copy: a refusal or a cut leaves it byte for byte.
TEST_F(WrappersOnPyftpdlib, OverwrittenFileIsReplacedOnlyByACompleteCopy) {
    const std::string local = testenv::MakeTempDir("replace");
    const std::string precious = local + "/precious.txt";
    WriteFile(precious, "the user's own text");
    ::chmod(precious.c_str(), 0640);
    WriteFile(Root("new.txt"), "the server's text");
    const auto folderHolds = [&local] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(local))
            names.push_back(entry.path().filename().string());
        return names;
    };

    EXPECT_FALSE(session->FTP_GET("missing.txt", precious, false, true, true, true));
    EXPECT_EQ(ReadFile(precious), "the user's own text");
    EXPECT_EQ(folderHolds(), std::vector<std::string>{"precious.txt"}) << "no copy is left behind";

    EXPECT_TRUE(session->FTP_GET("new.txt", precious, false, true, true, true));
    EXPECT_EQ(ReadFile(precious), "the server's text");
    EXPECT_EQ(folderHolds(), std::vector<std::string>{"precious.txt"});
    EXPECT_EQ(std::filesystem::status(precious).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read)
        << "the replacement keeps the file's permissions";
}

// A local file whose folder takes no new file is written in place, and only once the server has
// accepted the transfer: a refusal leaves it whole. A name too long for the hidden copy beside it
// makes such a folder even for root.
TEST_F(WrappersOnPyftpdlib, FileThatCannotHaveACopyBesideItIsWrittenOnlyAfterAcceptance) {
    const std::string local = testenv::MakeTempDir("in-place");
    const std::string precious = local + "/" + std::string(250, 'n');
    WriteFile(precious, "the user's own text");
    WriteFile(Root("new.txt"), "the server's text");

    EXPECT_FALSE(session->FTP_GET("missing.txt", precious, false, true, true, true));
    EXPECT_EQ(ReadFile(precious), "the user's own text");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text.rfind("FTP Receive File failed: ", 0), 0u) << Messages()[0].text;

    EXPECT_TRUE(session->FTP_GET("new.txt", precious, false, true, true, true));
    EXPECT_EQ(ReadFile(precious), "the server's text");
}

// An abort asked for after the file had fully moved leaves a complete file, with no question about
// deleting a partial one; an abort that cut the transfer still asks.
TEST_F(WrappersOnPyftpdlib, AbortAsksAboutAPartialFileOnlyWhenTheTransferWasCut) {
    const std::string local = testenv::MakeTempDir("late-abort");
    const std::string data = PatternBytes(3000);
    WriteFile(Root("down.bin"), data);
    WriteFile(local + "/up.bin", data);
    session->SetAbortRequested(true);  // requested, but not yet sent when the transfers end
    EXPECT_TRUE(session->FTP_GET("down.bin", local + "/down.bin", false, true, true, true));
    EXPECT_TRUE(session->FTP_PUT(local + "/up.bin", "up.bin", 0, true, true));
    session->SetAbortRequested(false);
    EXPECT_TRUE(Prompts().empty()) << Prompts().front().caption;
    EXPECT_TRUE(ReadFile(local + "/down.bin") == data);
    EXPECT_TRUE(ReadFile(Root("up.bin")) == data);
    EXPECT_TRUE(session->Client().Connected());
}

TEST_F(WrappersOnPyftpdlib, ResumeIsCheckedPerConnectionInBinaryMode) {
    EXPECT_TRUE(session->Details().ResumeSupported);
    ASSERT_TRUE(session->FTP_LIST("", true));  // the listing leaves ASCII mode
    session->ShowConnectionState(false);
    {
        // A server without REST in between must not decide for the next one.
        ScriptedServer refusing([](ScriptedSession& s) {
            s.Reply("220 ready");
            try {
                for (;;)
                    s.Reply(s.ReadLine(3000).rfind("REST", 0) == 0 ? "502 Not implemented" : "200 ok");
            } catch (const std::exception&) {
                // the client has left
            }
        });
        ConnectClientOnly(refusing.Port());
        EXPECT_FALSE(session->FTP_CanResume(true));
        session->Client().Disconnect();
        refusing.Finish();
    }
    UseServer(server);
    ConnectOrFail();
    EXPECT_TRUE(session->Details().ResumeSupported);
    const std::vector<std::string> sent = LogLines("TX: ");
    const auto rest = std::find(sent.rbegin(), sent.rend(), "TX: REST 1");
    const auto type = std::find_if(rest, sent.rend(), [](const std::string& l) { return l.rfind("TX: TYPE", 0) == 0; });
    ASSERT_NE(type, sent.rend());
    EXPECT_EQ(*type, "TX: TYPE I");
}

TEST_F(WrappersOnPyftpdlib, ListingsReturnWhatTheyListedAndARefusalNothing) {
    WriteFile(Root("one.txt"), "1");
    const std::optional<FtpListing> names = session->FTP_LIST("", true, false);
    ASSERT_TRUE(names);
    EXPECT_EQ(names->Lines, std::vector<std::string>{"one.txt"});

    EXPECT_FALSE(session->FTP_LIST("/no/such/folder", true));
    EXPECT_EQ(LogLines("TX: LIST").size(), 1u) << "a refusal is not retried";
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text.rfind("Failed to get file listing", 0), 0u) << Messages()[0].text;
}

// Progress comes from the session; a reconnection keeps the transfer buffer size the operation set.
TEST_F(WrappersOnPyftpdlib, TransfersPublishTheirProgress) {
    std::vector<std::string> work;
    QObject::connect(session, &FtpSession::workBegun, [&work](bool writing, std::int64_t expected) {
        work.push_back((writing ? "write " : "read ") + std::to_string(expected));
    });
    QObject::connect(session, &FtpSession::workProgressed,
                     [&work](std::int64_t total) { work.push_back(std::to_string(total)); });
    QObject::connect(session, &FtpSession::workEnded, [&work] { work.push_back("end"); });
    session->SetTransferBufferSize(100000);
    session->Client().Disconnect();
    ASSERT_TRUE(session->EnsureConnected());
    EXPECT_EQ(session->Client().CurrentOptions().RecvBufferSize, 100000);
    EXPECT_EQ(session->Client().CurrentOptions().SendBufferSize, 100000);

    const std::string local = testenv::MakeTempDir("progress") + "/up.bin";
    WriteFile(local, PatternBytes(250000));
    work.clear();
    ASSERT_TRUE(session->FTP_PUT(local, "up.bin", 0, true, true));
    ASSERT_GE(work.size(), 3u);
    EXPECT_EQ(work.front(), "write 250000");
    EXPECT_EQ(*(work.end() - 2), "250000");
    EXPECT_EQ(work.back(), "end");
    EXPECT_EQ(std::count(work.begin(), work.end(), "end"), 1);
}

TEST_F(WrappersOnPyftpdlib, SizeIsAskedInBinaryModeAfterAListing) {
    WriteFile(Root("five.txt"), "12345");
    ASSERT_TRUE(session->FTP_LIST("", true));
    const std::size_t listsBefore = LogLines("TX: LIST").size();
    EXPECT_EQ(session->FTP_SIZE("five.txt", true), 5);
    EXPECT_EQ(LogLines("TX: LIST").size(), listsBefore) << "no listing was needed";
    EXPECT_EQ(LogLines("RX: 213").size(), 1u);
}

// A peer that logs nothing in and answers only what each test scripts.
TEST_F(SessionTest, MakeDirRefusalsAreJudgedByCodeAndText) {
    ScriptedServer server([](ScriptedSession& session) {
        session.Reply("220 ready");
        session.Answer("550 Permission denied");
        session.Answer("552 Disk full");
        session.Answer("550 Cannot create: exists");
        session.Answer("257 \"/home\" is the current directory");
        session.Answer("250 CWD ok");  // into /c
        session.Answer("250 CWD ok");  // back
        session.Answer("550 Cannot create");
        session.Answer("257 \"/home\" is the current directory");
        session.Answer("550 No such directory");
        session.ReadLine(5000);
    });
    ConnectClientOnly(server.Port());
    EXPECT_FALSE(session->FTP_MKDIR("/a", true));
    EXPECT_FALSE(session->FTP_MKDIR("/b", true));
    EXPECT_TRUE(session->FTP_MKDIR("/c", true));
    EXPECT_FALSE(session->FTP_MKDIR("/d/e", true));
    ASSERT_EQ(Messages().size(), 3u);
    EXPECT_EQ(Messages()[0].text,
              "MakeDir failed: You are not authorised to create a new folder here, permission denied.");
    EXPECT_EQ(Messages()[1].text, "MakeDir failed: Disk full\r\n");
    EXPECT_EQ(Messages()[2].text, "MakeDir failed: Cannot create\r\n");
    const std::vector<std::string> sent = server.Finish();
    const std::vector<std::string> check(sent.begin() + 2, sent.begin() + 6);
    EXPECT_EQ(check, (std::vector<std::string>{"MKD /c", "PWD", "CWD /c", "CWD /home"}));
    session->Client().Disconnect();
    server.Finish();
}

TEST_F(SessionTest, AResetDataConnectionIsReportedAsAServerAbort) {
    ScriptedServer server([](ScriptedSession& session) {
        session.Reply("220 ready");
        session.ReadLine();  // PASV
        const int port = session.ListenForData();
        session.Reply("227 Entering Passive Mode (" + ScriptedSession::PassiveNumbers("127.0.0.1", port) + ")");
        ScriptedConnection data = session.AcceptData();
        session.ReadLine();  // RETR
        session.Reply("150 Opening data connection");
        data.Send(std::string(1000, 'x'));
        data.Reset();
        session.ReadLine(5000);
    });
    ConnectClientOnly(server.Port(), 10000, true);
    const std::string local = testenv::MakeTempDir("reset") + "/cut.bin";
    WriteFile(local, "kept");
    EXPECT_FALSE(session->FTP_GET("cut.bin", local, false, true, true, true));
    EXPECT_EQ(ReadFile(local), "kept") << "a cut overwrite leaves the old file";
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].caption, "FTP Error");
    EXPECT_EQ(Messages()[0].text.rfind("The server has aborted the data transfer.  You can examine the Log\n", 0), 0u)
        << Messages()[0].text;
    session->Client().Disconnect();
    server.Finish();
}

// A reply that comes after its time completes a command the session gave up on: the connection that
// lost track goes, and the next operation works on a new one in the folder the session is in.
TEST_F(SessionTest, LateReplyNeverMovesTheNextCommandElsewhere) {
    const TestServer server(ServerKind::Pyftpdlib);
    std::filesystem::create_directory(server.localFolder + "/slowlink");
    WriteFile(server.localFolder + "/keep.txt", "root");
    WriteFile(server.localFolder + "/slowlink/keep.txt", "inside");
    DroppingRelay relay(server.port);
    UseServer(relay.Port(), server.user, server.password);
    details.ReadTimeout = 1;
    ConnectOrFail();
    ASSERT_TRUE(session->FTP_CHDIR("/", true));
    relay.HoldRepliesAfter("CWD slowlink", 1500);
    EXPECT_FALSE(session->FTP_CHDIR("slowlink", false));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // the late 250 arrives
    EXPECT_EQ(session->FTP_DELETE("keep.txt", false), false) << "nothing is sent into the old conversation";
    ASSERT_TRUE(session->EnsureConnected());
    EXPECT_EQ(session->Details().CurrentFolder, "/");
    EXPECT_TRUE(session->FTP_DELETE("keep.txt", true));
    EXPECT_FALSE(std::filesystem::exists(server.localFolder + "/keep.txt"));
    EXPECT_EQ(ReadFile(server.localFolder + "/slowlink/keep.txt"), "inside");
}

// A refused TYPE fails the transfer with the server's text instead of moving the bytes in the wrong mode.
TEST_F(SessionTest, RefusedTransferTypeFailsTheTransfer) {
    ScriptedServer server([](ScriptedSession& s) {
        s.Reply("220 ready");
        try {
            for (;;)
                s.Reply(s.ReadLine(3000).rfind("TYPE", 0) == 0 ? "504 Type not allowed here" : "502 Unexpected");
        } catch (const std::exception&) {
            // the client has left
        }
    });
    ConnectClientOnly(server.Port(), 2000, true);
    const std::string local = testenv::MakeTempDir("type");
    WriteFile(local + "/up.txt", "text\n");
    EXPECT_FALSE(session->FTP_GET("down.txt", local + "/down.txt", false, false, false, true));
    EXPECT_FALSE(session->FTP_PUT(local + "/up.txt", "up.txt", 0, false, true));
    EXPECT_FALSE(session->FTP_LIST("", true));
    const std::vector<std::string> expected = {"FTP Receive File failed: Type not allowed here",
                                               "FTP Send File failed: Type not allowed here",
                                               "Failed to get file listing: Type not allowed here"};
    ASSERT_EQ(Messages().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Messages()[i].text.rfind(expected[i], 0), 0u) << Messages()[i].text;
    EXPECT_FALSE(std::filesystem::exists(local + "/down.txt"));
    session->Client().Disconnect();
    EXPECT_EQ(server.Finish(), (std::vector<std::string>{"TYPE A", "TYPE A", "TYPE A"}));
}

// A server that refuses binary mode after the login is not taken for one that refused the password.
TEST_F(SessionTest, TypeRefusedAtLoginSaysWhatWasRefused) {
    ScriptedServer server([](ScriptedSession& s) {
        s.Reply("220 ready");
        s.Answer("331 password please");
        s.Answer("230 logged in");
        s.Answer("504 Binary mode not allowed");
        s.Control().ReceiveAll(3000);
    });
    UseServer(server.Port(), "user", "secret");
    session->Open(details);
    EXPECT_FALSE(session->Client().Connected());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text.find("Username"), std::string::npos) << Messages()[0].text;
    EXPECT_NE(Messages()[0].text.find("TYPE I"), std::string::npos) << Messages()[0].text;
    EXPECT_NE(Messages()[0].text.find("Error: Binary mode not allowed"), std::string::npos) << Messages()[0].text;
    server.Finish();
}

// The server's side of one listing in ASCII mode: lines on the data connection, then finalReply.
void ServeOneListing(ScriptedSession& session, const std::string& lines, const std::string& finalReply) {
    session.Answer("200 Type set to A");
    session.ReadLine();  // PASV
    const int port = session.ListenForData();
    session.Reply("227 Entering Passive Mode (" + ScriptedSession::PassiveNumbers("127.0.0.1", port) + ")");
    ScriptedConnection data = session.AcceptData();
    session.ReadLine();  // LIST
    session.Reply("150 Here comes the listing");
    data.Send(lines);
    data.Close();
    session.Reply(finalReply);
}

// A listing the server ends with an error is a failed listing, not a short or empty one.
TEST_F(SessionTest, ListingEndedByAnErrorIsAFailure) {
    ScriptedServer server([](ScriptedSession& session) {
        session.Reply("220 ready");
        ServeOneListing(session, "-rw-r--r-- 1 u g 5 Jan 1 2020 first.txt\r\n", "451 Listing cut short");
        session.ReadLine(3000);
    });
    ConnectClientOnly(server.Port(), 2000, true);
    EXPECT_FALSE(session->FTP_LIST("", true));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text.rfind("Failed to get file listing: Listing cut short", 0), 0u) << Messages()[0].text;
    session->Client().Disconnect();
    server.Finish();
}

// A listing in a layout nobody recognises is noted once in the debug log, then read by the fallback rule.
TEST_F(SessionTest, UndetectedListingFormatIsLoggedOnce) {
    DebugLogFile debugLog;
    ScriptedServer server([](ScriptedSession& session) {
        session.Reply("220 ready");
        ServeOneListing(session, "Odd layout 1\r\nOdd layout 2\r\n", "226 Done");
        session.ReadLine(5000);
    });
    ConnectClientOnly(server.Port(), 10000, true);
    ASSERT_TRUE(session->FTP_LIST("", false));
    session->Client().Disconnect();
    server.Finish();
    const std::string log = debugLog.Text();
    std::size_t count = 0;
    for (std::size_t at = log.find("Undetected LIST format: Odd layout 1"); at != std::string::npos;
         at = log.find("Undetected LIST format", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << log;
}

// A link test keeps only real answers and never leaves the server in another folder than the session's.
TEST_F(SessionTest, LinkTestKeepsRealAnswersAndAlwaysFindsItsWayBack) {
    struct Case {
        const char* name;
        std::vector<std::string> replies;  // to the CWD commands in order; "" = no reply
        bool answer;
        bool connectedAfter;
        std::size_t cwdOnSecondTest;  // 0: the answer was kept
    };
    const Case cases[] = {
        {"folder", {"250 ok", "250 ok"}, true, true, 0},
        {"file", {"550 Not a directory"}, false, true, 0},
        {"time-out", {""}, false, false, 0},  // a late reply cannot be trusted: the connection goes
        {"way back by the own folder", {"250 ok", "550 gone", "250 ok"}, true, true, 0},
        {"no way back", {"250 ok", "550 gone", "550 gone"}, true, false, 0},
    };
    for (const Case& c : cases) {
        UiScript script;
        ScriptedServer server([&c](ScriptedSession& s) {
            s.Reply("220 ready");
            for (const std::string& reply : c.replies) {
                s.ReadLine();
                if (!reply.empty())
                    s.Reply(reply);
            }
            try {
                for (;;) {
                    s.ReadLine(1500);
                    s.Reply("550 Not a directory");
                }
            } catch (const std::exception&) {
                // the client has left
            }
        });
        ConnectClientOnly(server.Port(), 400);
        EditDetails([](ConnectionDetails& edited) { edited.CurrentFolder = "/home"; });
        EXPECT_EQ(session->FTP_TESTDIR("/pub", "/pub/target"), c.answer) << c.name;
        EXPECT_EQ(session->Client().Connected(), c.connectedAfter) << c.name;
        if (c.connectedAfter) {
            session->FTP_TESTDIR("/pub", "/pub/target");
        }
        session->Client().Disconnect();
        const std::vector<std::string> sent = server.Finish();
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < c.replies.size(); ++i)
            expected.push_back(i == 0 ? "CWD /pub/target" : i == 1 ? "CWD /pub" : "CWD /home");
        for (std::size_t i = 0; i < c.cwdOnSecondTest; ++i)
            expected.push_back("CWD /pub/target");
        EXPECT_EQ(sent, expected) << c.name;
    }
}

// A reply left over from an earlier command never counts as this command's success.
TEST_F(SessionTest, SiteAndRawCommandsSucceedOnlyOnTheirOwnReply) {
    enum class Peer { Leaves, Silent, Answers202 };
    struct Case {
        Peer peer;
        bool site;
        bool expected;
    };
    const Case cases[] = {
        {Peer::Leaves, false, false}, {Peer::Leaves, true, false},     {Peer::Silent, false, false},
        {Peer::Silent, true, false},  {Peer::Answers202, true, true}, {Peer::Answers202, false, true},
    };
    for (const Case& c : cases) {
        UiScript script;
        ScriptedServer server([&c](ScriptedSession& s) {
            s.Reply("220 ready");
            s.Answer("200 NOOP ok");
            if (c.peer == Peer::Leaves)
                return;
            if (c.peer == Peer::Answers202)
                s.Answer("202 Nothing to do");
            s.ReadLine(3000);
        });
        ConnectClientOnly(server.Port(), 400);
        ASSERT_EQ(session->Client().SendCommand("NOOP"), 200);
        if (c.peer == Peer::Leaves)
            server.Finish();
        const bool result = c.site ? session->FTP_SITE("CHMOD 600 important.txt", true)
                                   : session->FTP_SendCommand("DELE important.txt", true);
        EXPECT_EQ(result, c.expected) << static_cast<int>(c.peer) << (c.site ? " SITE" : " raw");
        EXPECT_EQ(script.EventsOf(UiScript::Kind::Message).size(), c.expected ? 0u : 1u);
        session->Client().Disconnect();
        server.Finish();
    }
}

// Network waits keep the window responsive only while the busy mark is up; outside an operation
// no event may run inside a wait.
TEST_F(SessionTest, SocketWaitsRunTheEventLoopOnlyWhileBusy) {
    for (const bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "busy" : "idle");
        ScriptedServer server([](ScriptedSession& s) {
            s.Reply("220 ready");
            s.ReadLine();
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            s.Reply("257 \"/\" is current");
            s.ReadLine(3000);
        });
        ConnectClientOnly(server.Port());
        if (busy)
            session->Busy().Begin();
        int fired = 0;
        QTimer::singleShot(50, session, [&fired] { ++fired; });
        std::string folder;
        EXPECT_TRUE(session->FTP_CWD(folder, false));
        EXPECT_EQ(fired, busy ? 1 : 0);
        if (busy)
            session->Busy().End();
        QCoreApplication::processEvents();
        session->Client().Disconnect();
        server.Finish();
    }
}

// Trouble that leaves the conversation in step (a data connection that cannot be opened) is asked
// about, twice at most, and a third failure is reported; giving up disconnects. A time-out leaves it
// out of step: the connection goes and the failure is reported at once.
TEST_F(SessionTest, ConnectionTroubleAsksThenReportsAndATimeOutDisconnects) {
    struct Case {
        bool timeOut;
        std::vector<TPromptForm::Result> answers;
        std::size_t commandsSent;
        std::size_t reports;
        bool connectedAfter;
        bool busy;  // giving up disconnects even while the busy mark is up, as it always is while browsing
    };
    const Case cases[] = {
        {false, {TPromptForm::ResultYes, TPromptForm::ResultYes}, 3, 1, true, false},
        {false, {TPromptForm::ResultNo}, 1, 0, false, false},
        {false, {TPromptForm::ResultNo}, 1, 0, false, true},
        {true, {}, 1, 1, false, false},
    };
    for (const Case& c : cases) {
        UiScript script;
        ScriptedServer server([&c](ScriptedSession& session) {
            session.Reply("220 ready");
            for (std::size_t i = 0; i < c.commandsSent;) {
                const std::string line = session.ReadLine(5000);
                if (line.rfind("TYPE", 0) == 0) {
                    session.Reply("200 Type set");
                    continue;
                }
                ++i;
                // A port nobody listens on: the data connection is refused.
                if (!c.timeOut)
                    session.Reply("227 Entering Passive Mode (" + ScriptedSession::PassiveNumbers("127.0.0.1", 1) + ")");
            }
            session.ReadLine(3000);
        });
        ConnectClientOnly(server.Port(), 400, true);
        for (TPromptForm::Result answer : c.answers)
            script.QueuePrompt(answer);
        if (c.busy)
            session->Busy().Begin();
        const bool done = c.timeOut ? session->FTP_CHDIR("/slow", true) : session->FTP_LIST("", true).has_value();
        EXPECT_FALSE(done);
        if (c.busy)
            session->Busy().End();
        const auto prompts = script.EventsOf(UiScript::Kind::Prompt);
        ASSERT_EQ(prompts.size(), c.answers.size());
        for (const UiScript::Event& prompt : prompts)
            EXPECT_EQ(prompt.caption, "Retry failed LIST operation?");
        const auto messages = script.EventsOf(UiScript::Kind::Message);
        ASSERT_EQ(messages.size(), c.reports);
        if (c.timeOut) {
            EXPECT_EQ(messages[0].text.rfind("Change dir failed: Read Timeout", 0), 0u) << messages[0].text;
        }
        EXPECT_EQ(session->Client().Connected(), c.connectedAfter);
        session->Client().Disconnect();
        const std::vector<std::string> sent = server.Finish();
        const char* command = c.timeOut ? "CWD" : "PASV";
        EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [command](const std::string& l) { return l.rfind(command, 0) == 0; }),
                  static_cast<long>(c.commandsSent));
    }
}

}  // namespace
