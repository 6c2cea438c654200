// Drags between the panes, onto the folder trees and in from other programs, against a real server.
// The system's drag loop is played by runDrag: it sends the events a user's drag would bring.
#include "config/Config.h"
#include "local/LocalPane.h"
#include "model/DataItem.h"
#include "model/FileListView.h"
#include "model/FtpTreeView.h"
#include "remote/RemotePane.h"
#include "support/SettingsGuard.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"
#include "ui/DragDrop.h"
#include "ui/TFormFTP.h"
#include "ui/WindowFixture.h"

#include <QDrag>
#include <QDropEvent>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QMouseEvent>
#include <QStandardItem>
#include <QTreeView>
#include <QUrl>

#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

// What a target answered while the pointer rested on one place, and what the drop gave.
struct Played {
    // Action the target set on the one move event Play sends; stays IgnoreAction when the enter or
    // that move was refused.
    Qt::DropAction hover = Qt::IgnoreAction;
    bool dropped = false;
    // Action left in the drop event once the target handled it; the local folder tree accepts a
    // drop yet leaves IgnoreAction, so dropped and dropAction are read apart.
    Qt::DropAction dropAction = Qt::IgnoreAction;
};

// Enters target's viewport at `at`, rests there and, when the place takes the drag, drops.
Played Play(QWidget* viewport, QPoint at, const QMimeData* data, Qt::DropActions offered, bool drop = true) {
    Played played;
    // A real drag loop sends nothing more to a target that refuses the enter, so Play returns
    // there with every field at its default.
    QDragEnterEvent enter(at, offered, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    if (!enter.isAccepted())
        return played;
    QDragMoveEvent move(at, offered, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    // Sent at the same point as the enter; the action counts only when the move itself was
    // accepted.
    played.hover = move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
    // With no drop wanted, or a place that refused, a leave event closes the sequence as it would
    // when a user moves away, instead of leaving the target mid-drag.
    if (!drop || played.hover == Qt::IgnoreAction) {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(viewport, &leave);
        return played;
    }
    // Same point and offered actions as the move, so the drop lands where hover was answered.
    QDropEvent dropEvent(QPointF(at), offered, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &dropEvent);
    played.dropped = dropEvent.isAccepted();
    played.dropAction = dropEvent.dropAction();
    return played;
}

// A drag of local files as a file browser offers it: one action, chosen by the user's keys.
std::unique_ptr<QMimeData> FilesOf(const std::vector<std::string>& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const std::string& path : paths)
        urls << QUrl::fromLocalFile(QString::fromStdString(path));
    // Only the URLs are set, which Qt stores under text/uri-list; the single offered action is
    // passed to Play by each test.
    data->setUrls(urls);
    return data;
}

// Tests that touch the remote side call Connect first; purely local tests only show the window and
// point the local pane at the temp folder.
class DragDropTest : public WindowSessionTest {
protected:
    void SetUp() override {
        WindowSessionTest::SetUp();
        // Drag replaces this object's runDrag hook, so a window without a DragDrop could play no
        // drag at all; hence the fatal assert.
        dragDrop = form->findChild<DragDrop*>();
        ASSERT_NE(dragDrop, nullptr);
        // A folder to drop onto, a text file and a zip archive, used both as targets and as
        // dragged entries.
        fs::create_directories(local + "/docs");
        std::ofstream(local + "/local.txt") << "from here";
        std::ofstream(local + "/pack.zip") << "zip";
        // EmptyPoint aims 20 pixels above the viewport's bottom edge, which is only empty space
        // when the window leaves room below the last row.
        form->resize(1200, 900);
    }

    void Connect(bool readOnly = false) {
        server = std::make_unique<TestServer>(ServerKind::Pyftpdlib);
        fs::create_directories(server->localFolder + "/incoming/sub");
        fs::create_directories(server->localFolder + "/incoming/box");
        fs::create_directories(server->localFolder + "/other");
        std::ofstream(server->localFolder + "/remote.txt") << "from the server";
        std::ofstream(server->localFolder + "/incoming/moveme.txt") << "moving";
        // ReadOnly is written after UseServer and before ConnectOrFail, so the session connects
        // with it.
        UseServer(*server);
        details.ReadOnly = readOnly;
        form->show();
        ConnectOrFail();
        form->Local().ChangeLocalFolder(local);
        // The tree learns "incoming/sub" by listing "incoming" once.
        form->Remote().ChangeRemoteFolder("/incoming");
        form->Remote().ChangeRemoteFolder("/");
        // Expands the remote tree down to that node, so it is there for the drops onto the tree.
        form->Remote().Tree().MakeVisible("/incoming/sub/");
    }

    FileListView* LocalList() const { return &form->Local().List(); }

    // Item views take mouse and drag events on their viewport, not on the view itself, so every
    // event goes there.
    static QWidget* Viewport(FileListView* list) { return list->DetailsView()->viewport(); }

    // Linear scan of column 0's display text; the first exact match wins and -1 means the name is
    // not listed.
    static int RowOf(FileListView* list, const std::string& name) {
        QAbstractItemModel* model = list->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data().toString().toStdString() == name)
                return row;
        return -1;
    }

    // Listings can arrive after the call that asked for them, so it waits for the row before
    // taking the centre of its cell.
    static QPoint RowPoint(FileListView* list, const std::string& name) {
        EXPECT_TRUE(WaitFor([&] { return RowOf(list, name) >= 0; })) << name;
        return list->DetailsView()->visualRect(list->model()->index(RowOf(list, name), 0)).center();
    }

    // QRect::bottomLeft lies on the last pixel row, so a 400 by 300 viewport gives (0, 299) and
    // the point (20, 279).
    static QPoint EmptyPoint(FileListView* list) { return Viewport(list)->rect().bottomLeft() + QPoint(20, -20); }

    // Folder paths carry a trailing slash, as FindNode is given them here; if no node is found the
    // failure is reported and (0, 0) is returned.
    QPoint NodePoint(const std::string& path) {
        FtpTreeView& tree = form->Remote().Tree();
        tree.MakeVisible(path);
        const FtpTreeView::Node* node = tree.FindNode(path);
        EXPECT_NE(node, nullptr) << path;
        return node ? form->Remote().FolderTree().visualRect(node->index()).center() : QPoint();
    }

    // QFileSystemModel fills folders after they are asked for, so the row is scrolled into view
    // and awaited until it has a visible rectangle.
    QPoint ShellPoint(const std::string& path) {
        QTreeView& shell = form->Local().FolderTree();
        auto* model = static_cast<QFileSystemModel*>(shell.model());
        const QModelIndex index = model->index(QString::fromStdString(path));
        shell.scrollTo(index);
        EXPECT_TRUE(WaitFor([&] { return shell.visualRect(index).isValid(); })) << path;
        return shell.visualRect(index).center();
    }

    // Selects names in list, presses the left button on the first and moves the pointer by `by`;
    // returns how many drags started. Each drag plays `play` as the user's part.
    int Drag(FileListView* list, const std::vector<std::string>& names, std::function<Played(const QMimeData*)> play,
             QPoint by = {0, 12}, Qt::MouseButton button = Qt::LeftButton) {
        // The old selection is cleared so that only the named rows go with the drag.
        QItemSelectionModel* selection = list->selectionModel();
        selection->clearSelection();
        for (const std::string& name : names)
            selection->select(list->model()->index(RowOf(list, name), 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        int started = 0;
        // The hook counts each start, lets play act as the user over the QDrag's data and gives
        // back the drop action as the loop's result, or IgnoreAction when play dropped nothing.
        dragDrop->runDrag = [&](QDrag& drag) {
            ++started;
            lastDrop = play(drag.mimeData());
            return lastDrop.dropped ? lastDrop.dropAction : Qt::IgnoreAction;
        };
        const QPoint from = RowPoint(list, names.front());
        QWidget* viewport = Viewport(list);
        QMouseEvent press(QEvent::MouseButtonPress, from, viewport->mapToGlobal(from), button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &press);
        // The whole offset goes in one move with the button held, so the list sees one step past
        // the press.
        QMouseEvent move(QEvent::MouseMove, from + by, viewport->mapToGlobal(from + by), Qt::NoButton, button,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, from + by, viewport->mapToGlobal(from + by), button,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &release);
        return started;
    }

    // A drag of list's names dropped at `at` on target.
    Played DragTo(FileListView* list, const std::vector<std::string>& names, QWidget* target, QPoint at) {
        // The target is offered copy and move whatever the QDrag offers, so the target alone picks
        // the action; exactly one drag must start for lastDrop to be this call's.
        EXPECT_EQ(Drag(list, names,
                       [&](const QMimeData* data) { return Play(target, at, data, Qt::CopyAction | Qt::MoveAction); }),
                  1);
        return lastDrop;
    }

    // What the target offers while a drag of list's names rests at `at`; nothing is dropped.
    Qt::DropAction HoverEffect(FileListView* list, const std::vector<std::string>& names, QWidget* target, QPoint at) {
        // Play is told not to drop, so it sends a leave after the move and only the hover answer
        // counts.
        Drag(list, names,
             [&](const QMimeData* data) { return Play(target, at, data, Qt::CopyAction | Qt::MoveAction, false); });
        return lastDrop.hover;
    }

    bool LocalListed(const std::string& name) {
        // The pane's entries may be filled after the file appears on disk, so it waits for the
        // name.
        return WaitFor([&] { return form->Local().Entries().FindByName(name) != nullptr; });
    }

    SettingsGuard settings;
    DragDrop* dragDrop = nullptr;
    std::unique_ptr<TestServer> server;
    std::string local = testenv::MakeTempDir("dragdrop");
    Played lastDrop;
};

TEST_F(DragDropTest, ADragNeedsTenPixelsAndOffersLocalFilesButRemoteEntriesOnlyPrivately) {
    Connect();
    // Drops nothing, so these cases only count whether a drag started.
    const auto nothing = [](const QMimeData*) { return Played{}; };
    // Ten pixels on one axis starts a drag while nine on both at once does not, so the threshold
    // is per axis; a right-button drag starts only from the local list.
    const struct {
        const char* name;
        bool remote;
        QPoint by;
        Qt::MouseButton button;
        int started;
    } cases[] = {
        {"local, 9 pixels both ways", false, {9, -9}, Qt::LeftButton, 0},
        {"local, 10 pixels across", false, {10, 0}, Qt::LeftButton, 1},
        {"local, right button", false, {0, -10}, Qt::RightButton, 1},
        {"remote, 9 pixels", true, {-9, 9}, Qt::LeftButton, 0},
        {"remote, 10 pixels down", true, {0, 10}, Qt::LeftButton, 1},
        {"remote, right button", true, {0, 10}, Qt::RightButton, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileListView* list = c.remote ? &form->Remote().List() : LocalList();
        EXPECT_EQ(Drag(list, {c.remote ? "remote.txt" : "local.txt"}, nothing, c.by, c.button), c.started);
    }

    // The local drag hands out its files as URLs of this computer under text/uri-list; the remote
    // drag must carry the remote-entries format and nothing else.
    QStringList localFormats, remoteFormats;
    QList<QUrl> localUrls;
    Drag(LocalList(), {"local.txt"}, [&](const QMimeData* data) {
        localFormats = data->formats();
        localUrls = data->urls();
        return Played{};
    });
    Drag(&form->Remote().List(), {"remote.txt"}, [&](const QMimeData* data) {
        remoteFormats = data->formats();
        return Played{};
    });
    EXPECT_EQ(localUrls, QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(local + "/local.txt"))});
    EXPECT_TRUE(localFormats.contains("text/uri-list"));
    EXPECT_EQ(remoteFormats, QStringList{DragDrop::kRemoteEntriesType});
}

TEST_F(DragDropTest, LocalEntriesDroppedOnTheRemoteSideAreUploaded) {
    Connect();
    std::ofstream(local + "/second.txt") << "second";
    std::ofstream(local + "/third.txt") << "third";
    // A file row on the remote list is no upload place, so the hover answers IgnoreAction.
    EXPECT_EQ(HoverEffect(LocalList(), {"local.txt"}, Viewport(&form->Remote().List()), RowPoint(&form->Remote().List(), "remote.txt")),
              Qt::IgnoreAction);

    // Empty space stands for the remote list's current folder, which Connect left at the root, so
    // the file lands at the server's top.
    Played played = DragTo(LocalList(), {"local.txt"}, Viewport(&form->Remote().List()), EmptyPoint(&form->Remote().List()));
    EXPECT_EQ(played.dropAction, Qt::CopyAction);
    EXPECT_EQ(testenv::ReadFile(server->localFolder + "/local.txt"), "from here");

    const QPoint incomingRow = RowPoint(&form->Remote().List(), "incoming");
    played = DragTo(LocalList(), {"second.txt"}, Viewport(&form->Remote().List()), incomingRow);
    EXPECT_EQ(played.hover, Qt::CopyAction);
    EXPECT_EQ(testenv::ReadFile(server->localFolder + "/incoming/second.txt"), "second");

    // A file and a local folder go together onto the tree node; the folder arrives as a folder.
    played = DragTo(LocalList(), {"third.txt", "docs"}, form->Remote().FolderTree().viewport(), NodePoint("/incoming/sub/"));
    EXPECT_EQ(played.hover, Qt::CopyAction);
    EXPECT_EQ(testenv::ReadFile(server->localFolder + "/incoming/sub/third.txt"), "third");
    EXPECT_TRUE(fs::is_directory(server->localFolder + "/incoming/sub/docs"));
    EXPECT_EQ(session->Details().CurrentFolder, "/");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DragDropTest, RemoteEntriesDroppedOnTheLocalSideAreDownloaded) {
    Connect();
    fs::create_directories(local + "/tree target");
    // The folder was made on disk after the list filled, so the pane is refreshed to list it.
    form->Local().RefreshLocal(local);

    // Over a folder row the row is marked as the drop's place; a zip archive is never one.
    EXPECT_EQ(HoverEffect(&form->Remote().List(), {"remote.txt"}, Viewport(LocalList()), RowPoint(LocalList(), "docs")),
              Qt::CopyAction);
    // Marking works by selection, so docs is the only selected row even after the hover's leave.
    EXPECT_EQ(LocalList()->SelectedRows(), QList<int>{RowOf(LocalList(), "docs")});
    HoverEffect(&form->Remote().List(), {"remote.txt"}, Viewport(LocalList()), RowPoint(LocalList(), "pack.zip"));
    EXPECT_TRUE(LocalList()->SelectedRows().isEmpty());

    DragTo(&form->Remote().List(), {"remote.txt"}, Viewport(LocalList()), EmptyPoint(LocalList()));
    EXPECT_EQ(testenv::ReadFile(local + "/remote.txt"), "from the server");
    EXPECT_TRUE(LocalListed("remote.txt"));
    // A remote folder in the drag comes with its contents, here incoming with moveme.txt, into the
    // hovered docs folder.
    DragTo(&form->Remote().List(), {"remote.txt", "incoming"}, Viewport(LocalList()), RowPoint(LocalList(), "docs"));
    EXPECT_EQ(testenv::ReadFile(local + "/docs/remote.txt"), "from the server");
    EXPECT_EQ(testenv::ReadFile(local + "/docs/incoming/moveme.txt"), "moving");

    // On the folder tree this program downloads: the drop itself completes nothing.
    const Played played =
        DragTo(&form->Remote().List(), {"remote.txt"}, form->Local().FolderTree().viewport(),
               ShellPoint(local + "/tree target"));
    // The tree accepts the drop yet answers IgnoreAction, so the source hears of no action even
    // though the file arrives.
    EXPECT_TRUE(played.dropped);
    EXPECT_EQ(played.dropAction, Qt::IgnoreAction);
    EXPECT_EQ(testenv::ReadFile(local + "/tree target/remote.txt"), "from the server");
    EXPECT_TRUE(Messages().empty());
}

// Tests run as root, so only a read-only mount makes a folder refuse new files.
TEST_F(DragDropTest, ADownloadDropOnAFolderThatTakesNoFilesSaysSoAndWritesNothing) {
    Connect();
    const std::string readOnly = local + "/read only";
    fs::create_directories(readOnly);
    // A 64 KiB tmpfs mounted read-only over the folder; where mounting is not allowed the test is
    // skipped, not failed.
    if (::mount("tmpfs", readOnly.c_str(), "tmpfs", MS_RDONLY, "size=64k") != 0)
        GTEST_SKIP() << "no read-only mount may be made here";
    // A shared_ptr built from nullptr with a deleter still calls it at scope end, so the mount is
    // detached on every way out, fatal asserts included; MNT_DETACH lets it go while still in use.
    const std::shared_ptr<void> unmount(nullptr, [&readOnly](void*) { ::umount2(readOnly.c_str(), MNT_DETACH); });
    form->Local().RefreshLocal(local);

    DragTo(&form->Remote().List(), {"remote.txt"}, Viewport(LocalList()), RowPoint(LocalList(), "read only"));
    // One message, an empty folder and no RETR in the log show the check comes before any transfer
    // starts.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text,
              "This folder is Read-Only or it has no media mounted and thus cannot accept files.");
    EXPECT_TRUE(fs::is_empty(readOnly));
    EXPECT_TRUE(LogLines("TX: RETR").empty());
}

