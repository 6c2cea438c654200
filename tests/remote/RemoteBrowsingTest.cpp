/*
 * Drives a RemotePane against FTP servers to check browsing: listing order and the parent entry,
 * footer totals, sorting by size, Ctrl+A, the folder tree, the folder box, names with backslashes,
 * logged raw listings, link checks and staying down after giving up. Most tests build files under
 * the test server's local folder before connecting, so the first listing already holds them. The
 * checks read the pane's entries, its footer labels, the session's state and the logged "TX:"
 * command lines.
 */
#include "config/Config.h"
#include "model/DataItem.h"
#include "model/FileListView.h"
#include "model/FolderHistory.h"
#include "model/FtpTreeView.h"
#include "model/IconCache.h"
#include "model/ItemListModel.h"
#include "remote/RemotePane.h"
#include "remote/RemotePaneFixture.h"
#include "session/SessionFixture.h"
#include "support/DroppingRelay.h"
#include "support/ScriptedServer.h"

#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kGiB = 1024LL * 1024 * 1024;

// Opening and closing the stream makes an empty file, and resizing then sets its length, so a 3
// GiB file costs no time to write.
void MakeFile(const std::string& path, std::int64_t size) {
    std::ofstream(path).close();
    fs::resize_file(path, static_cast<std::uintmax_t>(size));  // sparse: no disk is used
}

class RemoteBrowsingTest : public RemotePaneTest {
protected:
    // The server's root: folders pub (with a, b and files of 1 and 3 GiB) and docs, a file at the top.
    void StartServer() {
        server = std::make_unique<TestServer>(ServerKind::Pyftpdlib);
        const std::string root = server->localFolder;
        fs::create_directories(root + "/pub/a");
        fs::create_directories(root + "/pub/b");
        fs::create_directories(root + "/docs");
        MakeFile(root + "/pub/three.iso", 3 * kGiB);
        MakeFile(root + "/pub/one.iso", kGiB);
        MakeFile(root + "/pub/small.txt", 10);
        MakeFile(root + "/top.txt", 5);
        // The tree has to be on disk before the connection, because connecting lists the root.
        UseServer(*server);
        ConnectOrFail();
    }
};

TEST_F(RemoteBrowsingTest, RootHasNoParentEntryAndOneLevelDownItComesFirstUncounted) {
    StartServer();
    EXPECT_EQ(session->Details().CurrentFolder, "/");
    // At the root there is no ".." entry, and folders come before files.
    EXPECT_EQ(Names(), (std::vector<std::string>{"docs", "pub", "top.txt"}));
    pane->UpdateRemoteTotals();
    // Folders count in lblFiles here, but ".." does not: in /pub the six rows give "5".
    EXPECT_EQ(Footer("lblFiles"), "3");

    pane->ChangeRemoteFolder("pub");
    EXPECT_EQ(session->Details().CurrentFolder, "/pub");
    EXPECT_EQ(Names(), (std::vector<std::string>{"..", "a", "b", "one.iso", "small.txt", "three.iso"}));
    pane->UpdateRemoteTotals();
    EXPECT_EQ(Footer("lblFiles"), "5");
    // 3 GiB + 1 GiB + 10 bytes = 4294967306 bytes, which is 4.0000 in units of 1073741824, so the
    // text is "4.0G".
    EXPECT_EQ(Footer("lblBytes"), "4.0G");
    EXPECT_EQ(pane->FolderBox().currentText(), "/pub");

    pane->OnNavigateUpRemote();
    EXPECT_EQ(session->Details().CurrentFolder, "/");
}

