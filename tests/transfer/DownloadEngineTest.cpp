// Downloads of files and folder trees from real servers: links, cycles, empty folders, resume,
// aborts, a full disk, refused files and names that would write outside the chosen folder.
#include "config/Config.h"
#include "ftp/RemotePath.h"
#include "model/FtpTreeView.h"
#include "support/DroppingRelay.h"
#include "support/PyftpdlibServer.h"
#include "support/SmallDisk.h"
#include "transfer/LocalNames.h"
#include "transfer/TransferFixture.h"

namespace {

namespace fs = std::filesystem;

class DownloadEngineTest : public TransferTest, public testing::WithParamInterface<ServerKind> {
protected:
    // top: a text file, a binary file, an empty folder, a dot-file, links to a file and a folder,
    // and two links back up the tree.
    void MakeRemoteTree() {
        const std::string top = OnServer("top");
        Write(top + "/notes.txt", "line 1\nline 2\n");
        Write(top + "/data.bin", RandomBytes(70000));
        fs::create_directories(top + "/empty");
        Write(top + "/sub/inner.bin", RandomBytes(1000, 3));
        Write(top + "/sub/.hidden", "dot");
        fs::create_symlink("sub/inner.bin", top + "/filelink");
        fs::create_directory_symlink("sub", top + "/dirlink");
        fs::create_directory_symlink("..", top + "/sub/up");
        fs::create_directory_symlink(".", top + "/self");
    }
};

TEST_P(DownloadEngineTest, TreeArrivesWithLinksAsCopiesAndCyclesLeftOut) {
    Start(GetParam());
    MakeRemoteTree();
    CDataItemList selection;
    SelectRemote(selection, {"top"});
    ASSERT_EQ(selection.Count(), 1);
    Downloads().DownloadSelection(selection, localFolder);

    const std::string inner = RandomBytes(1000, 3);
    const std::map<std::string, std::string> expected = {
        {"top/", ""},
        {"top/notes.txt", "line 1\nline 2\n"},
        {"top/data.bin", RandomBytes(70000)},
        {"top/empty/", ""},
        {"top/sub/", ""},
        {"top/sub/inner.bin", inner},
        {"top/sub/.hidden", "dot"},
        {"top/filelink", inner},
        {"top/dirlink/", ""},
        {"top/dirlink/inner.bin", inner},
        {"top/dirlink/.hidden", "dot"},
    };
    EXPECT_EQ(Tree(localFolder), expected);
    // Counted first as the walk found them.
    EXPECT_NE(log.Text().find(BeginLine(TransferOperation::Download, 7)), std::string::npos);
    EXPECT_EQ(operation->FilesHandled(), 7);
    EXPECT_FALSE(session->Busy().IsBusy());
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(session->Details().CurrentFolder, server->remoteFolder);
    // The walk added the folders it entered to the remote tree.
    EXPECT_NE(pane->Tree().FindNode(RemoteChildPath(server->remoteFolder, "top") + "/sub"), nullptr);
}

TEST_P(DownloadEngineTest, InterruptedBinaryFileResumesByteExact) {
    Start(GetParam(), 500000);
    const std::string content = RandomBytes(3 * 1024 * 1024, 11);
    Write(OnServer("big.bin"), content);
    CDataItemList selection;
    SelectRemote(selection, {"big.bin"});

    // Abort in the middle and keep the partial file.
    AbortAfter(1000);
    ui.QueuePrompt(TPromptForm::ResultNo);  // "&Keep File"
    Downloads().DownloadSelection(selection, localFolder);
    const std::string partial = testenv::ReadFile(Local("big.bin"));
    ASSERT_GT(partial.size(), 0u);
    ASSERT_LT(partial.size(), content.size());
    EXPECT_EQ(partial, content.substr(0, partial.size()));
    EXPECT_EQ(ui.EventsOf(UiScript::Kind::Prompt).back().caption, "Confirm File Deletion");

    // The question offers to resume, and the resumed file is the server's byte for byte.
    ui.QueuePrompt(TPromptForm::ResultResume);
    Downloads().DownloadSelection(selection, localFolder);
    EXPECT_TRUE(Prompts().back().resumeShown);
    EXPECT_EQ(testenv::ReadFile(Local("big.bin")), content);
    EXPECT_TRUE(ui.AllAnswersUsed());
}

INSTANTIATE_TEST_SUITE_P(Servers, DownloadEngineTest, testing::Values(ServerKind::Pyftpdlib, ServerKind::Vsftpd),
                         [](const testing::TestParamInfo<ServerKind>& info) {
                             return info.param == ServerKind::Pyftpdlib ? "pyftpdlib" : "vsftpd";
                         });

class DownloadRulesTest : public TransferTest {};

// A link back up the tree listed by its path on the server's disk is not followed either.
TEST_F(DownloadRulesTest, LinkBackByTheDiskPathIsNotFollowed) {
    Start(ServerKind::Pyftpdlib);
    Write(OnServer("cyc/a.txt"), "aaa");
    fs::create_directory_symlink(OnServer("cyc"), OnServer("cyc/loop"));
    CDataItemList selection;
    SelectRemote(selection, {"cyc"});
    Downloads().DownloadSelection(selection, localFolder);
    EXPECT_EQ(Tree(localFolder), (std::map<std::string, std::string>{{"cyc/", ""}, {"cyc/a.txt", "aaa"}}));
}

TEST_F(DownloadRulesTest, EmptyFoldersAreRemovedWhenNotWanted) {
    Start(ServerKind::Pyftpdlib);
    fs::create_directories(OnServer("tree/empty"));
    fs::create_directories(OnServer("tree/kept"));
    Write(OnServer("tree/kept/a"), "a");
    // A local folder that was there before is never removed.
    fs::create_directories(Local("tree/empty"));
    fs::create_directories(Local("tree2"));
    fs::create_directories(OnServer("tree2/gone"));
    TheProgramSettings().SetEmptyFolders(false);
    CDataItemList selection;
    SelectRemote(selection, {"tree", "tree2"});
    Downloads().DownloadSelection(selection, localFolder);
    EXPECT_EQ(Tree(localFolder), (std::map<std::string, std::string>{
                                     {"tree/", ""}, {"tree/empty/", ""}, {"tree/kept/", ""}, {"tree/kept/a", "a"},
                                     {"tree2/", ""}}));
}

TEST_F(DownloadRulesTest, DroppedConnectionKeepsThePartialFileForAResume) {
    PyftpdlibServer::Options slow;
    slow.rate = 400000;
    auto process = std::make_shared<PyftpdlibServer>(slow);
    DroppingRelay relay(process->Port());
    UseServer(relay.Port(), process->Settings().user, process->Settings().password);
    ConnectOrFail();
    const std::string content = RandomBytes(2 * 1024 * 1024, 5);
    Write(process->Root() + "/big.bin", content);
    Write(process->Root() + "/after.bin", "untouched");
    Write(Local("after.bin"), "local copy");
    CDataItemList selection;
    SelectRemote(selection, {"big.bin"});
    QTimer::singleShot(1000, [&relay] { relay.DropAll(); });
    Downloads().DownloadSelection(selection, localFolder);
    const std::string partial = testenv::ReadFile(Local("big.bin"));
    ASSERT_LT(partial.size(), content.size());
    EXPECT_EQ(partial, content.substr(0, partial.size()));
    EXPECT_EQ(testenv::ReadFile(Local("after.bin")), "local copy");
    ASSERT_FALSE(Messages().empty());

    // Connected again, the resume completes the file.
    ui.QueuePrompt(TPromptForm::ResultResume);
    Downloads().DownloadSelection(selection, localFolder);
    EXPECT_EQ(testenv::ReadFile(Local("big.bin")), content);
}

TEST_F(DownloadRulesTest, WalkCutOffFromTheServerEndsInTheFolderItStartedFrom) {
    PyftpdlibServer::Options slow;
    slow.rate = 400000;
    auto process = std::make_shared<PyftpdlibServer>(slow);
    auto relay = std::make_unique<DroppingRelay>(process->Port());
    UseServer(relay->Port(), process->Settings().user, process->Settings().password);
    ConnectOrFail();
    Write(process->Root() + "/top/sub/big.bin", RandomBytes(2 * 1024 * 1024, 6));
    const std::string start = session->Details().CurrentFolder;
    CDataItemList selection;
    SelectRemote(selection, {"top"});
    // The server goes away for good inside the sub-folder: no reconnect can bring the walk back up.
    QTimer::singleShot(1000, [&relay] { relay.reset(); });
    Downloads().DownloadSelection(selection, localFolder);
    ASSERT_FALSE(session->Client().Connected());
    EXPECT_EQ(session->Details().CurrentFolder, start) << "the next connection would open the walk's sub-folder";
}

TEST_F(DownloadRulesTest, RefusedOrUnwritableDownloadsLeaveNothingBehindAndAskToContinue) {
    Start(ServerKind::Pyftpdlib);
    Write(OnServer("gone.bin"), "x");
    Write(OnServer("fine.bin"), "fine");
    Write(Local("blocker"), "a file where a folder should be");
    CDataItemList selection;
    SelectRemote(selection, {"gone.bin", "fine.bin"});
    fs::remove(OnServer("gone.bin"));  // listed, then refused by the server
    ui.QueuePrompt(TPromptForm::ResultYes);  // "&Continue"
    Downloads().DownloadSelection(selection, localFolder);
    EXPECT_FALSE(fs::exists(Local("gone.bin")));
    EXPECT_EQ(testenv::ReadFile(Local("fine.bin")), "fine");
    EXPECT_EQ(Prompts().back().text, "Continue to download remaining files?");

    // A file that cannot be created: the message names it; the last file asks nothing more.
    DownloadEngine engine = Downloads();
    operation->BeginTransferOperation(TransferOperation::Download, 1, 4, false, true);
    EXPECT_FALSE(engine.DownloadFile(*selection.Item(1), Local("blocker/fine.bin"), false, true));
    operation->EndTransferOperation();
    EXPECT_NE(Messages().back().text.find(Local("blocker/fine.bin")), std::string::npos);
    EXPECT_EQ(Prompts().back().text, "Continue to download remaining files?");
    EXPECT_EQ(Prompts().size(), 1u);
    EXPECT_TRUE(ui.AllAnswersUsed());
}

TEST_F(DownloadRulesTest, AbortWhileCountingAsksWhetherToDownloadAnyway) {
    for (const bool anyway : {false, true}) {
        SCOPED_TRACE(anyway ? "download anyway" : "abort");
        // A folder for every file: entering each one keeps the count going long enough to abort it.
        Start(ServerKind::Pyftpdlib);
        std::map<std::string, std::string> expected = {{"tree/", ""}};
        for (int i = 0; i < 150; ++i) {
            const std::string folder = "tree/" + std::to_string(i);
            Write(OnServer(folder + "/f"), folder);
            expected[folder + "/"] = "";
            expected[folder + "/f"] = folder;
        }
        fs::remove_all(Local("tree"));
        CDataItemList selection;
        SelectRemote(selection, {"tree"});
        AbortAfter(300);
        ui.QueuePrompt(anyway ? TPromptForm::ResultYes : TPromptForm::ResultNo);  // "&Download" : "&Abort"
        Downloads().DownloadSelection(selection, localFolder);
        EXPECT_EQ(Prompts().back().text, "Parvane was interrupted while determining the total data transfer size. "
                                         "Do you want to continue to download the files anyway?");
        if (anyway)
            EXPECT_EQ(Tree(localFolder), expected);
        else
            EXPECT_FALSE(fs::exists(Local("tree")));
        EXPECT_FALSE(session->Busy().IsBusy());
        EXPECT_TRUE(ui.AllAnswersUsed());
    }
}

TEST_F(DownloadRulesTest, FullDiskNamesTheFileAndNeverReportsItDone) {
    Start(ServerKind::Pyftpdlib);
    const std::string content = RandomBytes(3 * 1024 * 1024, 9);
    Write(OnServer("big.bin"), content);
    CDataItemList selection;
    SelectRemote(selection, {"big.bin"});
    const SmallDisk disk(1024 * 1024);
    const std::string target = disk.Folder() + "/big.bin";
    Downloads().DownloadSelection(selection, disk.Folder());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages().back().text.find("\"" + target + "\""), std::string::npos) << Messages().back().text;
    EXPECT_EQ(operation->Window().ReportLineState(0), ReportState::Failed);
    // What arrived stays for a resume, and it is the server's start.
    const std::string partial = testenv::ReadFile(target);
    EXPECT_LT(partial.size(), content.size());
    EXPECT_EQ(partial, content.substr(0, partial.size()));
    // Only what moved is counted: a disk of 1 MB took about that much, never the whole file.
    EXPECT_GT(operation->BytesDone(), 0);
    EXPECT_LT(operation->BytesDone(), static_cast<std::int64_t>(content.size()) / 2);
}

