// Sizes of remote trees with links, link cycles and an abort.
#include "model/SizeText.h"
#include "remote/RemotePaneFixture.h"
#include "session/DirSize.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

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

}  // namespace
