/*
 * Exercises LocalPane against a real temporary folder that holds five files and a docs folder. The
 * fixture builds a UiScript, an FtpSession and an IconCache before the pane, because the pane is
 * constructed from the session and the cache. UiScript records messages and opened documents and
 * answers dialogs from queued input. Helpers select rows by name through the list's selection
 * model and send key presses to whichever view is active. The tests cover sorting, refreshing
 * after changes on disk, type-ahead, double-click, renaming, new folders, moving to the trash, the
 * hidden-files setting, footer totals and which commands are enabled.
 */
#include "config/ConfigStores.h"
#include "local/LocalPane.h"
#include "model/DataItem.h"
#include "model/FileListView.h"
#include "model/IconCache.h"
#include "model/ItemListModel.h"
#include "session/FtpSession.h"
#include "support/TestEnvironment.h"
#include "support/UiScript.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QByteArray>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QtGlobal>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class LocalPaneTest : public ::testing::Test {
protected:
    // Declared first, so it exists before the pane is built and is destroyed after it.
    UiScript ui;
    FtpSession session;
    IconCache icons;
    LocalPane pane{session, icons};
    // This path is set before SetUp runs, so SetUp can fill it.
    std::string folder = testenv::MakeTempDir("local");

    QAction* Action(LocalPane::Command command) const { return pane.Action(command); }
    QString Label(const char* name) const { return pane.findChild<QLabel*>(name)->text(); }

    void SetUp() override {
        for (const char* name : {"alpha.txt", "beta.txt", "apple.txt", "avocado.txt", "cherry.txt"})
            std::ofstream(folder + "/" + name) << name;
        fs::create_directory(folder + "/docs");
        // The pane is pointed at the folder after the files exist, so its first listing has six
        // entries.
        pane.ChangeLocalFolder(folder);
    }

    // Returns -1 when the name is not listed, and tests use that to check for absence.
    int RowOf(const std::string& name) {
        for (int row = 0; row < pane.Entries().Count(); ++row)
            if (pane.Entries().Item(row)->Name == name)
                return row;
        return -1;
    }

    void Select(const std::vector<const char*>& names) {
        QItemSelectionModel* selection = pane.List().selectionModel();
        // Clearing first makes the given names the whole selection, so an empty list leaves
        // nothing selected; Rows marks every column of each row.
        selection->clearSelection();
        for (const char* name : names)
            selection->select(pane.Model().index(RowOf(name), 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    std::set<std::string> SelectedNames() {
        std::set<std::string> names;
        // The pane maps its selection back to items, and a set ignores their order.
        for (const CDataItem* item : pane.SelectedLocalEntries())
            names.insert(item->Name);
        return names;
    }

    void Type(const QString& text, int key) {
        // The key event carries its text, which type-ahead reads, and goes straight to whichever
        // view is active, list or details.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(pane.List().ActiveView(), &press);
    }
};

TEST_F(LocalPaneTest, ListsTheFolderSortedFoldersFirst) {
    ASSERT_EQ(pane.Entries().Count(), 6);
    EXPECT_EQ(pane.Model().rowCount(), 6);
    // docs comes before alpha.txt because folders sort first.
    EXPECT_EQ(pane.Entries().Item(0)->Name, "docs");
    EXPECT_EQ(pane.Entries().Item(1)->Name, "alpha.txt");
    EXPECT_EQ(pane.LocalFolder(), folder);
}

TEST_F(LocalPaneTest, RefreshKeepsTheSelectionByName) {
    Select({"beta.txt", "cherry.txt"});
    // Once cherry.txt is renamed only beta.txt can be reselected by name, and the renamed file is
    // listed but not selected.
    fs::rename(folder + "/cherry.txt", folder + "/cherry2.txt");
    pane.onRefreshTimer();
    EXPECT_EQ(SelectedNames(), (std::set<std::string>{"beta.txt"}));
    EXPECT_GE(RowOf("cherry2.txt"), 0);
}

TEST_F(LocalPaneTest, ChangesOnDiskRefreshTheList) {
    std::ofstream(folder + "/new.txt") << "x";
    // No refresh is called here, so the change on disk alone must bring the new row within the
    // wait.
    EXPECT_TRUE(WaitFor([&] { return RowOf("new.txt") >= 0; }));
}

TEST_F(LocalPaneTest, NotificationsWaitForTheTransferInBigFolders) {
    for (int i = 0; i < 50; ++i)
        std::ofstream(folder + "/f" + std::to_string(i));
    // Lists all 6 + 50 = 56 entries and then stops the timer, so a later isActive shows only what
    // the following calls started.
    pane.onRefreshTimer();
    pane.findChild<QTimer*>("oRefreshTimer")->stop();
    session.Busy().SetTransferRunning(true);
    // In this big folder a running transfer makes the notification only mark a refresh as pending,
    // without starting the timer.
    pane.OnShellNotify();
    EXPECT_TRUE(pane.RefreshPending());
    EXPECT_FALSE(pane.findChild<QTimer*>("oRefreshTimer")->isActive());
    session.Busy().SetTransferRunning(false);
    // Once the transfer is over, running the pending refresh starts the timer.
    pane.RunPendingLocalRefresh();
    EXPECT_TRUE(pane.findChild<QTimer*>("oRefreshTimer")->isActive());
}

TEST_F(LocalPaneTest, ContentChangesOfShownFilesRefreshTheirRows) {
    const auto sizeOf = [&](const std::string& name) {
        const int row = RowOf(name);
        return row < 0 ? std::int64_t{-1} : pane.Entries().Item(row)->Size;
    };
    pane.onRefreshTimer();  // the first fill, due since the pane was made
    // alpha.txt holds its own name, which is 9 bytes.
    ASSERT_EQ(sizeOf("alpha.txt"), 9);
    // Writing into a file changes neither the folder nor the file's attributes.
    {
        std::ofstream grow(folder + "/alpha.txt", std::ios::app);
        grow << "0123456789";
    }
    // Appending ten bytes gives 9 + 10 = 19, and the row must show that without any refresh call.
    EXPECT_TRUE(WaitFor([&] { return sizeOf("alpha.txt") == 19; })) << sizeOf("alpha.txt");
    // A file that is still being written shows its size once the writing stops.
    std::ofstream partial(folder + "/partial.bin", std::ios::binary);
    // Flushing puts the bytes on disk while the stream stays open.
    partial << std::string(100, 'x') << std::flush;
    EXPECT_TRUE(WaitFor([&] { return sizeOf("partial.bin") == 100; }));
    partial << std::string(900, 'y') << std::flush;
    // After the second flush the size is 100 + 900 = 1000.
    EXPECT_TRUE(WaitFor([&] { return sizeOf("partial.bin") == 1000; })) << sizeOf("partial.bin");
}

TEST_F(LocalPaneTest, TypeAheadCyclesAndWraps) {
    std::vector<std::string> found;
    for (int i = 0; i < 4; ++i) {
        // Each press of "a" moves to the next name that starts with a: alpha, apple, avocado, then
        // it wraps back to alpha. Repeating the letter cycles instead of building the prefix "aa".
        Type("a", Qt::Key_A);
        const auto names = SelectedNames();
        // "?" is recorded when not exactly one item is selected, so a mismatch shows up in the
        // list.
        found.push_back(names.size() == 1 ? *names.begin() : "?");
    }
    EXPECT_EQ(found, (std::vector<std::string>{"alpha.txt", "apple.txt", "avocado.txt", "alpha.txt"}));
}

TEST_F(LocalPaneTest, DoubleClickEntersFoldersAndOpensFiles) {
    // The new directory is listed before the double-click.
    fs::create_directory(folder + "/bundle.zip");
    pane.onRefreshTimer();
    Select({"bundle.zip"});
    pane.lvLocalDblClick();
    ASSERT_EQ(ui.EventsOf(UiScript::Kind::OpenDocument).size(), 1u);  // a zip folder is a file here
    // The opened document is the item's full path.
    EXPECT_EQ(ui.Last().text, folder + "/bundle.zip");

    Select({"docs"});
    pane.lvLocalDblClick();
    EXPECT_EQ(pane.LocalFolder(), folder + "/docs");
    // docs is empty, so entering it lists no entries at all, not even a parent entry.
    EXPECT_EQ(pane.Entries().Count(), 0);
}

TEST_F(LocalPaneTest, DoubleClickReadsDontOpenEachTimeAndNeverOpensNamesWithoutExtension) {
    struct Case {
        const char* name;
        const char* dontOpen;
        bool opens;
    };
    for (const char* name : {"tool.sh", "README", "notes.txt"})
        std::ofstream(folder + "/" + name) << "x";
    pane.onRefreshTimer();
    // DontOpen lists dot-prefixed extensions run together and is matched without regard to case,
    // so tool.sh is refused under .EXE.SH but opens under .EXE. README has no extension and never
    // opens, even with an empty list.
    for (const Case& c : {Case{"tool.sh", ".EXE.SH", false}, Case{"tool.sh", ".EXE", true},
                          Case{"README", ".EXE", false}, Case{"README", "", false}, Case{"notes.txt", ".EXE", true},
                          Case{"notes.txt", ".exe.Txt", false}}) {
        // The setting is read on each double-click, so changing it between cases takes effect at
        // once.
        SettingsStore().WriteString("General", "DontOpen", c.dontOpen);
        Select({c.name});
        const std::size_t before = ui.EventsOf(UiScript::Kind::OpenDocument).size();
        pane.lvLocalDblClick();
        EXPECT_EQ(ui.EventsOf(UiScript::Kind::OpenDocument).size(), before + (c.opens ? 1 : 0))
            << c.name << " with DontOpen " << c.dontOpen;
    }
    // Writes a fixed list back so later tests do not inherit the last case's value.
    SettingsStore().WriteString("General", "DontOpen", ".EXE.BAT.COM.SCR.JAR.BAS");
}

TEST_F(LocalPaneTest, RenameInPlaceKeepsLinksAndIgnoresCaseOnlyChanges) {
    fs::create_symlink(folder + "/alpha.txt", folder + "/shortcut");
    pane.onRefreshTimer();
    // Renaming a link renames the link itself, keeps its target and updates the entry's Path.
    EXPECT_TRUE(pane.lvLocalEdited(RowOf("shortcut"), "report"));
    EXPECT_TRUE(fs::is_symlink(folder + "/report"));
    EXPECT_EQ(fs::read_symlink(folder + "/report"), folder + "/alpha.txt");
    EXPECT_EQ(pane.Entries().Item(RowOf("report"))->Path, folder + "/report");

    // A change of case only is refused with false and touches nothing.
    EXPECT_FALSE(pane.lvLocalEdited(RowOf("beta.txt"), "BETA.txt"));
    EXPECT_TRUE(fs::exists(folder + "/beta.txt"));
    EXPECT_FALSE(fs::exists(folder + "/BETA.txt"));

    // A name already taken gets a free one instead of replacing the other item.
    EXPECT_TRUE(pane.lvLocalEdited(RowOf("beta.txt"), "cherry.txt"));
    // cherry.txt is taken, so beta.txt becomes "cherry (2).txt".
    EXPECT_TRUE(fs::exists(folder + "/cherry (2).txt"));
    EXPECT_TRUE(fs::exists(folder + "/cherry.txt"));
}

TEST_F(LocalPaneTest, RenameUsesTheWholeNameEvenWithABackslash) {
    std::ofstream(folder + "/a\\b.txt") << "mine";
    std::ofstream(folder + "/b.txt") << "other";
    pane.onRefreshTimer();
    // The backslash is part of the name, so b.txt is not the file that gets renamed.
    EXPECT_TRUE(pane.lvLocalEdited(RowOf("a\\b.txt"), "c.txt"));
    EXPECT_TRUE(fs::exists(folder + "/c.txt"));
    EXPECT_FALSE(fs::exists(folder + "/a\\b.txt"));
    EXPECT_TRUE(fs::exists(folder + "/b.txt")) << "the other file is left alone";
}

TEST_F(LocalPaneTest, NewFolderTrimsAndCancelCreatesNothing) {
    // Input is queued before the call because the dialog answers from the queue; the surrounding
    // spaces are trimmed.
    ui.QueueInput(std::string("  fresh  "));
    pane.OnNewFolderLocal();
    EXPECT_TRUE(fs::is_directory(folder + "/fresh"));
    EXPECT_EQ(ui.Last().caption, "New Folder");
    EXPECT_EQ(ui.Last().text, "Enter name of new folder");

    const auto before = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    // A cancelled dialog (nullopt) and a name of only spaces both create nothing.
    ui.QueueInput(std::nullopt);
    pane.OnNewFolderLocal();
    ui.QueueInput(std::string("   "));
    pane.OnNewFolderLocal();
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), before);

    // Creating a folder that already exists shows an "Error" message with the text "File exists".
    ui.QueueInput(std::string("fresh"));
    pane.OnNewFolderLocal();
    EXPECT_EQ(ui.Last().caption, "Error");
    EXPECT_EQ(ui.Last().text, "File exists");
}

