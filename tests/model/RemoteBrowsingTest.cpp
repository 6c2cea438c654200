/*
 * Drives the main form against a local test FTP server through SessionTest. Each test builds a
 * folder tree on disk and connects, then checks what the remote list, totals labels, folder
 * history box, folder tree and local side show after navigating. The form keeps remote folders in
 * backslash form such as \pub, while the history box shows the slash form. SyncBrowseTest adds a
 * local mirror and turns on synchronized browsing, so that a folder change on either side is
 * followed by the other side within their roots.
 */
#include "ftp/SessionFixture.h"
#include "model/DataItem.h"
#include "model/FolderHistory.h"
#include "model/FtpTreeView.h"
#include "model/ItemListModel.h"
#include "support/TestEnvironment.h"
#include "ui/FileListView.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kGiB = 1024LL * 1024 * 1024;

// Opening and closing the stream creates the file empty before its size is set.
void MakeFile(const std::string& path, std::int64_t size) {
    std::ofstream(path).close();
    fs::resize_file(path, static_cast<std::uintmax_t>(size));  // sparse: no disk is used
}

class RemoteBrowsingTest : public SessionTest {
protected:
    std::unique_ptr<TestServer> server;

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
        // The tree is built on disk before connecting, so the first listing already shows it.
        UseServer(*server);
        ConnectOrFail();
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& item : form->remoteEntries)
            names.push_back(item->Name);
        return names;
    }

    void SendKey(int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(form->lvRemote->ActiveView(), &press);
    }
};

TEST_F(RemoteBrowsingTest, RootHasNoParentEntryAndOneLevelDownItComesFirstUncounted) {
    StartServer();
    // The root is a lone backslash and has no parent entry, so all three items are counted.
    EXPECT_EQ(form->connectionDetails.CurrentFolder, "\\");
    EXPECT_EQ(Names(), (std::vector<std::string>{"docs", "pub", "top.txt"}));
    form->UpdateRemoteTotals();
    EXPECT_EQ(form->lblFiles->text(), "3");

    form->ChangeRemoteFolder("pub");
    EXPECT_EQ(form->connectionDetails.CurrentFolder, "\\pub");
    // One level down, '..' comes first but is not counted: five items, and 1 GiB plus 3 GiB plus
    // 10 bytes rounds to 4.0G.
    EXPECT_EQ(Names(), (std::vector<std::string>{"..", "a", "b", "one.iso", "small.txt", "three.iso"}));
    form->UpdateRemoteTotals();
    EXPECT_EQ(form->lblFiles->text(), "5");
    EXPECT_EQ(form->lblBytes->text(), "4.0G");
    // The history box shows the same folder in slash form.
    EXPECT_EQ(form->lbCurrentFolder->currentText(), "/pub");

    form->OnNavigateUpRemote();
    EXPECT_EQ(form->connectionDetails.CurrentFolder, "\\");
}

TEST_F(RemoteBrowsingTest, ClicksOnSizeSortLargestFirstThenAscendingAgain) {
    StartServer();
    form->ChangeRemoteFolder("pub");
    const int sizeColumn = CDataItemListModel::ColSize;
    form->lvRemoteColumnClick(sizeColumn);
    EXPECT_EQ(Names(), (std::vector<std::string>{"..", "a", "b", "small.txt", "one.iso", "three.iso"}));
    // The second click reverses the whole list, parent entry included, so the largest file comes
    // first. A third click is ascending again.
    form->lvRemoteColumnClick(sizeColumn);
    EXPECT_EQ(Names(), (std::vector<std::string>{"three.iso", "one.iso", "small.txt", "b", "a", ".."}));
    form->lvRemoteColumnClick(sizeColumn);
    EXPECT_EQ(Names().back(), "three.iso");
    // The order is kept when the folder is listed again.
    form->OnRefreshRemote();
    EXPECT_EQ(Names().back(), "three.iso");
}

