/*
 * Creates the main window's actions, then places them in its menus, its command toolbar and the
 * two panes' toolbars and pop-up menus. CreateActions has to run before BuildMenusAndToolBars,
 * which only adds the action pointers it filled. The local and remote panes must already exist,
 * since they supply their own actions and insert points. Each action gets an object name and a
 * "category" property besides its caption. The Filter action's click goes through OnFilterCommand,
 * which decides between keeping the toggle and opening the filter dialog.
 */
#include "facade/UiFacade.h"
#include "local/LocalPane.h"
#include "model/FileListView.h"
#include "remote/RemotePane.h"
#include "ui/TFormFTP.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeView>

#include <optional>

void TFormFTP::CreateActions() {
    // Creates one action owned by the window and stores it through the reference. The icon is
    // optional and comes from the current style's standard set, so it follows the desktop theme.
    const auto make = [this](QAction*& action, const char* name, const char* caption, const char* category,
                             std::optional<QStyle::StandardPixmap> icon = std::nullopt) {
        action = new QAction(QString::fromUtf8(caption), this);
        action->setObjectName(name);
        action->setProperty("category", QString::fromUtf8(category));
        if (icon) action->setIcon(style()->standardIcon(*icon));
    };
    make(actionConnect, "actionConnect", "Connect", "File", QStyle::SP_DriveNetIcon);
    make(actionQuickConnect, "actionQuickConnect", "Quick Connect", "File", QStyle::SP_ArrowForward);
    make(actionDisconnect, "actionDisconnect", "Disconnect", "File", QStyle::SP_BrowserStop);
    make(actionSettings, "actionSettings", "Settings", "File", QStyle::SP_FileDialogDetailedView);
    make(actionFileExit, "actionFileExit", "E&xit", "File", QStyle::SP_DialogCloseButton);
    make(actionEditLocal, "actionEditLocal", "Edit", "File");
    make(actionSyncBrowse, "actionSyncBrowse", "Synchronised browsing", "Local", QStyle::SP_CommandLink);
    make(actionDownload, "actionDownload", "Download", "Transfer", QStyle::SP_ArrowLeft);
    make(actionUpload, "actionUpload", "Upload", "Transfer", QStyle::SP_ArrowRight);
    make(actionCompress, "actionCompress", "Compression", "Transfer", QStyle::SP_DriveFDIcon);
    make(actionSitePassword, "actionSitePassword", "Change Password", "Site");
    make(actionViewLog, "actionViewLog", "Server log", "View");
    make(actionViewFolders, "actionViewFolders", "Server folders", "View");
    make(actionTogglePane, "actionTogglePane", "Toggle pane", "View");
    make(actionHidePane, "actionHidePane", "Hide pane", "View");
    make(actionViewSite, "actionViewSite", "Site Window", "View");
    make(actionFilter, "actionFilter", "Filter", "Filter", QStyle::SP_FileDialogContentsView);
    make(actionFilterForm, "actionFilterForm", "Filter", "Filter Form");
    make(actionHelpContents, "actionHelpContents", "&Help", "Help", QStyle::SP_DialogHelpButton);
    make(actionHome, "actionHome", "Home Page", "Help");
    make(actionFAQ, "actionFAQ", "FAQ Online", "Help");
    make(actionLicense, "actionLicense", "License", "Help");
    make(actionGetVersion, "actionGetVersion", "Check for newer version", "Help");
    make(actionAbout, "actionAbout", "About", "Help");

    // Only these three actions hold a checked state; the Filter one is what the filter toggle and
    // OnFilterCommand read and flip.
    actionCompress->setCheckable(true);
    actionFilter->setCheckable(true);
    actionSyncBrowse->setCheckable(true);
    actionQuickConnect->setToolTip("Connect to a remote site without a connection definition");
    actionSitePassword->setToolTip("Change your site password");
    actionViewSite->setToolTip("Open the Site Window");
    actionSyncBrowse->setToolTip(
        "Synchronised browsing (requires intial Local and Remote folders in connection settings)");

    connect(actionConnect, &QAction::triggered, this, &TFormFTP::OnConnectCommand);
    connect(actionSettings, &QAction::triggered, this, &TFormFTP::OnSettingsCommand);
    // Exit closes the window rather than quitting directly, so the window's close event still
    // runs.
    connect(actionFileExit, &QAction::triggered, this, &QWidget::close);
    connect(actionHome, &QAction::triggered, this, [this] { OpenMakerPage("/products/Parvane/Parvane.htm"); });
    connect(actionFAQ, &QAction::triggered, this, [this] { OpenMakerPage("/products/Parvane/FAQ.htm"); });
    connect(actionLicense, &QAction::triggered, this, &TFormFTP::OnLicense);
    connect(actionAbout, &QAction::triggered, this, &TFormFTP::OnAbout);
    connect(actionGetVersion, &QAction::triggered, this, &TFormFTP::OnGetVersion);
    connect(actionHelpContents, &QAction::triggered, this, &TFormFTP::OnHelpContents);
    connect(actionFilter, &QAction::triggered, this, &TFormFTP::OnFilterCommand);
    // The dialog callbacks are std::function members that may be empty until their dialogs are
    // installed, so each call is guarded. InstallTransferFilter sets the filter one.
    connect(actionFilterForm, &QAction::triggered, this, [this] {
        if (dialogs_.runFilterDialog) dialogs_.runFilterDialog();
    });
    connect(actionQuickConnect, &QAction::triggered, this, [this] {
        if (dialogs_.runQuickConnect) dialogs_.runQuickConnect();
    });
    connect(actionViewLog, &QAction::triggered, this, &TFormFTP::ShowServerLog);
    connect(actionViewFolders, &QAction::triggered, this, &TFormFTP::ShowServerFolders);
    connect(actionTogglePane, &QAction::triggered, this, &TFormFTP::TogglePane);
    connect(actionHidePane, &QAction::triggered, this, &TFormFTP::HidePane);
}