TEST_F(LocalPaneTest, DeleteMovesToTheTrashAfterAsking) {
    Select({"beta.txt"});
    // Answering No leaves the file in place.
    ui.QueueMessageAnswer(MessageAnswer::No);
    pane.OnDeleteLocal();
    EXPECT_TRUE(fs::exists(folder + "/beta.txt"));

    fs::create_directories(testenv::PrivateHome() + "/.local/share");  // where the user's trash lives
    ui.QueueMessageAnswer(MessageAnswer::Yes);
    pane.OnDeleteLocal();
    EXPECT_FALSE(fs::exists(folder + "/beta.txt"));
    // The file keeps its own name in Trash/files.
    EXPECT_TRUE(fs::exists(testenv::PrivateHome() + "/.local/share/Trash/files/beta.txt"));
    EXPECT_EQ(ui.Last().text, "Move 'beta.txt' to the trash?");
}

TEST_F(LocalPaneTest, DeleteOnAFreshAccountMakesAPrivateTrashAndWritesNowhereElse) {
    // No data home yet, and the program started from some other folder.
    const std::string fresh = testenv::MakeTempDir("fresh-account");
    const std::string dataHome = fresh + "/data";
    const std::string work = testenv::MakeTempDir("working-folder");
    // The variable and the working folder are saved and restored right after the delete, before
    // any check runs, so a failing check cannot leave them changed.
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    const fs::path savedWork = fs::current_path();
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dataHome));
    fs::current_path(work);
    Select({"beta.txt"});
    ui.QueueMessageAnswer(MessageAnswer::Yes);
    pane.OnDeleteLocal();
    fs::current_path(savedWork);
    qputenv("XDG_DATA_HOME", savedDataHome);

    EXPECT_FALSE(fs::exists(folder + "/beta.txt"));
    EXPECT_TRUE(fs::is_empty(work)) << "nothing lands in the working folder";
    EXPECT_EQ(testenv::ReadFile(dataHome + "/Trash/files/beta.txt"), "beta.txt");
    const std::string info = testenv::ReadFile(dataHome + "/Trash/info/beta.txt.trashinfo");
    // The deletion date varies, so only the header and the original path are compared as a prefix.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + folder + "/beta.txt\nDeletionDate=", 0), 0u) << info;
    // Every folder the delete created has owner-only permissions (0700).
    for (const std::string& made : {dataHome, dataHome + "/Trash", dataHome + "/Trash/files", dataHome + "/Trash/info"})
        EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;

    // A second item of the same name keeps the first one.
    std::ofstream(folder + "/beta.txt") << "second";
    pane.onRefreshTimer();
    Select({"beta.txt"});
    // XDG_DATA_HOME is set again only for the delete and restored after it.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dataHome));
    ui.QueueMessageAnswer(MessageAnswer::Yes);
    pane.OnDeleteLocal();
    qputenv("XDG_DATA_HOME", savedDataHome);
    EXPECT_EQ(testenv::ReadFile(dataHome + "/Trash/files/beta.txt"), "beta.txt");
    // The second item gets ".2" after its full name, and its info file follows the same name.
    EXPECT_EQ(testenv::ReadFile(dataHome + "/Trash/files/beta.txt.2"), "second");
    EXPECT_TRUE(fs::exists(dataHome + "/Trash/info/beta.txt.2.trashinfo"));
}