TEST_F(RemoteBrowsingTest, CtrlASelectsEverythingButTheParentEntry) {
    StartServer();
    form->ChangeRemoteFolder("pub");
    SendKey(Qt::Key_A, Qt::ControlModifier);
    const QList<int> rows = form->lvRemote->SelectedRows();
    // Ctrl+A selects five rows and leaves out row 0, the parent entry.
    EXPECT_EQ(rows.size(), 5);
    EXPECT_FALSE(rows.contains(0));
    form->UpdateRemoteTotals();
    EXPECT_EQ(form->lblFiles->text(), "5");
}

TEST_F(RemoteBrowsingTest, TreeGrowsAndLosesFoldersDeletedOnTheServer) {
    StartServer();
    // An absolute path works too. This listing adds a and b under pub, and docs is already there
    // from the root listing made at connect.
    form->ChangeRemoteFolder("\\pub");
    EXPECT_NE(form->remoteTree->FindNode("\\pub\\a\\"), nullptr);
    EXPECT_NE(form->remoteTree->FindNode("\\pub\\b\\"), nullptr);
    EXPECT_NE(form->remoteTree->FindNode("\\docs\\"), nullptr);

    fs::remove(server->localFolder + "/pub/b");
    // After b is deleted on disk, a refresh removes its node while a stays.
    form->OnRefreshRemote();
    EXPECT_EQ(form->remoteTree->FindNode("\\pub\\b\\"), nullptr);
    EXPECT_NE(form->remoteTree->FindNode("\\pub\\a\\"), nullptr);
}

TEST_F(RemoteBrowsingTest, SelectingTreeNodesChangesFolderOnlyWhenItDiffers) {
    StartServer();
    form->ChangeRemoteFolder("pub");
    form->remoteTree->SelectNode(form->remoteTree->Root(), true);
    EXPECT_EQ(form->connectionDetails.CurrentFolder, "\\");
    const std::size_t sent = LogLines("TX: CWD").size();
    // Selecting /pub with false moves only the tree's selection, so the form stays at the root and
    // the next select with true finds nothing to change.
    form->remoteTree->SelectNode(form->remoteTree->FindNode("\\pub"), false);
    form->remoteTree->SelectNode(form->remoteTree->Root(), true);
    EXPECT_EQ(LogLines("TX: CWD").size(), sent);  // already at the root: nothing sent
}

TEST_F(RemoteBrowsingTest, TypedPathAndHistoryEntryChangeFolder) {
    StartServer();
    form->lbCurrentFolder->setEditText("/pub/a");
    // Pressing Enter in the box's editor changes to the typed folder and adds it to the history.
    emit form->lbCurrentFolder->lineEdit()->returnPressed();
    EXPECT_EQ(form->connectionDetails.CurrentFolder, "\\pub\\a");
    EXPECT_GE(form->lbCurrentFolder->findText("/pub/a"), 0);

    // The root is chosen in the box, and OnSelectCurrentDir changes to it only after
    // transferActive is false again.
    form->lbCurrentFolder->setCurrentIndex(form->lbCurrentFolder->findText("/"));
    form->transferActive = true;  // a transfer runs: the box is ignored
    form->OnSelectCurrentDir();
    EXPECT_EQ(form->connectionDetails.CurrentFolder, "\\pub\\a");
    form->transferActive = false;
    form->OnSelectCurrentDir();
    EXPECT_EQ(form->connectionDetails.CurrentFolder, "\\");
}

