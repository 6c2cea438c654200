// What a Linux desktop user expects of the window beyond its commands: the keyboard table, the
// Local and Remote menus that show it, icons from the desktop's theme, the hint in the empty
// remote pane and a minimum size.
#include "local/LocalPane.h"
#include "model/FileListView.h"
#include "model/KeyFilter.h"
#include "remote/RemotePane.h"
#include "session/FtpSession.h"
#include "ui/ShortcutTable.h"
#include "ui/TFormFTP.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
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
    const char* action;  // object name
    const char* name;
};
constexpr ThemeIcon kThemeIcons[] = {
    {"actionConnect", "network-connect"},
    {"actionQuickConnect", "go-jump"},
    {"actionDisconnect", "network-disconnect"},
    {"actionSettings", "preferences-system"},
    {"actionFileExit", "application-exit"},
    {"actionEditLocal", "accessories-text-editor"},
    {"actionDownload", "go-previous"},
    {"actionUpload", "go-next"},
    {"actionHelpContents", "help-contents"},
    {"actionAbout", "help-about"},
    {"actionHome", "go-home"},
};
struct RemoteThemeIcon {
    RemotePane::Command command;
    const char* name;
};
constexpr RemoteThemeIcon kRemoteThemeIcons[] = {
    {RemotePane::Command::Refresh, "view-refresh"},         {RemotePane::Command::NavigateUp, "go-up"},
    {RemotePane::Command::Delete, "edit-delete"},           {RemotePane::Command::Rename, "edit-rename"},
    {RemotePane::Command::NewFolder, "folder-new"},         {RemotePane::Command::Open, "document-open"},
    {RemotePane::Command::Edit, "accessories-text-editor"},
};

void SetThemeIcon(QAction* action, const char* name) {
    action->setIcon(QIcon::fromTheme(QString::fromLatin1(name), action->icon()));
}

}  // namespace

void TFormFTP::SetUpDesktopCommands() {
    for (const ThemeIcon& icon : kThemeIcons)
        SetThemeIcon(findChild<QAction*>(QString::fromLatin1(icon.action)), icon.name);
    for (const RemoteThemeIcon& icon : kRemoteThemeIcons)
        SetThemeIcon(remote_->Action(icon.command), icon.name);

    actionGoToFolder = new QAction("Go to folder", this);
    actionGoToFolder->setObjectName("actionGoToFolder");
    actionGoToFolder->setProperty("category", "View");
    actionGoToFolder->setToolTip("Type a folder into the current-folder box of the side in use");
    connect(actionGoToFolder, &QAction::triggered, this, [this] {
        // The remote box while working on the remote side and while it can take a folder; else the local one.
        QWidget* remoteSide = SplitterMain->widget(1);
        const QWidget* focus = QApplication::focusWidget();
        QComboBox& remoteFolder = remote_->FolderBox();
        if (focus && remoteSide->isAncestorOf(focus) && remoteFolder.isVisible() &&
            remoteFolder.isEnabled()) {
            remoteFolder.setFocus(Qt::ShortcutFocusReason);
            remoteFolder.lineEdit()->selectAll();
        } else {
            local_->FolderBox().setFocus(Qt::ShortcutFocusReason);
            local_->FolderBox().selectAll();
        }
    });
    mnuView->insertAction(local_->Action(LocalPane::Command::ShowHidden), actionGoToFolder);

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
            local_->FolderTree().addAction(action);
            [[fallthrough]];
        case ShortcutScope::LocalList:
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            local_->List().addAction(action);
            break;
        case ShortcutScope::RemoteSide:
            remote_->FolderTree().addAction(action);
            [[fallthrough]];
        case ShortcutScope::RemoteList:
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            remote_->List().addAction(action);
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
    const LocalPane& local = *local_;
    using L = LocalPane::Command;
    fill(mnuLocal, {local.Action(L::Open), actionEditLocal, local.Action(L::Rename), local.Action(L::Delete),
                    local.Action(L::NewFolder), nullptr, local.Action(L::Refresh), local.Action(L::NavigateUp),
                    actionSyncBrowse, nullptr, local.Action(L::ViewList), local.Action(L::ViewDetails), nullptr,
                    local.Action(L::Properties), local.Action(L::Explorer)});
    auto* mnuRemote = new QMenu("&Remote", this);
    mnuRemote->setObjectName("mnuRemote");
    using Remote = RemotePane::Command;
    const auto remote = [this](Remote command) { return remote_->Action(command); };
    fill(mnuRemote, {remote(Remote::Open), remote(Remote::Edit), remote(Remote::Rename),
                     remote(Remote::Delete), remote(Remote::NewFolder), nullptr, remote(Remote::Refresh),
                     remote(Remote::NavigateUp), remote(Remote::StartupFolder), remote(Remote::Size), nullptr,
                     remote(Remote::ViewList), remote(Remote::ViewDetails)});
    const QList<QAction*> menus = menuBar()->actions();
    const qsizetype view = menus.indexOf(mnuView->menuAction());
    QAction* afterView = view >= 0 && view + 1 < menus.size() ? menus.at(view + 1) : nullptr;
    menuBar()->insertMenu(afterView, mnuLocal);
    menuBar()->insertMenu(afterView, mnuRemote);

    // Name takes the width the window gains.
    remote_->List().SetFillColumn(0);

    remote_->List().SetPlaceholderText(kNotConnectedHint);
    connect(&Session(), &FtpSession::connectionStateChanged, this, [this](bool connected) {
        remote_->List().SetPlaceholderText(connected ? QString() : kNotConnectedHint);
    });

    KeepWhatThePanesNeed();
}

void TFormFTP::KeepWhatThePanesNeed() {
    // Below what the panes and their footers need, something would be cut off; the command bar
    // folds what does not fit into its extension menu.
    ensurePolished();
    layout()->activate();
    const QSize needed = minimumSizeHint().expandedTo(QSize(kLeastWidth, kLeastHeight));
    if (needed != minimumSize())
        setMinimumSize(needed);
}