TEST_F(LocalPaneTest, TreeDeleteRemovesTheShownFolderAndMovesUp) {
    fs::create_directories(testenv::PrivateHome() + "/.local/share");
    pane.ChangeLocalFolder(folder + "/docs");
    ui.QueueMessageAnswer(MessageAnswer::Yes);
    // Trashing the folder the pane shows moves the pane up to the parent.
    pane.OnDeleteShellFolder();
    EXPECT_FALSE(fs::exists(folder + "/docs"));
    EXPECT_EQ(pane.LocalFolder(), folder);
    EXPECT_EQ(ui.Last().text, "Move 'docs' to the trash?");
}

TEST_F(LocalPaneTest, HiddenFilesToggleIsRemembered) {
    std::ofstream(folder + "/.secret") << "x";
    pane.onRefreshTimer();
    // With hidden files off, .secret is not listed.
    EXPECT_LT(RowOf(".secret"), 0);
    Action(LocalPane::Command::ShowHidden)->trigger();
    // The toggle takes effect on the next fill.
    pane.onRefreshTimer();
    EXPECT_GE(RowOf(".secret"), 0);
    EXPECT_TRUE(pane.ShowHidden());
    EXPECT_TRUE(SettingsStore().ReadBool("MainForm", "ShowHiddenFiles", false));
    {
        // A second pane reads the stored setting when it is built.
        LocalPane next(session, icons);
        EXPECT_TRUE(next.ShowHidden()) << "a new pane starts as the last one was left";
        EXPECT_TRUE(next.Action(LocalPane::Command::ShowHidden)->isChecked());
    }
    Action(LocalPane::Command::ShowHidden)->trigger();
    EXPECT_FALSE(pane.ShowHidden());
    EXPECT_FALSE(Action(LocalPane::Command::ShowHidden)->isChecked());
    EXPECT_FALSE(SettingsStore().ReadBool("MainForm", "ShowHiddenFiles", true));
}

