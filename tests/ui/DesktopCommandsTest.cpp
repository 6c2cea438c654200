/*
 * These tests check keyboard, menu, layout and icon behaviour of the main window. Every shortcut
 * in the table reaches its action from where its scope puts the focus, and Enter and going up move
 * between folders. They also cover the remote menu order, the local folder box, header sorting and
 * resizing, column widths kept across a restart, the minimum window size, the empty remote pane's
 * placeholder and theme icons. The fixture creates a temporary folder holding "inner/deep.txt" and
 * "notes.txt", then shows the window active in that folder.
 */
#include "config/ConfigStores.h"
#include "local/LocalPane.h"
#include "model/DataItem.h"
#include "model/FileListView.h"
#include "model/TypeAheadSelect.h"
#include "remote/RemotePane.h"
#include "session/FtpSession.h"
#include "support/TestEnvironment.h"
#include "ui/ShortcutTable.h"
#include "ui/TFormFTP.h"
#include "ui/WindowFixture.h"
#include "ui/WindowParts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class DesktopCommandsTest : public WindowSessionTest {
protected:
    void SetUp() override {
        // The saved "MainForm" section is erased before the base SetUp builds the form, so no
        // earlier position or column widths apply.
        SettingsStore().EraseSection("MainForm");
        folder = testenv::MakeTempDir("desktop");
        fs::create_directory(folder + "/inner");
        std::ofstream(folder + "/inner/deep.txt") << "x";
        std::ofstream(folder + "/notes.txt") << "notes";
        WindowSessionTest::SetUp();
        ShowActive();
    }

    void ShowActive() {
        form->show();
        form->activateWindow();
        // Key events go to the focus widget of the active window, so the window must be active
        // before any key is sent.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->Local().ChangeLocalFolder(folder);
    }

    // Where the keyboard is when a shortcut of this scope is pressed.
    QWidget* FocusFor(ShortcutScope scope) const {
        // Window-wide and remote scopes all fall through to the remote list's active view.
        switch (scope) {
        case ShortcutScope::LocalList:
            return form->Local().List().ActiveView();
        case ShortcutScope::LocalSide:
            return &form->Local().FolderTree();
        case ShortcutScope::Window:
        case ShortcutScope::RemoteList:
        case ShortcutScope::RemoteSide:
            break;
        }
        return form->Remote().List().ActiveView();
    }

    void Press(QWidget* target, const QKeySequence& keys) {
        target->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), target);
        QTest::keySequence(target, keys);
        QCoreApplication::processEvents();  // the remote list posts its Delete
    }

    bool SelectEntryRow(const std::string& name) {
        return SelectEntryNamed(form->Local().List(), form->Local().Entries(), name);
    }

    std::string SelectedLocalName() const {
        const std::vector<CDataItem*> selected = form->Local().SelectedLocalEntries();
        // An empty name stands for no selection or for more than one selected entry.
        return selected.size() == 1 ? selected.front()->Name : std::string();
    }

    std::string folder;
};

TEST_F(DesktopCommandsTest, EveryShortcutOfTheTableRunsItsCommandWhereItActs) {
    for (const ShortcutEntry& entry : ShortcutTable()) {
        auto* action = form->findChild<QAction*>(entry.action);
        ASSERT_NE(action, nullptr) << entry.action;
        const QList<QKeySequence> keys = QKeySequence::listFromString(entry.keys);
        EXPECT_EQ(action->shortcuts(), keys) << entry.action << ": the menus show the keys";
        // What each command does is tested with it; here only that the key reaches it.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        QSignalSpy triggered(action, &QAction::triggered);
        for (const QKeySequence& sequence : keys) {
            // Qt ignores the shortcuts of a disabled action, so each action is enabled again
            // before every key sequence.
            action->setEnabled(true);
            Press(FocusFor(entry.scope), sequence);
        }
        EXPECT_EQ(triggered.count(), keys.size()) << entry.action << " " << entry.keys;
    }

    // A pane's keys do nothing in the other pane.
    QSignalSpy remoteRename(form->Remote().Action(RemotePane::Command::Rename), &QAction::triggered);
    Press(form->Local().List().ActiveView(), QKeySequence("F2"));
    EXPECT_EQ(remoteRename.count(), 0);

    // F5 in the local list is the list's own refresh, which keeps the selection.
    QSignalSpy localRefresh(form->Local().Action(LocalPane::Command::Refresh), &QAction::triggered);
    auto* refreshTimer = form->findChild<QTimer*>("oRefreshTimer");
    // The timer is stopped first, so finding it active afterwards proves the F5 press started it
    // rather than triggering the Refresh action.
    refreshTimer->stop();
    Press(form->Local().List().ActiveView(), QKeySequence("F5"));
    EXPECT_EQ(localRefresh.count(), 0);
    EXPECT_TRUE(refreshTimer->isActive());
}

