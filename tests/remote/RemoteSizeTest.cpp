// Sizes of remote trees with links, link cycles and an abort.
#include "model/SizeText.h"
#include "remote/RemotePaneFixture.h"
#include "session/DirSize.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

QString SizeText(int files, double bytes) {
    return QString::number(files) + " files: " + QString::fromStdString(FormatSizeShort(bytes));
}

class RemoteSizeTest : public RemotePaneTest {
protected:
    // tree: f1 (10 bytes), sub/f2 (20), a link to sub, a link to sub/f2, two links back up the tree.
    void StartServer() {
        server = std::make_unique<TestServer>(ServerKind::Pyftpdlib);
        const std::string root = server->localFolder;
        fs::create_directories(root + "/tree/sub");
        std::ofstream(root + "/tree/f1") << std::string(10, 'x');
        std::ofstream(root + "/tree/sub/f2") << std::string(20, 'y');
        std::ofstream(root + "/top.txt") << std::string(5, 'z');
        fs::create_directory_symlink("sub", root + "/tree/linkdir");
        fs::create_symlink("sub/f2", root + "/tree/linkfile");
        fs::create_directory_symlink("..", root + "/tree/sub/up");
        fs::create_directory_symlink(".", root + "/tree/self");
        UseServer(*server);
        ConnectOrFail();
    }
};

TEST_F(RemoteSizeTest, WalkCountsLinkedFoldersAgainSizesLinkedFilesAndStopsAtCycles) {
    StartServer();
    SizeTotals totals;
    std::vector<std::string> actions;
    SizeProgress progress;
    progress.SetAction = [&](const std::string& action, const std::string& name) {
        actions.push_back(action + " " + name);
    };
    EXPECT_TRUE(FTP_DirSize(*session, "/tree", totals, &progress));
    // sub, linkdir, self, and sub/up met twice (through linkdir too); the links back are not walked.
    EXPECT_EQ(totals.folders, 5);
    // f1, sub/f2, linkdir/f2 and linkfile (the target's 20 bytes, not the link's own size).
    EXPECT_EQ(totals.files, 4);
    EXPECT_EQ(totals.bytes, 70.0);
    EXPECT_EQ(session->Details().CurrentFolder, "/");
    EXPECT_NE(std::find(actions.begin(), actions.end(), "Sizing sub/f2"), actions.end());

    // An abort ends the walk; the server's folder is the one before.
    SizeTotals aborted;
    progress.SetAction = [&](const std::string&, const std::string&) { session->SetAbortRequested(true); };
    EXPECT_FALSE(FTP_DirSize(*session, "/tree", aborted, &progress));
    session->SetAbortRequested(false);
    EXPECT_EQ(session->Details().CurrentFolder, "/");
    std::string folder;
    ASSERT_TRUE(session->FTP_CWD(folder, false));
    EXPECT_EQ(folder, "/");
}

TEST_F(RemoteSizeTest, RemoteSizeOfTheSelectionOrOfEverythingListed) {
    StartServer();
    const auto sizeText = [](int files, double bytes) {
        return QString::number(files) + " files: " + QString::fromStdString(FormatSizeShort(bytes));
    };
    pane->Action(RemotePane::Command::Size)->trigger();
    EXPECT_EQ(Footer("lblTotalSize"), sizeText(5, 75));

    // Files alone need nothing from the server.
    Select({"top.txt"});
    const std::size_t sent = LogLines("TX: ").size();
    pane->Action(RemotePane::Command::Size)->trigger();
    EXPECT_EQ(Footer("lblTotalSize"), sizeText(1, 5));
    EXPECT_EQ(LogLines("TX: ").size(), sent);
    EXPECT_TRUE(pane->Action(RemotePane::Command::Size)->isEnabled());
}

// A count that could not finish says so, and goes on past the folder the server would not enter.
TEST_F(RemoteSizeTest, ACountThatCouldNotFinishSaysSo) {
    server = std::make_unique<TestServer>(ServerKind::Vsftpd);  // its anonymous user cannot enter a closed folder
    const std::string pub = server->localFolder;
    fs::create_directories(pub + "/closed");
    std::ofstream(pub + "/closed/inside.txt") << "inside";
    fs::create_directories(pub + "/open");
    std::ofstream(pub + "/open/f.txt") << std::string(7, 'f');
    std::ofstream(pub + "/top.txt") << std::string(5, 'z');
    fs::permissions(pub + "/closed", fs::perms::none);
    UseServer(*server);
    ConnectOrFail();
    pane->ChangeRemoteFolder(server->remoteFolder);

    pane->Action(RemotePane::Command::Size)->trigger();
    EXPECT_EQ(Footer("lblTotalSize"), "at least " + SizeText(2, 12) + " (1 folder not read)");
    Select({"closed", "open"});
    pane->Action(RemotePane::Command::Size)->trigger();
    EXPECT_EQ(Footer("lblTotalSize"), "at least " + SizeText(1, 7) + " (1 folder not read)");
    fs::permissions(pub + "/closed", fs::perms::owner_all);
}

// A link whose target is the folder's path on the server's disk (as pyftpdlib and chrooted servers list
// them) is a cycle like any other; a branch deeper than the limit ends alone, its siblings still count.
TEST_F(RemoteSizeTest, AbsoluteLinkCyclesAndTheDepthLimitEndOnlyTheirOwnBranch) {
    server = std::make_unique<TestServer>(ServerKind::Pyftpdlib);
    const std::string root = server->localFolder;
    fs::create_directories(root + "/cyc");
    std::ofstream(root + "/cyc/a.txt") << "aaa";
    std::ofstream(root + "/cyc/b.txt") << "bbbbb";
    fs::create_directory_symlink(root + "/cyc", root + "/cyc/loop");
    std::string level = root + "/deep";
    for (int depth = 0; depth < 70; ++depth) {
        const std::string side = level + "/side" + std::to_string(depth);
        fs::create_directories(side);
        std::ofstream(side + "/f") << "f";
        level += "/d";
    }
    UseServer(*server);
    ConnectOrFail();

    SizeTotals cycle;
    EXPECT_TRUE(FTP_DirSize(*session, "/cyc", cycle));
    EXPECT_EQ(cycle.files, 2);
    EXPECT_EQ(cycle.bytes, 8.0);
    EXPECT_EQ(session->Details().CurrentFolder, "/");

    // Folders at 64 levels below "deep" are not entered; every side folder above them is.
    SizeTotals deep;
    EXPECT_FALSE(FTP_DirSize(*session, "/deep", deep));
    EXPECT_EQ(deep.files, 63);
    EXPECT_EQ(session->Details().CurrentFolder, "/");
}

}  // namespace