TEST_F(RemoteBrowsingTest, LinksAreTestedOncePerFolderAndShownByTheAnswer) {
    server = std::make_unique<TestServer>(ServerKind::Pyftpdlib);
    const std::string root = server->localFolder;
    fs::create_directories(root + "/real");
    MakeFile(root + "/file.txt", 3);
    fs::create_directory_symlink("real", root + "/to-folder");
    fs::create_symlink("file.txt", root + "/to-file");
    fs::create_directory_symlink("missing.d", root + "/broken");
    UseServer(*server);
    ConnectOrFail();

    const auto flagsOf = [&](const std::string& name) {
        for (const auto& item : form->remoteEntries)
            if (item->Name == name)  // a link's path, and so its file name, is its target
                return item->Flags;
        return -1;
    };
    // Each link gets LinkFlag plus the kind of its target, and the dangling link counts as a file.
    EXPECT_EQ(flagsOf("to-folder"), CDataItem::LinkFlag | CDataItem::FolderFlag);
    EXPECT_EQ(flagsOf("to-file"), CDataItem::LinkFlag | CDataItem::FileFlag);
    EXPECT_EQ(flagsOf("broken"), CDataItem::LinkFlag | CDataItem::FileFlag);
    // Links are tested with CWD. Two refreshes send no further CWD, so the answers from the first
    // listing are reused.
    const std::size_t tests = LogLines("TX: CWD").size();
    form->OnRefreshRemote();
    form->OnRefreshRemote();
    EXPECT_EQ(LogLines("TX: CWD").size(), tests);
}

}  // namespace

namespace {

class SyncBrowseTest : public RemoteBrowsingTest {
protected:
    // A fresh local folder that serves as the mirror of the remote \pub.
    std::string mirror = testenv::MakeTempDir("mirror");

    void Start() {
        fs::create_directories(mirror + "/a");
        fs::create_directories(mirror + "/only-local");
        server = std::make_unique<TestServer>(ServerKind::Pyftpdlib);
        fs::create_directories(server->localFolder + "/pub/a");
        fs::create_directories(server->localFolder + "/pub/b");
        fs::create_directories(server->localFolder + "/docs");
        UseServer(*server);
        // The remote root \pub and the local root mirror are paired before connecting.
        form->connectionDetails.RemoteFolder = "\\pub";
        form->connectionDetails.LocalFolder = mirror;
        ConnectOrFail();
        // The sync action is enabled once connected, and checking it turns synchronized browsing
        // on.
        ASSERT_TRUE(form->actionSyncBrowse->isEnabled());
        form->actionSyncBrowse->setChecked(true);
    }

    std::size_t Beeps() const { return ui.EventsOf(UiScript::Kind::Beep).size(); }
};

TEST_F(SyncBrowseTest, LocalFollowsRemoteInsideTheRootsAndBeepsWhenItCannot) {
    Start();
    // A relative a from \pub is \pub\a, which maps to mirror/a.
    form->ChangeRemoteFolder("a");
    EXPECT_EQ(form->LocalFolder(), mirror + "/a");
    EXPECT_EQ(Beeps(), 0u);

    form->ChangeRemoteFolder("\\docs");  // outside the remote root: the local side stays
    EXPECT_EQ(form->LocalFolder(), mirror + "/a");
    EXPECT_EQ(Beeps(), 0u);

    form->ChangeRemoteFolder("\\pub\\b");  // no such local folder: stays and beeps
    EXPECT_EQ(form->LocalFolder(), mirror + "/a");
    EXPECT_EQ(Beeps(), 1u);
}

TEST_F(SyncBrowseTest, RemoteFollowsLocalWithoutChasingBack) {
    Start();
    // The remote side follows to \pub\a, and that follow does not move the local side back.
    form->ChangeLocalFolder(mirror + "/a");
    EXPECT_EQ(form->connectionDetails.CurrentFolder, "\\pub\\a");
    EXPECT_EQ(form->LocalFolder(), mirror + "/a");

    form->ChangeLocalFolder(mirror + "/only-local");  // the server has no such folder
    // The remote side cannot follow, so it stays at \pub\a while the local change stands.
    EXPECT_EQ(form->connectionDetails.CurrentFolder, "\\pub\\a");
    EXPECT_EQ(form->LocalFolder(), mirror + "/only-local");
    EXPECT_EQ(Beeps(), 1u);
    EXPECT_TRUE(Messages().empty());  // a follower's failure is not reported

    // With sync browsing off, a local change leaves the remote folder alone.
    form->actionSyncBrowse->setChecked(false);
    form->ChangeLocalFolder(mirror);
    EXPECT_EQ(form->connectionDetails.CurrentFolder, "\\pub\\a");
}

}  // namespace
