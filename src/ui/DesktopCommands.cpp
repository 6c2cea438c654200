// What a Linux desktop user expects of the window beyond its commands: the keyboard table, the
// Local and Remote menus that show it, icons from the desktop's theme, the local folder box, the
// hint in the empty remote pane and a minimum size.
#include "facade/UiFacade.h"
#include "local/LocalPane.h"
#include "model/FileListView.h"
#include "model/KeyFilter.h"
#include "session/FtpSession.h"
#include "ui/ShortcutTable.h"
#include "ui/TFormFTP.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTreeView>

namespace {

const char* const kNotConnectedHint = "Connect to a server: File \u2192 Connect";

// The least a window may have however small the screen; the layout may need more.
constexpr int kLeastWidth = 640;
constexpr int kLeastHeight = 480;

// Freedesktop icon names; the built-in icon a command already has stays when the theme lacks one.
struct ThemeIcon {
    QAction* TFormFTP::*action;
    const char* name;
};
constexpr ThemeIcon kThemeIcons[] = {
    {&TFormFTP::actionConnect, "network-connect"},
    {&TFormFTP::actionQuickConnect, "go-jump"},
    {&TFormFTP::actionDisconnect, "network-disconnect"},
    {&TFormFTP::actionSettings, "preferences-system"},
    {&TFormFTP::actionFileExit, "application-exit"},
    {&TFormFTP::actionRefreshLocal, "view-refresh"},
    {&TFormFTP::actionRefreshRemote, "view-refresh"},
    {&TFormFTP::actionNavigateUpLocal, "go-up"},
    {&TFormFTP::actionNavigateUpRemote, "go-up"},
    {&TFormFTP::actionDeleteLocal, "edit-delete"},
    {&TFormFTP::actionDeleteRemote, "edit-delete"},
    {&TFormFTP::actionRenameLocal, "edit-rename"},
    {&TFormFTP::actionRenameRemote, "edit-rename"},
    {&TFormFTP::actionNewFolderLocal, "folder-new"},
    {&TFormFTP::actionNewFolderRemote, "folder-new"},
    {&TFormFTP::actionOpen, "document-open"},
    {&TFormFTP::actionOpenRemote, "document-open"},
    {&TFormFTP::actionEditLocal, "accessories-text-editor"},
    {&TFormFTP::actionEditRemote, "accessories-text-editor"},
    {&TFormFTP::actionProperties, "document-properties"},
    {&TFormFTP::actionDownload, "go-previous"},
    {&TFormFTP::actionUpload, "go-next"},
    {&TFormFTP::actionHelpContents, "help-contents"},
    {&TFormFTP::actionAbout, "help-about"},
    {&TFormFTP::actionHome, "go-home"},
    {&TFormFTP::actionShowHidden, "view-hidden"},
};

// "~" is the home folder; a relative path is taken from the folder shown.
QString TypedFolder(const QString& typed, const std::string& shownFolder) {
    QString path = typed.trimmed();
    if (path == "~" || path.startsWith("~/"))
        path = QDir::homePath() + path.mid(1);
    if (QDir::isRelativePath(path))
        path = QDir(QString::fromStdString(shownFolder)).filePath(path);
    return QDir::cleanPath(path);
}

}  // namespace