TEST_F(DragDropTest, RemoteEntriesMoveOnTheServerOnlyIntoOtherFolders) {
    Connect();
    // Entering /incoming lists box, moveme.txt, sub and the parent row for the hovers below.
    form->Remote().ChangeRemoteFolder("/incoming");
    const std::vector<std::string> dragged = {"box", "moveme.txt"};
    QWidget* list = Viewport(&form->Remote().List());
    // Over either dragged entry, or empty space meaning the folder they sit in, nothing is
    // offered; over another folder or the parent row the target picks MoveAction.
    const struct {
        const char* place;
        Qt::DropAction effect;
    } hovers[] = {{"moveme.txt", Qt::IgnoreAction}, {"box", Qt::IgnoreAction}, {"sub", Qt::MoveAction},
                  {"..", Qt::MoveAction}, {"", Qt::IgnoreAction}};
    for (const auto& h : hovers) {
        SCOPED_TRACE(h.place);
        const QPoint at =
            *h.place ? RowPoint(&form->Remote().List(), h.place) : EmptyPoint(&form->Remote().List());
        EXPECT_EQ(HoverEffect(&form->Remote().List(), dragged, list, at), h.effect);
    }

    // The queued answer stands for the user's reply to the next question; with No nothing moves.
    ui.QueuePrompt(TPromptForm::ResultNo);
    DragTo(&form->Remote().List(), dragged, list, RowPoint(&form->Remote().List(), ".."));
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].caption, "Moving Remote Files");
    EXPECT_EQ(Prompts()[0].text, "Move selected files to / ?");
    EXPECT_EQ(Prompts()[0].choices, (std::vector<std::string>{"&Move Files", "&Don't Move"}));
    EXPECT_TRUE(fs::exists(server->localFolder + "/incoming/moveme.txt"));

    ui.QueuePrompt(TPromptForm::ResultYes);
    DragTo(&form->Remote().List(), dragged, list, RowPoint(&form->Remote().List(), ".."));
    EXPECT_EQ(testenv::ReadFile(server->localFolder + "/moveme.txt"), "moving");
    EXPECT_TRUE(fs::is_directory(server->localFolder + "/box"));
    EXPECT_FALSE(fs::exists(server->localFolder + "/incoming/box"));

    // Without the question, onto a tree node.
    TheProgramSettings().SetPromptMove(false);
    form->Remote().ChangeRemoteFolder("/");
    DragTo(&form->Remote().List(), {"remote.txt"}, form->Remote().FolderTree().viewport(),
           NodePoint("/incoming/sub/"));
    EXPECT_EQ(testenv::ReadFile(server->localFolder + "/incoming/sub/remote.txt"), "from the server");
    EXPECT_EQ(Prompts().size(), 2u);
}