TEST_F(RemoteBrowsingTest, ClicksOnSizeSortLargestFirstThenAscendingAgain) {
    StartServer();
    pane->ChangeRemoteFolder("pub");
    const int sizeColumn = CDataItemListModel::ColSize;
    pane->lvRemoteColumnClick(sizeColumn);
    // The first click sorts from small to large. ".." and the folders come first, then small.txt,
    // one.iso and three.iso.
    EXPECT_EQ(Names(), (std::vector<std::string>{"..", "a", "b", "small.txt", "one.iso", "three.iso"}));
    pane->lvRemoteColumnClick(sizeColumn);
    // The second click reverses the whole list, and ".." moves to the end.
    EXPECT_EQ(Names(), (std::vector<std::string>{"three.iso", "one.iso", "small.txt", "b", "a", ".."}));
    pane->lvRemoteColumnClick(sizeColumn);
    EXPECT_EQ(Names().back(), "three.iso");
    // The order is kept when the folder is listed again.
    pane->OnRefreshRemote();
    EXPECT_EQ(Names().back(), "three.iso");
}

TEST_F(RemoteBrowsingTest, CtrlASelectsEverythingButTheParentEntry) {
    StartServer();
    pane->ChangeRemoteFolder("pub");
    // Ctrl+A selects five of the six rows. Row 0, the ".." entry, is left out, and the file count
    // follows the selection.
    SendKey(Qt::Key_A, Qt::ControlModifier);
    const QList<int> rows = pane->List().SelectedRows();
    EXPECT_EQ(rows.size(), 5);
    EXPECT_FALSE(rows.contains(0));
    pane->UpdateRemoteTotals();
    EXPECT_EQ(Footer("lblFiles"), "5");
}

TEST_F(RemoteBrowsingTest, TreeGrowsAndLosesFoldersDeletedOnTheServer) {
    StartServer();
    pane->ChangeRemoteFolder("/pub");
    // Tree node paths found here end with a slash. "/docs/" is already in the tree from the root's
    // listing.
    EXPECT_NE(pane->Tree().FindNode("/pub/a/"), nullptr);
    EXPECT_NE(pane->Tree().FindNode("/pub/b/"), nullptr);
    EXPECT_NE(pane->Tree().FindNode("/docs/"), nullptr);

    // fs::remove deletes "b" because it is empty. The refresh must then drop its node and keep the
    // node of its sibling "a".
    fs::remove(server->localFolder + "/pub/b");
    pane->OnRefreshRemote();
    EXPECT_EQ(pane->Tree().FindNode("/pub/b/"), nullptr);
    EXPECT_NE(pane->Tree().FindNode("/pub/a/"), nullptr);
}

TEST_F(RemoteBrowsingTest, SelectingTreeNodesChangesFolderOnlyWhenItDiffers) {
    StartServer();
    pane->ChangeRemoteFolder("pub");
    pane->Tree().SelectNode(pane->Tree().Root(), true);
    EXPECT_EQ(session->Details().CurrentFolder, "/");
    const std::size_t sent = LogLines("TX: CWD").size();
    // After the CWD count is taken, selecting "/pub" and then the root again must add no CWD,
    // because the current folder is already the root.
    pane->Tree().SelectNode(pane->Tree().FindNode("/pub"), false);
    pane->Tree().SelectNode(pane->Tree().Root(), true);
    EXPECT_EQ(LogLines("TX: CWD").size(), sent);  // already at the root: nothing sent
}

TEST_F(RemoteBrowsingTest, TypedPathAndHistoryEntryChangeFolder) {
    StartServer();
    pane->FolderBox().setEditText("/pub/a");
    // The Return signal of the box's line edit changes the folder. The test then checks that the
    // typed path went into the box's list.
    emit pane->FolderBox().lineEdit()->returnPressed();
    EXPECT_EQ(session->Details().CurrentFolder, "/pub/a");
    EXPECT_GE(pane->FolderBox().findText("/pub/a"), 0);

    pane->FolderBox().setCurrentIndex(pane->FolderBox().findText("/"));
    // While a transfer runs, choosing "/" from the history must leave the folder as it is. The
    // same call works once the flag is cleared.
    session->Busy().SetTransferRunning(true);  // a transfer runs: the box is ignored
    pane->OnSelectCurrentDir();
    EXPECT_EQ(session->Details().CurrentFolder, "/pub/a");
    session->Busy().SetTransferRunning(false);
    pane->OnSelectCurrentDir();
    EXPECT_EQ(session->Details().CurrentFolder, "/");
}