TEST_F(DownloadRulesTest, NamesThatLeaveTheChosenFolderAreRefused) {
    Start(ServerKind::Pyftpdlib);
    Write(OnServer("dir/back\\slash"), "x");
    Write(OnServer("dir/plain"), "p");
    CDataItemList selection;
    SelectRemote(selection, {"dir"});
    // Hand-made entries as a hostile listing would give them.
    for (const char* name : {"..", "a/b", "."}) {
        CDataItem* item = selection.AddNew();
        item->Name = name;
        item->Path = std::string("/") + name;
        item->Flags = CDataItem::FileFlag;
    }
    const std::string inside = Local("chosen");
    fs::create_directories(inside);
    Downloads().DownloadSelection(selection, inside);
    EXPECT_EQ(Tree(localFolder),
              (std::map<std::string, std::string>{{"chosen/", ""}, {"chosen/dir/", ""}, {"chosen/dir/plain", "p"}}));

    const struct {
        const char* name;
        bool safe;
    } names[] = {{"ok.txt", true}, {"..", false}, {".", false}, {"a/b", false}, {"a\\b", false},
                 {"cr\r", false}, {"", false}, {"...", true}};
    for (const auto& test : names)
        EXPECT_EQ(IsSafeLocalName(test.name), test.safe) << test.name;
    EXPECT_FALSE(IsSafeLocalName(std::string("nul\0x", 5)));
}

}  // namespace