TEST_F(DesktopCommandsTest, EnterEntersAFolderAndGoingUpSelectsTheFolderLeft) {
    QAbstractItemView* list = form->Local().List().ActiveView();
    // For both Backspace and Alt+Up, Return on "inner" enters it and updates the folder box. Going
    // up returns to the parent with "inner" selected.
    for (const QKeySequence& up : {QKeySequence("Backspace"), QKeySequence("Alt+Up")}) {
        ASSERT_TRUE(SelectEntryRow("inner"));
        Press(list, QKeySequence("Return"));
        ASSERT_EQ(form->Local().LocalFolder(), folder + "/inner");
        EXPECT_EQ(form->Local().FolderBox().text().toStdString(), folder + "/inner");
        Press(list, up);
        EXPECT_EQ(form->Local().LocalFolder(), folder);
        EXPECT_EQ(SelectedLocalName(), "inner") << up.toString().toStdString();
    }
}

// The remote pane's commands, and the window's Download among them, in the places the menus always had.
TEST_F(DesktopCommandsTest, RemoteCommandsKeepTheirPlacesInTheMenus) {
    // Object names in order; "-" is a separator.
    const auto names = [](const QList<QAction*>& actions) {
        std::vector<std::string> shown;
        for (const QAction* action : actions)
            shown.push_back(action->isSeparator() ? "-" : action->objectName().toStdString());
        return shown;
    };
    const std::vector<std::string> popup = {
        "actionOpenRemote",    "actionEditRemote",       "actionDownload",        "actionRenameRemote",
        "actionDeleteRemote",  "actionNewFolderRemote",  "actionRefreshRemote",   "actionNavigateUpRemote",
        "actionSiteChmod",     "actionRemoteSize",       "actionRemoteStartup",   "actionViewListRemote",
        "actionViewReportRemote"};
    // The details view and the list view carry the same popup actions, in the same order.
    for (const QAbstractItemView* view : {static_cast<QAbstractItemView*>(form->Remote().List().DetailsView()),
                                          static_cast<QAbstractItemView*>(form->Remote().List().ListView())})
        EXPECT_EQ(names(view->actions()), popup);
    const auto* remoteMenu = form->findChild<QMenu*>("mnuRemote");
    ASSERT_NE(remoteMenu, nullptr);
    // The Remote menu differs from the popup: it has no Download, it has two separators, and
    // Startup comes before Size.
    EXPECT_EQ(names(remoteMenu->actions()),
              (std::vector<std::string>{"actionOpenRemote", "actionEditRemote", "actionRenameRemote",
                                        "actionDeleteRemote", "actionNewFolderRemote", "-", "actionRefreshRemote",
                                        "actionNavigateUpRemote", "actionRemoteStartup", "actionRemoteSize", "-",
                                        "actionViewListRemote", "actionViewReportRemote"}));
}

TEST_F(DesktopCommandsTest, CtrlLTakesTheCursorToTheLocalFolderBox) {
    Press(form->Local().List().ActiveView(), QKeySequence("Ctrl+L"));
    ASSERT_EQ(QApplication::focusWidget(), &form->Local().FolderBox());
    EXPECT_EQ(form->Local().FolderBox().selectedText().toStdString(), folder);

    // A folder typed in is entered; "~" is the home folder and a relative name lies below the folder shown.
    const struct {
        QString typed;
        std::string entered;
    } cases[] = {{"inner", folder + "/inner"}, {QString::fromStdString(folder), folder}, {"~", testenv::PrivateHome()}};
    for (const auto& c : cases) {
        form->Local().FolderBox().setText(c.typed);
        QTest::keyClick(&form->Local().FolderBox(), Qt::Key_Return);
        EXPECT_EQ(form->Local().LocalFolder(), c.entered) << c.typed.toStdString();
    }

    // A missing folder brings one message and keeps the current folder. Escape then restores the
    // box's text to the folder shown.
    form->Local().ChangeLocalFolder(folder);
    form->Local().FolderBox().setFocus();
    form->Local().FolderBox().setText("missing");
    QTest::keyClick(&form->Local().FolderBox(), Qt::Key_Return);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages().back().text, "The folder '" + folder + "/missing' does not exist.");
    EXPECT_EQ(form->Local().LocalFolder(), folder);
    QTest::keyClick(&form->Local().FolderBox(), Qt::Key_Escape);
    EXPECT_EQ(form->Local().FolderBox().text().toStdString(), folder) << "Escape puts the folder shown back";
}