void TFormFTP::BuildMenusAndToolBars() {
    // Menus get object names so findChild can reach them by name, as InstallTransferFilter does
    // for the Transfer menu.
    mnuFile = menuBar()->addMenu("&File");
    mnuFile->setObjectName("mnuFile");
    mnuConnect = mnuFile->addMenu(style()->standardIcon(QStyle::SP_DriveNetIcon), "&Connect");
    mnuConnect->setObjectName("mnuConnect");
    actionConnectMenu = mnuConnect->menuAction();
    actionConnectMenu->setObjectName("actionConnectMenu");
    mnuConnect->addAction(actionConnect);
    mnuConnect->addAction(actionQuickConnect);
    mnuToSite = mnuConnect->addMenu("To site");
    mnuToSite->setObjectName("mnuToSite");
    mnuToSite->setToolTipsVisible(true);
    // The "To site" submenu is refilled each time the Connect menu is about to open, so its
    // entries are rebuilt on every opening rather than once.
    connect(mnuConnect, &QMenu::aboutToShow, this, &TFormFTP::RebuildToSiteMenu);
    mnuFile->addAction(actionDisconnect);
    mnuFile->addSeparator();
    mnuFile->addAction(actionSettings);
    mnuFile->addSeparator();
    mnuFile->addAction(actionFileExit);

    mnuView = menuBar()->addMenu("&View");
    mnuView->setObjectName("mnuView");
    mnuView->addAction(actionViewLog);
    mnuView->addAction(actionViewFolders);
    mnuView->addAction(actionTogglePane);
    mnuView->addAction(actionHidePane);
    mnuView->addSeparator();
    // The same action sits in both the View and Site menus, so a change to its state shows in
    // both.
    mnuView->addAction(actionViewSite);
    mnuView->addAction(local_->Action(LocalPane::Command::ShowHidden));

    QMenu* mnuSite = menuBar()->addMenu("&Site");
    mnuSite->addAction(remote_->Action(RemotePane::Command::ChangeAttributes));
    mnuSite->addAction(actionSitePassword);
    mnuSite->addAction(actionViewSite);

    mnuHelp = menuBar()->addMenu("&Help");
    mnuHelp->setObjectName("mnuHelp");
    mnuHelp->addAction(actionHelpContents);
    mnuHelp->addSeparator();
    mnuHelp->addAction(actionHome);
    mnuHelp->addAction(actionFAQ);
    mnuHelp->addAction(actionGetVersion);
    mnuHelp->addSeparator();
    mnuHelp->addAction(actionLicense);
    mnuHelp->addAction(actionAbout);

    tbCommands = addToolBar("Commands");
    tbCommands->setObjectName("tbCommands");
    tbCommands->setMovable(false);
    // Each button shows its caption beside its icon; actions without an icon show text only.
    tbCommands->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbCommands->addAction(actionConnect);
    tbCommands->addAction(actionDisconnect);
    tbCommands->addSeparator();
    tbCommands->addAction(actionSettings);
    tbCommands->addAction(actionFilter);
    tbCommands->addAction(actionCompress);
    tbCommands->addAction(actionSyncBrowse);

    // These window actions also appear on the local pane's own toolbar, so their checked and
    // enabled state is shared with the main toolbar.
    local_->AddToolBarCommand(actionSyncBrowse, LocalPane::Command::Refresh);
    local_->AddToolBarCommand(actionUpload);

    // The list pop-up menus offer the window's transfer commands beside each pane's own.
    for (QAction* action : {actionEditLocal, actionUpload})
        local_->InsertListCommand(action, LocalPane::Command::ShellMenu);
    remote_->InsertListCommand(actionDownload, RemotePane::Command::Rename);
}

// A click toggles the filter; with Ctrl held it opens the filter dialog instead.
void TFormFTP::OnFilterCommand() {
    // QAction has already flipped the check and emitted toggled, which switched the filter through
    // the connection InstallTransferFilter made. A plain click therefore needs nothing more.
    if (!Ui().CtrlHeld()) return;
    // With Ctrl held, the check is flipped back and its toggled signal restores the filter. For
    // example, if the filter is off, a Ctrl-click turns it on and then off again, leaving it off
    // while the dialog opens.
    actionFilter->setChecked(!actionFilter->isChecked());
    if (dialogs_.runFilterDialog) dialogs_.runFilterDialog();
}
