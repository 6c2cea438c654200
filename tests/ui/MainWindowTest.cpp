/*
 * Drives the main window, TFormFTP, with no server behind it: command enabling for each
 * connection, selection and busy state, the busy mark's input blocking and cursor, the storing and
 * restoring of position, sort, columns, splitter and font, and the pages, dialogs and questions
 * its commands open. SetConnected fakes a connection by rewriting the session's definition before
 * ShowConnectionState; ShowRows fakes a selection, after which the test calls UpdateRemoteCommands
 * or the local pane's UpdateCommands. Each window is built after the MainForm settings section is
 * erased, and UiScript records and answers the opens, prompts and dialogs it raises.
 */
#include "app/AppFolders.h"
#include "config/Config.h"
#include "config/ConfigStores.h"
#include "config/ConnectionDetails.h"
#include "local/LocalPane.h"
#include "local/SyncBrowsing.h"
#include "model/FileListView.h"
#include "remote/RemotePane.h"
#include "session/FtpSession.h"
#include "session/SessionFixture.h"
#include "support/TestEnvironment.h"
#include "support/UiScript.h"
#include "transfer/TransferService.h"
#include "ui/LicenseForm.h"
#include "ui/PromptForm.h"
#include "ui/TFormFTP.h"
#include "ui/WindowParts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Section of the settings store under which the window keeps its position, sort, column widths and
// filter state.
const char* const kMainForm = "MainForm";