TEST_F(DesktopCommandsTest, HeadersShowTheSortAndNameTakesTheWidthTheWindowGains) {
    QHeaderView* header = form->Local().List().DetailsView()->header();
    const auto click = [&](int section) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
    };
    // Trace: sorting starts on column 0. Clicking 1 sorts it ascending and clicking 1 again sorts
    // it descending. Clicking 4 leaves the arrow on 1, descending. Clicking 3 sorts column 3
    // ascending.
    ASSERT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    const struct {
        int clicked;
        int arrowSection;
        Qt::SortOrder order;
    } clicks[] = {{1, 1, Qt::AscendingOrder}, {1, 1, Qt::DescendingOrder}, {4, 1, Qt::DescendingOrder},
                  {3, 3, Qt::AscendingOrder}};
    for (const auto& c : clicks) {
        click(c.clicked);
        EXPECT_EQ(header->sortIndicatorSection(), c.arrowSection) << "after a click on " << c.clicked;
        EXPECT_EQ(header->sortIndicatorOrder(), c.order) << "after a click on " << c.clicked;
    }

    form->resize(1200, 700);
    for (FileListView* list : {&form->Local().List(), &form->Remote().List()}) {
        QTreeView* view = list->DetailsView();
        for (int column = 1; column < view->model()->columnCount(); ++column)
            view->setColumnWidth(column, view->isColumnHidden(column) ? 0 : 40);
        const int others = view->header()->length() - view->columnWidth(0);
        const std::string name = list->objectName().toStdString();
        // Growing by 200 and then shrinking by 200 changes only Name. The header always fills the
        // viewport exactly, and the other columns keep their summed width.
        for (const int change : {200, -200}) {
            const int before = view->columnWidth(0);
            form->resize(form->width() + change, form->height());
            QCoreApplication::processEvents();
            EXPECT_EQ(view->header()->length(), view->viewport()->width()) << name << ": Name ends at the edge";
            EXPECT_EQ(view->header()->length() - view->columnWidth(0), others) << name << ": the others stay";
            EXPECT_EQ(view->columnWidth(0) > before, change > 0) << name << " " << change;
        }
    }
}

TEST_F(DesktopCommandsTest, ColumnWidthsSurviveARestart) {
    const int local[] = {0, 91, 123, 77, 66};
    const int remote[] = {0, 88, 111, 99, 55};
    // Only columns 1 to 4 are set; column 0, Name, takes the remaining width. Closing saves the
    // widths and a new form reads them back.
    for (int column = 1; column < 5; ++column) {
        form->Local().List().DetailsView()->setColumnWidth(column, local[column]);
        form->Remote().List().DetailsView()->setColumnWidth(column, remote[column]);
    }
    ASSERT_TRUE(form->close());
    form = std::make_unique<TFormFTP>();
    // The new form's session is observed as the fixture observed the first, before it is shown.
    Observe(form->Session());
    ShowActive();
    for (int column = 1; column < 5; ++column) {
        EXPECT_EQ(form->Local().List().DetailsView()->columnWidth(column), local[column]) << "local " << column;
        EXPECT_EQ(form->Remote().List().DetailsView()->columnWidth(column), remote[column]) << "remote " << column;
    }
}