TEST_F(DragDropTest, AFolderIsNeverMovedIntoItself) {
    Connect();
    QWidget* tree = form->Remote().FolderTree().viewport();
    EXPECT_EQ(HoverEffect(&form->Remote().List(), {"incoming"}, tree, NodePoint("/incoming/sub/")),
              Qt::IgnoreAction);
    EXPECT_EQ(HoverEffect(&form->Remote().List(), {"incoming"}, tree, NodePoint("/")),
              Qt::IgnoreAction); // already there
    // Over an unrelated folder node the tree answers CopyAction, unlike the MoveAction the remote
    // list answers over a folder row.
    EXPECT_EQ(HoverEffect(&form->Remote().List(), {"incoming"}, tree, NodePoint("/other/")), Qt::CopyAction);

    // No RNFR was logged, so none of these hovers started a move on the server.
    EXPECT_TRUE(LogLines("TX: RNFR").empty());
}

TEST_F(DragDropTest, HoveringTheRemoteTreeMarksNodesButNeverChangesTheServersFolder) {
    Connect();
    FtpTreeView& tree = form->Remote().Tree();
    tree.SelectPath("/", false);
    // CWD lines logged so far; a hover that changed the server's folder would add one.
    const std::size_t changesBefore = LogLines("TX: CWD").size();
    const auto data = FilesOf({local + "/local.txt"});
    QWidget* viewport = form->Remote().FolderTree().viewport();
    QDragEnterEvent enter(NodePoint("/"), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    for (const char* path : {"/incoming/", "/incoming/sub/", "/incoming/box/", "/incoming/"}) {
        QDragMoveEvent move(NodePoint(path), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        EXPECT_TRUE(move.isAccepted());
        EXPECT_EQ(tree.NodePath(tree.Selected()), path);
        // Queued events run after each move, so any folder change the selection set off shows
        // before the next check.
        QCoreApplication::processEvents();
    }
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(viewport, &leave);
    // The leave puts back the selection the tree had before the drag entered.
    EXPECT_EQ(tree.NodePath(tree.Selected()), "/");
    EXPECT_EQ(LogLines("TX: CWD").size(), changesBefore);
    EXPECT_EQ(session->Details().CurrentFolder, "/");
}

TEST_F(DragDropTest, FilesOfOtherProgramsAreUploadedOnceTheDropHasReturned) {
    Connect();
    const std::string outside = testenv::MakeTempDir("browser");
    std::ofstream(outside + "/dropped.txt") << "dropped";
    const auto data = FilesOf({outside + "/dropped.txt", outside + "/vanished.txt"});
    // Only CopyAction is offered, as a plain file-browser drag; one of the two files does not
    // exist.
    const Played played = Play(Viewport(&form->Remote().List()), EmptyPoint(&form->Remote().List()),
                               data.get(), Qt::CopyAction);
    EXPECT_EQ(played.dropAction, Qt::CopyAction);
    // The drop returns before the upload runs: DropRunning is still set and the file is not yet
    // there.
    EXPECT_TRUE(dragDrop->DropRunning());
    EXPECT_FALSE(fs::exists(server->localFolder + "/dropped.txt"));
    // Until that upload is over, the remote side takes no further drop.
    const auto second = FilesOf({outside + "/dropped.txt"});
    EXPECT_EQ(
        Play(form->Remote().FolderTree().viewport(), NodePoint("/incoming/"), second.get(), Qt::CopyAction)
            .hover,
        Qt::IgnoreAction);

    ASSERT_TRUE(WaitFor([&] { return !dragDrop->DropRunning(); }, 15000));
    EXPECT_EQ(testenv::ReadFile(server->localFolder + "/dropped.txt"), "dropped");
    ASSERT_EQ(Messages().size(), 1u);
    // The missing file is reported once the upload is over, in a single message, while the
    // existing file still arrives.
    EXPECT_EQ(Messages()[0].text,
              "These items were not uploaded:\n\n\"" + outside + "/vanished.txt\" no longer exists.\n");
    // Entries of another instance's server are not files of this computer.
    QMimeData foreign;
    // Sent straight through Play, with no drag from this window under way, the remote-entries
    // format alone is refused by both lists.
    foreign.setData(DragDrop::kRemoteEntriesType, "/etc/passwd\n");
    EXPECT_EQ(Play(Viewport(&form->Remote().List()), EmptyPoint(&form->Remote().List()), &foreign, Qt::CopyAction).hover,
              Qt::IgnoreAction);
    EXPECT_EQ(Play(Viewport(LocalList()), EmptyPoint(LocalList()), &foreign, Qt::CopyAction).hover,
              Qt::IgnoreAction);
}

TEST_F(DragDropTest, FilesOfOtherProgramsAreCopiedOrMovedIntoTheLocalList) {
    // No Connect here: drops from outside into the local list are copies and moves on this
    // computer.
    const std::string outside = testenv::MakeTempDir("browser");
    std::vector<std::string> many;
    for (int number = 0; number < 200; ++number) {
        many.push_back(outside + "/file" + std::to_string(number) + ".txt");
        std::ofstream(many.back()) << number;
    }
    // Clashes with the seventh copied file, so the copy must pick a free name.
    std::ofstream(local + "/file7.txt") << "mine";
    form->show();
    form->Local().ChangeLocalFolder(local);

    const auto copied = FilesOf(many);
    // Over a file the place takes nothing.
    EXPECT_EQ(Play(Viewport(LocalList()), RowPoint(LocalList(), "local.txt"), copied.get(), Qt::CopyAction).hover,
              Qt::IgnoreAction);
    EXPECT_EQ(Play(Viewport(LocalList()), EmptyPoint(LocalList()), copied.get(), Qt::CopyAction).dropAction,
              Qt::CopyAction);
    for (int number = 0; number < 200; ++number)
        EXPECT_EQ(testenv::ReadFile(many[number]), std::to_string(number));
    EXPECT_EQ(testenv::ReadFile(local + "/file7.txt"), "mine");
    // The clashing copy gets " (2)" before its extension while the local file keeps its content.
    EXPECT_EQ(testenv::ReadFile(local + "/file7 (2).txt"), "7");
    EXPECT_EQ(testenv::ReadFile(local + "/file199.txt"), "199");

    const auto moved = FilesOf({many[7], many[8]});
    // Offered only MoveAction, the drop onto docs moves the two files and removes the sources.
    EXPECT_EQ(Play(Viewport(LocalList()), RowPoint(LocalList(), "docs"), moved.get(), Qt::MoveAction).dropAction,
              Qt::MoveAction);
    EXPECT_EQ(testenv::ReadFile(local + "/docs/file7.txt"), "7");
    EXPECT_FALSE(fs::exists(many[7]));
    EXPECT_FALSE(fs::exists(many[8]));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DragDropTest, LocalEntriesMoveOnlyOntoALocalFolder) {
    form->show();
    form->Local().ChangeLocalFolder(local);
    // docs already holds a local.txt, so a move into it needs another name.
    std::ofstream(local + "/docs/local.txt") << "already there";
    form->Local().RefreshLocal(local);
    // Empty space means the folder the file is already in, so nothing is offered.
    EXPECT_EQ(HoverEffect(LocalList(), {"local.txt"}, Viewport(LocalList()), EmptyPoint(LocalList())),
              Qt::IgnoreAction);
    EXPECT_EQ(HoverEffect(LocalList(), {"local.txt"}, Viewport(LocalList()), RowPoint(LocalList(), "pack.zip")),
              Qt::IgnoreAction);
    EXPECT_EQ(HoverEffect(LocalList(), {"docs"}, Viewport(LocalList()), RowPoint(LocalList(), "docs")),
              Qt::IgnoreAction);

    // Within the local list the drop moves: the file takes the free name "local (2).txt", the
    // archive keeps its name, and the source is gone.
    DragTo(LocalList(), {"local.txt", "pack.zip"}, Viewport(LocalList()), RowPoint(LocalList(), "docs"));
    EXPECT_EQ(testenv::ReadFile(local + "/docs/local (2).txt"), "from here");
    EXPECT_EQ(testenv::ReadFile(local + "/docs/local.txt"), "already there");
    EXPECT_EQ(testenv::ReadFile(local + "/docs/pack.zip"), "zip");
    EXPECT_FALSE(fs::exists(local + "/local.txt"));
    EXPECT_TRUE(WaitFor([&] { return form->Local().Entries().FindByName("local.txt") == nullptr; }));
}

TEST_F(DragDropTest, TheRemoteSideTakesNoDropWhileDisconnectedOrReadOnly) {
    form->show();
    form->Local().ChangeLocalFolder(local);
    // While disconnected the remote list's viewport takes no drops at all and the tree offers
    // nothing.
    EXPECT_FALSE(Viewport(&form->Remote().List())->acceptDrops());
    const auto data = FilesOf({local + "/local.txt"});
    EXPECT_EQ(Play(form->Remote().FolderTree().viewport(), QPoint(10, 10), data.get(), Qt::CopyAction).hover,
              Qt::IgnoreAction);

    Connect(true);
    // A read-only connection turns drops on for the viewport, yet the list and the tree both
    // answer IgnoreAction and nothing is uploaded.
    EXPECT_TRUE(Viewport(&form->Remote().List())->acceptDrops());
    EXPECT_EQ(HoverEffect(LocalList(), {"local.txt"}, Viewport(&form->Remote().List()), EmptyPoint(&form->Remote().List())),
              Qt::IgnoreAction);
    EXPECT_EQ(HoverEffect(LocalList(), {"local.txt"}, form->Remote().FolderTree().viewport(), NodePoint("/incoming/")),
              Qt::IgnoreAction);
    EXPECT_FALSE(fs::exists(server->localFolder + "/local.txt"));
}

}  // namespace