TEST_F(LocalPaneTest, FooterCountsSelectedFilesOrEverything) {
    pane.UpdateLocalTotals();
    // With nothing selected all six entries are counted, the folder included.
    EXPECT_EQ(Label("lblLocalFiles"), "6");
    Select({"alpha.txt", "docs"});
    pane.UpdateLocalTotals();
    // With a selection only files count, so docs is left out and the bytes are alpha.txt's 9.
    EXPECT_EQ(Label("lblLocalFiles"), "1");
    EXPECT_EQ(Label("lblLocalBytes"), "9");
}

TEST_F(LocalPaneTest, CommandsFollowTheSelection) {
    using C = LocalPane::Command;
    pane.onRefreshTimer();
    // The spy starts after the refresh, so only the three UpdateCommands calls are counted.
    QSignalSpy updated(&pane, &LocalPane::commandsUpdated);
    struct Case {
        std::vector<const char*> selected;
        bool any;
        bool one;
    };
    for (const Case& c : {Case{{}, false, false}, Case{{"alpha.txt"}, true, true},
                          Case{{"alpha.txt", "docs"}, true, false}}) {
        Select(c.selected);
        pane.UpdateCommands();
        // Delete and the shell menu need at least one selected item, while rename, properties and
        // open need exactly one.
        for (const C command : {C::Delete, C::ShellMenu})
            EXPECT_EQ(Action(command)->isEnabled(), c.any) << c.selected.size() << " selected";
        for (const C command : {C::Rename, C::Properties, C::Open})
            EXPECT_EQ(Action(command)->isEnabled(), c.one) << c.selected.size() << " selected";
    }
    EXPECT_EQ(updated.count(), 3) << "the window's commands follow each time";

    // A changed selection updates them shortly after, by itself.
    Select({"beta.txt"});
    // UpdateCommands is not called here, so the test waits for the selection change to update the
    // commands.
    EXPECT_TRUE(WaitFor([&] { return Action(C::Rename)->isEnabled(); }));
}