TEST_F(RemoteBrowsingTest, NamesWithABackslashStayWhole) {
    server = std::make_unique<TestServer>(ServerKind::Pyftpdlib);
    fs::create_directories(server->localFolder + "/x\\y");
    MakeFile(server->localFolder + "/old\\report.txt", 4);
    MakeFile(server->localFolder + "/report.txt", 5);
    UseServer(*server);
    ConnectOrFail();
    // A backslash is kept as part of the name, not read as a separator. Each entry's FileName
    // therefore equals its Name.
    EXPECT_EQ(Names(), (std::vector<std::string>{"x\\y", "old\\report.txt", "report.txt"}));
    for (const auto& item : pane->Entries())
        EXPECT_EQ(item->FileName(), item->Name);

    pane->List().selectionModel()->select(pane->List().model()->index(0, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Row 0 is the folder "x\y", since there is no ".." at the root. The double-click sends CWD
    // with the name as it is and adds a tree node with the backslash.
    pane->lvRemoteDblClick(0);
    EXPECT_EQ(session->Details().CurrentFolder, "/x\\y");
    EXPECT_EQ(LogLines("TX: CWD").back(), "TX: CWD x\\y");
    EXPECT_NE(pane->Tree().FindNode("/x\\y"), nullptr);
}

TEST_F(RemoteBrowsingTest, IncludedListingsShowEveryRawLine) {
    // A "total" line, a line no format reads, and a last line without its line feed.
    const std::string listing =
        "total 8\r\n"
        "-rw-r--r--   1 ftp      ftp             5 Mar 05  2024 kept.txt\r\n"
        "not a listing line\r\n"
        "-rw-r--r--   1 ftp      ftp             7 Mar 05  2024 last.txt";
    // The scripted server greets the client, then reads commands with a five-second wait each.
    // PASV opens a data port and sends its numbers. LIST sends the listing on the data connection
    // and closes it before "226". PWD reports "/", QUIT ends the session, and any other verb gets
    // "200 OK".
    ScriptedServer server([&listing](ScriptedSession& s) {
        s.Reply("220 ready");
        try {
            for (;;) {
                const std::string line = s.ReadLine(5000);
                const std::string verb = line.substr(0, line.find(' '));
                if (verb == "PASV") {
                    const int port = s.ListenForData();
                    s.Reply("227 Entering Passive Mode (" + ScriptedSession::PassiveNumbers("127.0.0.1", port) + ")");
                } else if (verb == "LIST") {
                    s.Reply("150 Here it comes");
                    ScriptedConnection data = s.AcceptData();
                    data.Send(listing);
                    data.Close();
                    s.Reply("226 Done");
                } else if (verb == "PWD") {
                    s.Reply("257 \"/\" is the current folder");
                } else if (verb == "QUIT") {
                    s.Reply("221 Bye");
                    return;
                } else {
                    s.Reply("200 OK");
                }
            }
        } catch (const std::exception&) {
            // The client went away.
        }
    });
    ConnectClientOnly(server.Port(), 10000, true);
    // Listing logging is on only for this one refresh, so the setting does not reach other tests.
    TheProgramSettings().SetLogListing(true);
    pane->RefreshRemoteList(true);
    TheProgramSettings().SetLogListing(false);
    // Only the two lines in the listing format become entries. "total 8" and the junk line give
    // none, and the last line counts without its line feed.
    EXPECT_EQ(Names(), (std::vector<std::string>{"kept.txt", "last.txt"}));
    const std::vector<std::string> log = session->ServerLogLines();
    const auto logged = [&log](const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); };
    // All four raw lines, the ones that give no entry included, have to be in the server log
    // without their CR LF.
    for (const std::string& line :
         {std::string("total 8"), std::string("-rw-r--r--   1 ftp      ftp             5 Mar 05  2024 kept.txt"),
          std::string("not a listing line"),
          std::string("-rw-r--r--   1 ftp      ftp             7 Mar 05  2024 last.txt")})
        EXPECT_TRUE(logged(line)) << line << "\n" << LogText();
    // Disconnecting first sends QUIT, which returns from the script's loop so that Finish can end
    // the server.
    session->Client().Disconnect();
    server.Finish();
}

TEST_F(RemoteBrowsingTest, LinksAreTestedOncePerFolderAndShownByTheAnswer) {
    server = std::make_unique<TestServer>(ServerKind::Pyftpdlib);
    const std::string root = server->localFolder;
    fs::create_directories(root + "/real");
    MakeFile(root + "/file.txt", 3);
    // The links point inside the root, at a folder and at a file. The third link points at a
    // folder that does not exist.
    fs::create_directory_symlink("real", root + "/to-folder");
    fs::create_symlink("file.txt", root + "/to-file");
    fs::create_directory_symlink("missing.d", root + "/broken");
    UseServer(*server);
    ConnectOrFail();

    const auto flagsOf = [&](const std::string& name) {
        for (const auto& item : pane->Entries())
            if (item->Name == name)  // a link's path, and so its file name, is its target
                return item->Flags;
        return -1;
    };
    EXPECT_EQ(flagsOf("to-folder"), CDataItem::LinkFlag | CDataItem::FolderFlag);
    EXPECT_EQ(flagsOf("to-file"), CDataItem::LinkFlag | CDataItem::FileFlag);
    // A link whose target is missing counts as a file, not as a folder.
    EXPECT_EQ(flagsOf("broken"), CDataItem::LinkFlag | CDataItem::FileFlag);
    // Link targets are checked with CWD. Two refreshes of the same folder must send no further
    // CWD.
    const std::size_t tests = LogLines("TX: CWD").size();
    pane->OnRefreshRemote();
    pane->OnRefreshRemote();
    EXPECT_EQ(LogLines("TX: CWD").size(), tests);
}

// "Give up" after connection trouble means it: the list's next step and later commands leave the session
// down until the user connects again.
TEST_F(RemoteBrowsingTest, GivingUpStaysDisconnectedUntilTheUserConnects) {
    server = std::make_unique<TestServer>(ServerKind::Pyftpdlib);
    std::ofstream(server->localFolder + "/slow.txt") << "s";
    // The relay stands between the client and the server. Together with a one-second read timeout,
    // it lets the test hold back replies.
    DroppingRelay relay(server->port);
    UseServer(relay.Port(), server->user, server->password);
    details.ReadTimeout = 1;
    ConnectOrFail();
    // DELE replies are held for 2000 ms, longer than the one-second timeout, so the delete times
    // out and the retry prompt appears.
    relay.HoldRepliesAfter("DELE", 2000);
    ui.QueuePrompt(TPromptForm::ResultNo);  // "&Give up"
    // Answering No to the retry prompt ends the delete with false and leaves the client
    // disconnected.
    EXPECT_FALSE(session->FTP_DELETE("slow.txt", true));
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].caption, "Retry failed DELETE operation?");
    EXPECT_FALSE(session->Client().Connected());

    pane->ChangeRemoteFolder("/");
    EXPECT_FALSE(session->EnsureConnected());
    EXPECT_FALSE(session->Client().Connected());
    // Both the folder change and EnsureConnected must stay offline: the one USER is still the one
    // from the first login.
    EXPECT_EQ(LogLines("TX: USER").size(), 1u) << "nothing reconnected on its own";

    // Only an explicit Open with the details connects again.
    session->Open(details);
    EXPECT_TRUE(session->Client().Connected());
    EXPECT_TRUE(session->EnsureConnected());
}

}  // namespace