void TFormFTP::SetUpDesktopCommands() {
    for (const ThemeIcon& icon : kThemeIcons) {
        QAction* action = this->*icon.action;
        action->setIcon(QIcon::fromTheme(QString::fromLatin1(icon.name), action->icon()));
    }

    actionGoToFolder = new QAction("Go to folder", this);
    actionGoToFolder->setObjectName("actionGoToFolder");
    actionGoToFolder->setProperty("category", "View");
    actionGoToFolder->setToolTip("Type a folder into the current-folder box of the side in use");
    connect(actionGoToFolder, &QAction::triggered, this, [this] {
        // The remote box while working on the remote side and while it can take a folder; else the local one.
        QWidget* remoteSide = SplitterMain->widget(1);
        const QWidget* focus = QApplication::focusWidget();
        if (focus && remoteSide->isAncestorOf(focus) && lbCurrentFolder->isVisible() && lbCurrentFolder->isEnabled()) {
            lbCurrentFolder->setFocus(Qt::ShortcutFocusReason);
            lbCurrentFolder->lineEdit()->selectAll();
        } else {
            editLocalFolder->setFocus(Qt::ShortcutFocusReason);
            editLocalFolder->selectAll();
        }
    });
    mnuView->insertAction(actionShowHidden, actionGoToFolder);

    // Each command's shortcut, shown beside it in the menus; the pane commands act only in their pane.
    for (const ShortcutEntry& entry : ShortcutTable()) {
        auto* action = findChild<QAction*>(QString::fromLatin1(entry.action));
        if (!action)
            continue;
        action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(entry.keys)));
        switch (entry.scope) {
        case ShortcutScope::Window:
            action->setShortcutContext(Qt::WindowShortcut);
            addAction(action);
            break;
        case ShortcutScope::LocalSide:
            tvShell->addAction(action);
            [[fallthrough]];
        case ShortcutScope::LocalList:
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            lvLocal->addAction(action);
            break;
        case ShortcutScope::RemoteSide:
            tvRemote->addAction(action);
            [[fallthrough]];
        case ShortcutScope::RemoteList:
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            lvRemote->addAction(action);
            break;
        }
    }

    // The pane commands in the menu bar, where their shortcuts can be read.
    // A null entry is a separator.
    const auto fill = [](QMenu* menu, std::initializer_list<QAction*> actions) {
        for (QAction* action : actions) {
            if (action)
                menu->addAction(action);
            else
                menu->addSeparator();
        }
    };
    auto* mnuLocal = new QMenu("&Local", this);
    mnuLocal->setObjectName("mnuLocal");
    fill(mnuLocal, {actionOpen, actionEditLocal, actionRenameLocal, actionDeleteLocal, actionNewFolderLocal, nullptr,
                    actionRefreshLocal, actionNavigateUpLocal, actionSyncBrowse, nullptr, actionViewListLocal,
                    actionViewReportLocal, nullptr, actionProperties, actionExplorer});
    auto* mnuRemote = new QMenu("&Remote", this);
    mnuRemote->setObjectName("mnuRemote");
    fill(mnuRemote, {actionOpenRemote, actionEditRemote, actionRenameRemote, actionDeleteRemote,
                     actionNewFolderRemote, nullptr, actionRefreshRemote, actionNavigateUpRemote, actionRemoteStartup,
                     actionRemoteSize, nullptr, actionViewListRemote, actionViewReportRemote});
    const QList<QAction*> menus = menuBar()->actions();
    const qsizetype view = menus.indexOf(mnuView->menuAction());
    QAction* afterView = view >= 0 && view + 1 < menus.size() ? menus.at(view + 1) : nullptr;
    menuBar()->insertMenu(afterView, mnuLocal);
    menuBar()->insertMenu(afterView, mnuRemote);

    // The local folder box follows the pane; a folder typed into it is entered with Enter.
    editLocalFolder->setText(QString::fromStdString(local_->LocalFolder()));
    connect(local_, &LocalPane::localFolderChanged, editLocalFolder, &QLineEdit::setText);
    connect(editLocalFolder, &QLineEdit::returnPressed, this, [this] {
        const QString folder = TypedFolder(editLocalFolder->text(), local_->LocalFolder());
        if (!QFileInfo(folder).isDir()) {
            ErrorBox("The folder '" + folder.toStdString() + "' does not exist.");
            editLocalFolder->selectAll();
            return;
        }
        local_->ChangeLocalFolder(folder.toStdString());
        lvLocal->ActiveView()->setFocus(Qt::OtherFocusReason);
    });
    KeyFilter::Install(editLocalFolder, [this](QKeyEvent* event) {
        if (event->key() != Qt::Key_Escape)
            return false;
        editLocalFolder->setText(QString::fromStdString(local_->LocalFolder()));
        return true;
    });

    // Name takes the width the window gains.
    lvLocal->SetFillColumn(0);
    lvRemote->SetFillColumn(0);

    lvRemote->SetPlaceholderText(kNotConnectedHint);
    connect(&Session(), &FtpSession::connectionStateChanged, this,
            [this](bool connected) { lvRemote->SetPlaceholderText(connected ? QString() : kNotConnectedHint); });

    // Below what the panes and their footers need, something would be cut off; the command bar
    // folds what does not fit into its extension menu.
    ensurePolished();
    layout()->activate();
    setMinimumSize(minimumSizeHint().expandedTo(QSize(kLeastWidth, kLeastHeight)));
}