// Fills a list with the given names and selects the given rows.
void ShowRows(FileListView* list, const QStringList& names, std::initializer_list<int> selected) {
    auto* model = new QStandardItemModel(0, 1, list);
    for (const QString& name : names) model->appendRow(new QStandardItem(name));
    list->setModel(model);
    for (const int row : selected) {
        list->selectionModel()->select(model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

class MainWindowTest : public ::testing::Test {
protected:
    // Erased first, so no layout stored by an earlier test reaches the new window.
    void SetUp() override {
        SettingsStore().EraseSection(kMainForm);
        form = std::make_unique<TFormFTP>();
    }

    void Show() { form->show(); }

    // What ShowConnectionState does to the commands.
    void SetConnected(bool connected, bool readOnly = false) {
        ConnectionDetails details = form->Session().Details();
        details.ReadOnly = readOnly;
        form->Session().SetDefinition(details);
        form->Session().ShowConnectionState(connected);
    }

    QAction* LocalAction(LocalPane::Command command) const { return form->Local().Action(command); }
    // The window's own command; the state it shows is form->SyncBrowse().
    QAction* SyncBrowseAction() const { return form->findChild<QAction*>("actionSyncBrowse"); }

    std::unique_ptr<TFormFTP> form;
};

TEST_F(MainWindowTest, StartsWithTheInitialCommandStates) {
    Show();
    // Commands that need neither a connection nor a selection are on from the start.
    for (QAction* enabled : {WindowPart(*form, "actionConnect"), WindowPart(*form, "actionQuickConnect"), WindowPart(*form, "actionSettings"),
                             WindowPart(*form, "actionFileExit"), WindowPart(*form, "actionHelpContents"), WindowPart(*form, "actionAbout"), WindowPart(*form, "actionHome"),
                             LocalAction(LocalPane::Command::Refresh),
                             LocalAction(LocalPane::Command::NavigateUp), WindowPart(*form, "actionLicense"),
                             WindowPart(*form, "actionViewLog"), WindowPart(*form, "actionViewFolders"), WindowPart(*form, "actionFilter"),
                             WindowPart(*form, "actionFilterForm"), WindowPart(*form, "actionGetVersion"), WindowPart(*form, "actionConnectMenu")}) {
        EXPECT_TRUE(enabled->isEnabled()) << enabled->objectName().toStdString();
    }
    // Commands that need a connection, a selection or connection settings start disabled.
    for (QAction* disabled : {WindowPart(*form, "actionDisconnect"), WindowPart(*form, "actionDownload"), WindowPart(*form, "actionUpload"),
                              form->Remote().Action(RemotePane::Command::Refresh), form->Remote().Action(RemotePane::Command::NavigateUp), form->Remote().Action(RemotePane::Command::Rename),
                              form->Remote().Action(RemotePane::Command::Delete), form->Remote().Action(RemotePane::Command::ChangeAttributes), form->Remote().Action(RemotePane::Command::StartupFolder),
                              SyncBrowseAction(), WindowPart(*form, "actionSitePassword"), WindowPart(*form, "actionViewSite"),
                              form->Remote().Action(RemotePane::Command::Size), form->Remote().Action(RemotePane::Command::Edit), form->Remote().Action(RemotePane::Command::Open)}) {
        EXPECT_FALSE(disabled->isEnabled()) << disabled->objectName().toStdString();
    }
    EXPECT_FALSE(WindowPart(*form, "actionCompress")->isChecked());
    EXPECT_FALSE(SyncBrowseAction()->isChecked());
    EXPECT_FALSE(form->Remote().Action(RemotePane::Command::ViewDetails)->isEnabled()) << "the current style's command is off";
    EXPECT_TRUE(form->Remote().Action(RemotePane::Command::ViewList)->isEnabled());
    // The startup timer is already running once the window is shown.
    EXPECT_TRUE(WindowPart<QTimer>(*form, "mStartupTimer")->isActive());
    EXPECT_EQ(form->StatusText(1), "Disconnected");
    // The header and the second status panel both report no connection.
    EXPECT_EQ(WindowPart<QLabel>(*form, "lblRemoteHeader")->text(), "Remote Site - not connected");
}

TEST_F(MainWindowTest, CommandsFollowTheConnectionState) {
    Show();
    // session is the state of commands usable on any connection, write of those a read-only
    // connection also blocks; quick connect is offered only while disconnected, and compression is
    // off in the read-only case alone.
    struct Case {
        bool connected, readOnly;
        bool session, write, quickConnect, compression;
    };
    const Case cases[] = {
        {true, false, true, true, false, true},
        {true, true, true, false, false, false},
        {false, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        SetConnected(c.connected, c.readOnly);
        SCOPED_TRACE(testing::Message() << "connected " << c.connected << " read-only " << c.readOnly);
        for (QAction* action :
             {WindowPart(*form, "actionDisconnect"), form->Remote().Action(RemotePane::Command::Refresh),
              form->Remote().Action(RemotePane::Command::Size),
              form->Remote().Action(RemotePane::Command::NavigateUp), WindowPart(*form, "actionSitePassword"),
              WindowPart(*form, "actionViewSite"), form->Remote().Action(RemotePane::Command::StartupFolder)}) {
            EXPECT_EQ(action->isEnabled(), c.session) << action->objectName().toStdString();
        }
        EXPECT_EQ(form->Remote().FolderTree().isEnabled(), c.session);
        EXPECT_EQ(form->findChild<QPushButton*>("btnTotalSize")->isEnabled(), c.session);
        EXPECT_EQ(form->Remote().Action(RemotePane::Command::NewFolder)->isEnabled(), c.write);
        EXPECT_EQ(WindowPart(*form, "actionQuickConnect")->isEnabled(), c.quickConnect);
        EXPECT_EQ(WindowPart(*form, "actionCompress")->isEnabled(), c.compression);
        // No rows are selected, so these stay off in every connection state.
        EXPECT_FALSE(WindowPart(*form, "actionDownload")->isEnabled());
        EXPECT_FALSE(form->Remote().Action(RemotePane::Command::Delete)->isEnabled());
    }
}

// The four flags are the expected states of Download, Rename, Delete and ChangeAttributes.
struct SelectionCase {
    const char* name;
    std::vector<int> rows;  // of "..", "a.txt", "b.txt"
    bool readOnly;
    bool download, rename, remove, chmod;
};

class RemoteSelectionTest : public MainWindowTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(RemoteSelectionTest, EnablesTheSelectionCommands) {
    const SelectionCase c = GetParam();
    Show();
    SetConnected(true, c.readOnly);
    // Starts with no selection; the case's rows are then selected as whole rows.
    ShowRows(&form->Remote().List(), {"..", "a.txt", "b.txt"}, {});
    for (const int row : c.rows) {
        form->Remote().List().selectionModel()->select(form->Remote().List().model()->index(row, 0),
                                                       QItemSelectionModel::Select |
                                                           QItemSelectionModel::Rows);
    }
    form->UpdateRemoteCommands();
    EXPECT_EQ(WindowPart(*form, "actionDownload")->isEnabled(), c.download);
    EXPECT_EQ(form->Remote().Action(RemotePane::Command::Rename)->isEnabled(), c.rename);
    EXPECT_EQ(form->Remote().Action(RemotePane::Command::Delete)->isEnabled(), c.remove);
    EXPECT_EQ(form->Remote().Action(RemotePane::Command::ChangeAttributes)->isEnabled(), c.chmod);
}

// The parent row counts as selected but never as an entry: alone it enables nothing, yet beside a
// file it still turns Rename off, which takes exactly one selected row; read-only leaves only
// Download on.
INSTANTIATE_TEST_SUITE_P(
    Selections, RemoteSelectionTest,
    ::testing::Values(SelectionCase{"Nothing", {}, false, false, false, false, false},
                      SelectionCase{"ParentOnly", {0}, false, false, false, false, false},
                      SelectionCase{"OneFile", {1}, false, true, true, true, true},
                      SelectionCase{"ParentAndFile", {0, 1}, false, true, false, true, true},
                      SelectionCase{"TwoFiles", {1, 2}, false, true, false, true, true},
                      SelectionCase{"OneFileReadOnly", {1}, true, true, false, false, false},
                      SelectionCase{"TwoFilesReadOnly", {1, 2}, true, true, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows and a selection but no SetConnected, so every remote command stays off.
TEST_F(MainWindowTest, RemoteSelectionCommandsStayOffWithoutAConnection) {
    Show();
    ShowRows(&form->Remote().List(), {"..", "a.txt"}, {1});
    form->UpdateRemoteCommands();
    for (QAction* action : {WindowPart(*form, "actionDownload"), form->Remote().Action(RemotePane::Command::Rename),
                            form->Remote().Action(RemotePane::Command::Delete),
                            form->Remote().Action(RemotePane::Command::Refresh),
                            form->Remote().Action(RemotePane::Command::NavigateUp),
                            form->Remote().Action(RemotePane::Command::NewFolder)}) {
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    }
}

TEST_F(MainWindowTest, BusyMarkNestsAndShowsItself) {
    Show();
    SetConnected(true);
    ShowRows(&form->Remote().List(), {"a.txt"}, {0});
    form->UpdateRemoteCommands();
    ASSERT_TRUE(WindowPart(*form, "actionDownload")->isEnabled());
    // Precondition: before the first Begin either the alive check runs or no busy mark is held.
    ASSERT_TRUE(form->Session().AliveCheckActive() || !form->Session().Busy().IsBusy());

    form->Session().Busy().Begin(false);
    // Nested: the outer Begin without Abort, the inner one with it.
    form->Session().Busy().Begin(true);
    EXPECT_TRUE(form->Remote().AbortButton().isVisibleTo(form.get()));
    // One End leaves the outer Begin holding the mark, so the window still counts as busy, but the
    // inner Begin's Abort button goes and the remote commands stay off.
    form->Session().Busy().End();
    EXPECT_TRUE(form->Session().Busy().IsBusy());
    EXPECT_TRUE(form->findChild<QLabel*>("lblPleaseWait")->isVisibleTo(form.get()));
    EXPECT_FALSE(form->Remote().FolderBox().isVisibleTo(form.get()));
    EXPECT_FALSE(form->Remote().AbortButton().isVisibleTo(form.get()));
    EXPECT_TRUE(form->Session().Busy().NetworkWaitMode());
    EXPECT_FALSE(form->Session().AliveCheckActive());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the first EndBusy gives the pointer back";
    for (QAction* action : {WindowPart(*form, "actionDownload"), form->Remote().Action(RemotePane::Command::Refresh),
                            form->Remote().Action(RemotePane::Command::NavigateUp),
                            form->Remote().Action(RemotePane::Command::NewFolder),
                            form->Remote().Action(RemotePane::Command::Rename),
                            form->Remote().Action(RemotePane::Command::Delete)}) {
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    }

    // Only the last End releases the mark; commands, folder box and alive check come back.
    form->Session().Busy().End();
    EXPECT_FALSE(form->Session().Busy().IsBusy());
    EXPECT_FALSE(form->findChild<QLabel*>("lblPleaseWait")->isVisibleTo(form.get()));
    EXPECT_TRUE(form->Remote().FolderBox().isVisibleTo(form.get()));
    EXPECT_FALSE(form->Session().Busy().NetworkWaitMode());
    EXPECT_TRUE(form->Session().AliveCheckActive());
    EXPECT_TRUE(WindowPart(*form, "actionDownload")->isEnabled());
}

// While an operation waits on the network only the Abort button and other windows take input.
TEST_F(MainWindowTest, BusyMarkHoldsBackInputToTheWindowButNotToAbortOrDialogs) {
    Show();
    QPushButton dialogButton("OK");  // stands for a question or dialog asked during the operation
    dialogButton.show();
    // A press and a release at the centre, sent straight to the button, which is what makes a
    // QPushButton emit clicked.
    const auto click = [](QPushButton* button) {
        const QPointF centre(button->width() / 2.0, button->height() / 2.0);
        const QPointF global = button->mapToGlobal(centre);
        QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(button, &press);
        QApplication::sendEvent(button, &release);
    };
    // Counters show which clicks reached a handler.
    int clearClicks = 0;
    int abortClicks = 0;
    int dialogClicks = 0;
    QObject::connect(WindowPart<QPushButton>(*form, "btnClearLog"), &QPushButton::clicked, [&] { ++clearClicks; });
    QObject::connect(&form->Remote().AbortButton(), &QPushButton::clicked, [&] { ++abortClicks; });
    QObject::connect(&dialogButton, &QPushButton::clicked, [&] { ++dialogClicks; });
    // The folder box's editor stands for typing in the window; emptied so one typed x shows
    // plainly.
    QLineEdit* typedFolder = form->Remote().FolderBox().lineEdit();
    ASSERT_NE(typedFolder, nullptr);
    typedFolder->clear();
    const auto type = [typedFolder] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
        QApplication::sendEvent(typedFolder, &key);
    };

    // The clicks and the key go in while the mark is held; each counter shows where input got
    // through.
    form->Session().Busy().Begin(true);
    click(WindowPart<QPushButton>(*form, "btnClearLog"));
    click(&form->Remote().AbortButton());
    click(&dialogButton);
    type();
    EXPECT_EQ(clearClicks, 0);
    EXPECT_EQ(abortClicks, 1);
    EXPECT_EQ(dialogClicks, 1);
    EXPECT_EQ(typedFolder->text(), "");
    form->Session().Busy().End();

    click(WindowPart<QPushButton>(*form, "btnClearLog"));
    type();
    EXPECT_EQ(clearClicks, 1) << "input reaches the window again once the operation is over";
    EXPECT_EQ(typedFolder->text(), "x");
}

TEST_F(MainWindowTest, BusyMarkShowsTheHourglass) {
    Show();
    // Begin with its default argument sets the wait cursor as an application-wide override.
    form->Session().Busy().Begin();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    form->Session().Busy().End();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowTest, LocalCommandsFollowTheSelection) {
    using Command = LocalPane::Command;
    Show();
    // The local list's first fill is due now; done here, it cannot reselect the rows set up below.
    form->Local().onRefreshTimer();
    FileListView* list = &form->Local().List();
    // One text file selected: edit and rename apply, upload also needs a connection.
    ShowRows(list, {"notes.txt", "photo.png"}, {0});
    form->Local().UpdateCommands();
    EXPECT_TRUE(WindowPart(*form, "actionEditLocal")->isEnabled());
    EXPECT_TRUE(LocalAction(Command::Rename)->isEnabled());
    EXPECT_FALSE(WindowPart(*form, "actionUpload")->isEnabled()) << "not connected";

    // Upload follows the connection state at once, without another UpdateCommands.
    SetConnected(true);
    EXPECT_TRUE(WindowPart(*form, "actionUpload")->isEnabled());
    SetConnected(true, true);
    EXPECT_FALSE(WindowPart(*form, "actionUpload")->isEnabled()) << "read-only connection";

    // Two rows: commands for many entries stay on, those for exactly one go off.
    ShowRows(list, {"notes.txt", "photo.png"}, {0, 1});
    form->Local().UpdateCommands();
    EXPECT_TRUE(LocalAction(Command::Delete)->isEnabled());
    EXPECT_TRUE(LocalAction(Command::ShellMenu)->isEnabled());
    EXPECT_FALSE(LocalAction(Command::Rename)->isEnabled());
    EXPECT_FALSE(LocalAction(Command::Properties)->isEnabled());
    EXPECT_FALSE(WindowPart(*form, "actionEditLocal")->isEnabled());

    ShowRows(list, {"notes.txt", "photo.png"}, {1});
    form->Local().UpdateCommands();
    EXPECT_FALSE(WindowPart(*form, "actionEditLocal")->isEnabled()) << "not a text file";
}

TEST_F(MainWindowTest, SyncBrowseHasItsHintAndTwoButtonsAndTheLocalPopUpOffersExplorer) {
    UiScript ui;
    Show();
    QAction* syncBrowse = SyncBrowseAction();
    EXPECT_EQ(syncBrowse->toolTip().toStdString(),
              "Synchronised browsing (requires intial Local and Remote folders in connection settings)");
    // The one action drives two tool buttons, so its checked state has to show on both.
    QList<QToolButton*> buttons;
    for (QToolButton* button : form->findChildren<QToolButton*>())
        if (button->defaultAction() == syncBrowse)
            buttons.push_back(button);
    ASSERT_EQ(buttons.size(), 2);
    // Both startup folders are set in the details, which the command needs before it is enabled.
    EditDetails(form->Session(), [](ConnectionDetails& edited) {
        edited.RemoteFolder = "/pub";
        edited.LocalFolder = testenv::MakeTempDir("mirror");
    });
    SetConnected(true);
    ASSERT_TRUE(syncBrowse->isEnabled());
    // Triggering the checkable action toggles the sync mode on and off.
    syncBrowse->trigger();
    EXPECT_TRUE(form->SyncBrowse().IsOn());
    for (QToolButton* button : buttons)
        EXPECT_TRUE(button->isChecked());
    syncBrowse->trigger();
    EXPECT_FALSE(form->SyncBrowse().IsOn());
    for (QToolButton* button : buttons)
        EXPECT_FALSE(button->isChecked());
    // Turned on directly; any change of connection state then switches it off.
    form->SyncBrowse().SetOn(true);
    SetConnected(false);
    EXPECT_FALSE(syncBrowse->isEnabled());
    EXPECT_FALSE(syncBrowse->isChecked()) << "a change of the connection turns it off";

    const std::string folder = testenv::MakeTempDir("explored");
    form->Local().ChangeLocalFolder(folder);
    QAction* explorer = nullptr;
    // The Explorer command is found by its text among the local details view's actions.
    for (QAction* action : form->Local().List().DetailsView()->actions())
        if (action->text() == "Explorer")
            explorer = action;
    ASSERT_NE(explorer, nullptr);
    explorer->trigger();
    ASSERT_EQ(ui.EventsOf(UiScript::Kind::OpenUrl).size(), 1u);
    // The folder opens as a file URL of its path.
    EXPECT_EQ(ui.Last().text, "file://" + folder);
}

TEST_F(MainWindowTest, RemoteListColourShowsTheConnectionKind) {
    Show();
    const QColor window = QApplication::palette().color(QPalette::Base);
    // With compression checked but no connection the list keeps the palette's base colour.
    WindowPart(*form, "actionCompress")->setChecked(true);
    EXPECT_EQ(form->Remote().List().BaseColour(), window);
    SetConnected(true);
    EXPECT_EQ(form->Remote().List().BaseColour(), QColor(235, 255, 232));
    SetConnected(true, true);
    // Read-only wins: compression is still checked at this point.
    EXPECT_EQ(form->Remote().List().BaseColour(), QColor(255, 240, 240));
    SetConnected(true, false);
    WindowPart(*form, "actionCompress")->setChecked(false);
    EXPECT_EQ(form->Remote().List().BaseColour(), window);
}

TEST_F(MainWindowTest, StoredPositionIsFittedOrReplaced) {
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    // Position is stored as top, left, width, height, so "10,20,700,500" gives x 20 and y 10;
    // fewer than four numbers or one that is no number falls back to 760 by 560 at (20, 20), and a
    // size beyond the desktop is cut to fit from (1, 1).
    struct Case {
        std::string stored;
        QRect expected;  // relative to the desktop
    };
    const Case cases[] = {
        {"10,20,700,500", QRect(20, 10, 700, 500)},
        {"10,20,300", QRect(20, 20, 760, 560)},
        {"x,20,300,200", QRect(20, 20, 760, 560)},
        {"10,10,5000,5000", QRect(1, 1, desktop.width() - 1, desktop.height() - 1)},
    };
    for (const Case& c : cases) {
        SettingsStore().WriteString(kMainForm, "Position", c.stored);
        TFormFTP window;
        window.show();
        // Compared relative to the available area, since it need not start at (0, 0).
        EXPECT_EQ(window.geometry().translated(-desktop.topLeft()), c.expected) << c.stored;
    }
}

TEST_F(MainWindowTest, SortStateIsRestoredOnlyWithKeepSort) {
    ConfigStore& store = SettingsStore();
    store.WriteInteger(kMainForm, "LSortCol", 3);
    store.WriteBool(kMainForm, "LSortDir", true);
    store.WriteInteger(kMainForm, "RSortCol", 2);
    store.WriteBool(kMainForm, "RSortDir", true);
    store.WriteInteger(kMainForm, "ColL1", 123);
    store.WriteBool(kMainForm, "FilterEnabled", true);
    // With KeepSort off the stored sort is ignored and both panes sort ascending by column 1,
    // overriding even the SetSort made before showing; column width and filter come back either
    // way.
    for (const bool keepSort : {false, true}) {
        store.WriteBool("General", "KeepSort", keepSort);
        // LoadSettings rereads the stored settings so the next window sees the new KeepSort.
        LoadSettings();
        TFormFTP window;
        window.Remote().SetSort(4, true);
        window.show();
        EXPECT_EQ(window.Local().SortColumn(), keepSort ? 3 : 1);
        EXPECT_EQ(window.Local().SortDescending(), keepSort);
        EXPECT_EQ(window.Remote().SortColumn(), keepSort ? 2 : 1);
        EXPECT_EQ(window.Remote().SortDescending(), keepSort);
        EXPECT_EQ(window.Local().List().DetailsView()->columnWidth(1), 123);
        EXPECT_TRUE(WindowPart(window, "actionFilter")->isChecked());
    }
    // KeepSort goes back to false and is reloaded, so later tests do not inherit true.
    store.WriteBool("General", "KeepSort", false);
    LoadSettings();
}

// The first panel's share is a bound that follows each resize, so it never holds the window wide.
TEST_F(MainWindowTest, FirstStatusPanelKeepsFourFifthsThroughResizes) {
    Show();
    QApplication::processEvents();
    EXPECT_LT(form->statusBar()->minimumSizeHint().width(), form->width() / 4);
    const QLabel* first = form->findChild<QLabel*>("statusPanel0");
    // Widening then narrowing: 1000 gives about 800 pixels and 900 about 720, each within 2.
    for (const int width : {1000, 900}) {
        form->resize(width, 500);
        QApplication::processEvents();
        EXPECT_NEAR(first->width(), form->width() * 8 / 10, 2) << width;
    }
}

TEST_F(MainWindowTest, CloseWithoutConnectionSavesTheLayout) {
    UiScript ui;
    Show();
    const QPoint desktop = QGuiApplication::primaryScreen()->availableGeometry().topLeft();
    // Set relative to the desktop's corner at left 30 and top 40, which the stored position lists
    // top first.
    form->setGeometry(desktop.x() + 30, desktop.y() + 40, 700, 500);
    form->Local().SetSort(-2, false);
    WindowPart(*form, "actionFilter")->setChecked(true);
    // Closing while not connected succeeds and writes the layout.
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(ui.Events().empty()) << "nothing is asked when not connected";
    ConfigStore& store = SettingsStore();
    EXPECT_EQ(store.ReadString(kMainForm, "Position", ""), "40,30,700,500");
    EXPECT_EQ(store.ReadInteger(kMainForm, "LSortCol", 0), 2) << "stored as the absolute value";
    EXPECT_TRUE(store.ReadBool(kMainForm, "FilterEnabled", false));
    // Widths of the five local columns, ColL0 to ColL4, are written.
    for (int column = 0; column < 5; ++column) {
        EXPECT_NE(store.ReadString(kMainForm, "ColL" + std::to_string(column), ""), "");
    }
}

TEST_F(MainWindowTest, SplitBarsAndTemporaryFilesOutliveNoWindow) {
    Show();
    // The sizes read back after setSizes are kept, since the splitter may adjust the requested
    // ones.
    WindowPart<QSplitter>(*form, "SplitterMain")->setSizes({250, 450});
    const QList<int> stored = WindowPart<QSplitter>(*form, "SplitterMain")->sizes();
    // The copy sits in the transfer service's temporary folder and is registered for removal.
    const std::string copy = form->Transfers().TemporaryFolder() + "/remote-copy.txt";
    std::ofstream(copy) << "x";
    form->Transfers().RememberTemporaryFile(copy);
    // Destroying the window deletes the temporary files it was asked to remember.
    form.reset();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(copy)));

    // A new window reading the same store puts the main split bar back where the first left it.
    TFormFTP again;
    again.resize(700, 500);
    again.show();
    EXPECT_EQ(WindowPart<QSplitter>(again, "SplitterMain")->sizes(), stored);
}

TEST_F(MainWindowTest, PaneCommandsHideRestoreAndToggle) {
    form->resize(760, 560);
    Show();
    // HidePane collapses the first part of the remote splitter to nothing.
    form->HidePane();
    EXPECT_EQ(form->Remote().Splitter().sizes().value(0), 0);
    form->ShowServerLog();
    const QList<int> sizes = form->Remote().Splitter().sizes();
    // About three quarters to the list; the log page's minimum height may take a little more.
    EXPECT_NEAR(sizes.value(1), 0.75 * (sizes.value(0) + sizes.value(1)), 0.05 * (sizes.value(0) + sizes.value(1)));
    EXPECT_EQ(WindowPart<QTabWidget>(*form, "nbRemote")->currentWidget(), WindowPart<QWidget>(*form, "pageLog"));
    // TogglePane switches the remote tabs from the log to the tree.
    form->TogglePane();
    EXPECT_EQ(WindowPart<QTabWidget>(*form, "nbRemote")->currentWidget(), WindowPart<QWidget>(*form, "pageTree"));
}

TEST_F(MainWindowTest, BrowserCommandsOpenTheMakersPages) {
    UiScript ui;
    Show();
    // Home and FAQ open pages under the maker's configured host.
    WindowPart(*form, "actionHome")->trigger();
    WindowPart(*form, "actionFAQ")->trigger();
    // The next open is made to fail, so the third command reports it.
    ui.QueueOpenResult(false);
    WindowPart(*form, "actionHome")->trigger();
    const auto opened = ui.EventsOf(UiScript::Kind::OpenUrl);
    ASSERT_EQ(opened.size(), 3u);
    // The test settings point the maker's host at a closed loopback port.
    EXPECT_EQ(opened[0].text, "http://127.0.0.1:9/products/Parvane/Parvane.htm");
    EXPECT_EQ(opened[1].text, "http://127.0.0.1:9/products/Parvane/FAQ.htm");
    // The failure is shown as an error message box with a fixed caption and text.
    EXPECT_EQ(ui.Last().caption, "Browser Error");
    EXPECT_EQ(ui.Last().text, "Failed to launch browser.");
    EXPECT_EQ(ui.Last().icon, MessageIcon::Error);
}

TEST_F(MainWindowTest, HelpCommandOpensThePageBesideTheProgram) {
    UiScript ui;
    Show();
    WindowPart(*form, "actionHelpContents")->trigger();
    const auto opened = ui.EventsOf(UiScript::Kind::OpenDocument);
    ASSERT_EQ(opened.size(), 1u);
    // The help page opened is the document at HelpFilePath, and that file exists.
    EXPECT_EQ(opened[0].text, HelpFilePath());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(HelpFilePath())));
    EXPECT_TRUE(ui.EventsOf(UiScript::Kind::Message).empty());
}

TEST_F(MainWindowTest, LicenseViewerShowsTheAgreementReadOnly) {
    UiScript ui;
    Show();
    std::string shown;
    // The queued handler takes the dialog's place, reads the license text and accepts.
    ui.QueueDialog([&shown](QDialog& dialog) {
        auto* text = dialog.findChild<QPlainTextEdit*>("memoLicense");
        EXPECT_TRUE(text->isReadOnly());
        shown = text->toPlainText().toStdString();
        return int(QDialog::Accepted);
    });
    WindowPart(*form, "actionLicense")->trigger();
    // The caption marks the agreement as already accepted.
    EXPECT_EQ(ui.Last().caption, "Review license agreement - already accepted");
    EXPECT_NE(shown.find("MIT"), std::string::npos);
    EXPECT_TRUE(ui.EventsOf(UiScript::Kind::Message).empty());
    // LoadText on a file that does not exist in a fresh folder returns false.
    EXPECT_FALSE(TLicenseForm().LoadText(testenv::MakeTempDir("license") + "/license.txt"));
}

TEST_F(MainWindowTest, SetStartupFolderAsksAndStoresTheCurrentFolder) {
    UiScript ui;
    Show();
    SetConnected(true);
    ConnectionDetails details = form->Session().Details();
    // A name with spaces and brackets is used as the section name as it stands.
    details.Name = "Home [NAS]";
    details.CurrentFolder = "/pub/docs";
    form->Session().SetDefinition(details);
    // Answering No stores nothing, as the default read back shows the key was never written.
    ui.QueuePrompt(TPromptForm::ResultNo);
    form->Remote().Action(RemotePane::Command::StartupFolder)->trigger();
    EXPECT_EQ(ConnectionStore().ReadString("Home [NAS]", "RemoteFolder", "none"), "none");
    EXPECT_EQ(ui.Last().caption, "Remote Startup Folder");
    EXPECT_EQ(ui.Last().choices, (std::vector<std::string>{"&Yes", "&No"}));
    // With Yes the current folder is stored as RemoteFolder in the section named after the
    // connection; the section is then erased to leave the store as found.
    ui.QueuePrompt(TPromptForm::ResultYes);
    form->Remote().Action(RemotePane::Command::StartupFolder)->trigger();
    EXPECT_EQ(ConnectionStore().ReadString("Home [NAS]", "RemoteFolder", "none"), "/pub/docs");
    ConnectionStore().EraseSection("Home [NAS]");
    // No error message was shown for the named connection.
    EXPECT_TRUE(ui.EventsOf(UiScript::Kind::Message).empty());

    // A connection without a name has nowhere to keep it, and says so.
    details.Name.clear();
    form->Session().SetDefinition(details);
    ui.QueuePrompt(TPromptForm::ResultYes);
    form->Remote().Action(RemotePane::Command::StartupFolder)->trigger();
    ASSERT_EQ(ui.EventsOf(UiScript::Kind::Message).size(), 1u);
    EXPECT_EQ(ui.Last().text, "Failed to save connection '' - Invalid section name ''");
    EXPECT_EQ(ui.Last().caption, "Error");
}

TEST_F(MainWindowTest, FilterCommandTogglesOrWithCtrlOpensTheDialog) {
    UiScript ui;
    Show();
    int dialogs = 0;
    // The hook counts dialog runs in place of showing the filter dialog.
    TFormFTP::DialogHooks hooks;
    hooks.runFilterDialog = [&dialogs] { ++dialogs; };
    form->SetDialogHooks(hooks);
    // Without Ctrl the trigger only toggles the filter on.
    WindowPart(*form, "actionFilter")->trigger();
    EXPECT_TRUE(WindowPart(*form, "actionFilter")->isChecked());
    EXPECT_EQ(dialogs, 0);
    // With Ctrl held the command opens the dialog and puts its checked state back as before.
    ui.SetCtrlHeld(true);
    WindowPart(*form, "actionFilter")->trigger();
    EXPECT_TRUE(WindowPart(*form, "actionFilter")->isChecked()) << "Ctrl leaves the filter as it was";
    EXPECT_EQ(dialogs, 1);
    // The separate command opens the dialog without Ctrl.
    WindowPart(*form, "actionFilterForm")->trigger();
    EXPECT_EQ(dialogs, 2);
}

TEST_F(MainWindowTest, AboutBoxIsModalAndClosedByAClick) {
    Show();
    bool wasModal = false;
    // About runs modally inside trigger, so this zero-delay timer fires within that modal loop; it
    // checks the box is the active modal widget and sends it one press.
    QTimer::singleShot(0, [&wasModal] {
        QWidget* about = QApplication::activeModalWidget();
        // An assert here only ends the lambda, so wasModal stays false and the outer check fails.
        ASSERT_NE(about, nullptr);
        wasModal = true;
        QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), about->mapToGlobal(QPointF(5, 5)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(about, &click);
    });
    WindowPart(*form, "actionAbout")->trigger();
    EXPECT_TRUE(wasModal);
    // That one press closed it and trigger returned.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainWindowTest, ApplySettingsSetsTheDisplayFontEverywhere) {
    Show();
    // Read back through LoadSettings and applied by ApplySettings to the log, both folder trees
    // and both lists.
    SettingsStore().WriteInteger("General", "DisplayFont", 3);
    LoadSettings();
    form->ApplySettings();
    for (QWidget* view : {static_cast<QWidget*>(WindowPart<QPlainTextEdit>(*form, "memoLog")), static_cast<QWidget*>(&form->Local().FolderTree()),
                          static_cast<QWidget*>(&form->Remote().FolderTree()),
                          static_cast<QWidget*>(form->Local().List().DetailsView()),
                          static_cast<QWidget*>(form->Remote().List().ListView())}) {
        EXPECT_EQ(view->font().pointSize(), 14) << view->objectName().toStdString();
    }
    EXPECT_EQ(form->Remote().List().CurrentStyle(), FileListView::Style::Details) << "the view style is kept";
    // The font setting goes back to 0 and is reloaded for later tests.
    SettingsStore().WriteInteger("General", "DisplayFont", 0);
    LoadSettings();
}

}  // namespace