TEST_F(LocalPaneTest, NewFolderOnlyWhereAFolderCanBeMade) {
    struct Case {
        std::string folder;
        bool enabled;
        bool removeAfterShowing;
    };
    std::vector<Case> cases = {{testenv::MakeTempDir("can-make"), true, false},
                               {testenv::MakeTempDir("gone"), false, true}};
    const std::string locked = testenv::MakeTempDir("locked");
    // With read and execute only, the folder can be entered but nothing can be created in it.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    if (::geteuid() != 0)  // the superuser may write anywhere
        cases.push_back({locked, false, false});
    for (const Case& c : cases) {
        pane.ChangeLocalFolder(c.folder);
        ASSERT_EQ(pane.LocalFolder(), c.folder);
        // The folder is removed after the pane shows it, so the check sees a folder that has since
        // gone.
        if (c.removeAfterShowing)
            fs::remove(c.folder);
        pane.UpdateCommands();
        EXPECT_EQ(Action(LocalPane::Command::NewFolder)->isEnabled(), c.enabled) << c.folder;
    }
    // Gives the owner write permission on the locked folder again.
    fs::permissions(locked, fs::perms::owner_all);
}

TEST_F(LocalPaneTest, WindowCommandsTakeTheirPlacesAmongThePanesOwn) {
    QAction sync("sync"), edit("edit"), upload("upload");
    // sync is placed right after Refresh, and upload, given no position, lands at the end of the
    // toolbar.
    pane.AddToolBarCommand(&sync, LocalPane::Command::Refresh);
    pane.AddToolBarCommand(&upload);
    for (QAction* action : {&edit, &upload})
        pane.InsertListCommand(action, LocalPane::Command::ShellMenu);
    // Joins the captions with commas and shows each separator as "|".
    const auto captions = [](const QList<QAction*>& actions) {
        QStringList shown;
        for (const QAction* action : actions)
            shown << (action->isSeparator() ? "|" : action->text());
        return shown.join(',').toStdString();
    };
    EXPECT_EQ(captions(pane.findChild<QToolBar*>("tbLocal")->actions()),
              "Navigate Up,Refresh,sync,|,Rename,Delete,New Folder,|,upload");
    for (const QAbstractItemView* view : {static_cast<QAbstractItemView*>(pane.List().DetailsView()),
                                          static_cast<QAbstractItemView*>(pane.List().ListView())})
        EXPECT_EQ(captions(view->actions()), "Open,edit,upload,Shell menu,Explorer,Rename,Delete,New Folder,Refresh,"
                                             "Navigate Up,List,Details,Properties");
}

}  // namespace