TEST_F(DesktopCommandsTest, AtItsMinimumSizeTheWindowCutsNothingOff) {
    // A resize below the minimum is clamped to the minimum size, which must lie between 640 x 480
    // and 700 x 500. Each listed widget must fit inside the window at no less than its minimum
    // width hint.
    form->resize(200, 150);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->size(), form->minimumSize());
    EXPECT_GE(form->width(), 640);
    EXPECT_GE(form->height(), 480);
    for (QWidget* widget : std::initializer_list<QWidget*>{
             &form->Local().FolderBox(), form->findChild<QLabel*>("lblLocalFiles"),
             form->findChild<QLabel*>("lblLocalBytes"), &form->Remote().FolderBox(), form->findChild<QLabel*>("lblFiles"),
             form->findChild<QLabel*>("lblBytes"), form->findChild<QLabel*>("lblTotalSize"), form->findChild<QPushButton*>("btnTotalSize"), &form->Local().List(), &form->Remote().List()}) {
        const QRect inWindow(widget->mapTo(form.get(), QPoint(0, 0)), widget->size());
        EXPECT_TRUE(form->rect().contains(inWindow)) << widget->objectName().toStdString();
        EXPECT_GE(widget->width(), widget->minimumSizeHint().width()) << widget->objectName().toStdString();
    }
    // The Part's default size of 760 x 560 is always possible.
    EXPECT_LE(form->width(), 700);
    EXPECT_LE(form->height(), 500);
}

// The placeholder shows until a connection is made and returns after Disconnect.
TEST_F(DesktopCommandsTest, TheEmptyRemotePaneSaysHowToConnectUntilConnected) {
    EXPECT_TRUE(form->Remote().List().PlaceholderShown());
    EXPECT_EQ(form->Remote().List().PlaceholderText().toStdString(),
              "Connect to a server: File \u2192 Connect");

    TestServer server(ServerKind::Pyftpdlib);
    fs::create_directories(server.localFolder + "/upper/lower");
    UseServer(server);
    ConnectOrFail();
    EXPECT_FALSE(form->Remote().List().PlaceholderShown());

    // Going up on the remote side selects the folder left, too.
    form->Remote().ChangeRemoteFolder("/upper/lower");
    ASSERT_EQ(session->Details().CurrentFolder, "/upper/lower");
    // Backspace in the remote list goes from "/upper/lower" to "/upper" and selects "lower", as on
    // the local side.
    Press(form->Remote().List().ActiveView(), QKeySequence("Backspace"));
    EXPECT_EQ(session->Details().CurrentFolder, "/upper");
    const QList<int> rows = form->Remote().List().SelectedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(form->Remote().Entries().Item(rows.front())->Name, "lower");

    WindowPart(*form, "actionDisconnect")->trigger();
    EXPECT_TRUE(form->Remote().List().PlaceholderShown());
}

TEST_F(DesktopCommandsTest, CommandIconsComeFromTheDesktopThemeWithTheBuiltInOnesBehind) {
    // A temporary theme "plain" provides only "view-refresh". The refresh actions take it, while
    // Connect keeps a non-null built-in icon with a different name. The theme name and search
    // paths are restored afterwards.
    const std::string themes = testenv::MakeTempDir("icons");
    fs::create_directories(themes + "/plain/16x16/actions");
    std::ofstream(themes + "/plain/index.theme") << "[Icon Theme]\nName=Plain\nDirectories=16x16/actions\n\n"
                                                    "[16x16/actions]\nSize=16\nType=Fixed\n";
    QPixmap refresh(16, 16);
    refresh.fill(Qt::green);
    ASSERT_TRUE(refresh.save(QString::fromStdString(themes + "/plain/16x16/actions/view-refresh.png")));
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString theme = QIcon::themeName();
    QIcon::setThemeSearchPaths({QString::fromStdString(themes)});
    QIcon::setThemeName("plain");
    form = std::make_unique<TFormFTP>();
    Observe(form->Session());
    EXPECT_EQ(form->Local().Action(LocalPane::Command::Refresh)->icon().name(), "view-refresh");
    EXPECT_EQ(form->Remote().Action(RemotePane::Command::Refresh)->icon().name(), "view-refresh");
    EXPECT_FALSE(WindowPart(*form, "actionConnect")->icon().isNull()) << "the theme has none: the built-in one stays";
    EXPECT_NE(WindowPart(*form, "actionConnect")->icon().name(), "network-connect");
    QIcon::setThemeName(theme);
    QIcon::setThemeSearchPaths(searchPaths);
}

}  // namespace
