#include "facade/UiFacade.h"
#include "model/FileListView.h"
#include "ui/TFormFTP.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QTreeView>

#include <optional>

void TFormFTP::CreateActions() {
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
    make(actionEditRemote, "actionEditRemote", "Edit", "File");
    make(actionShellMenu, "actionShellMenu", "Shell menu", "File");
    make(actionRefreshLocal, "actionRefreshLocal", "Refresh", "Local", QStyle::SP_BrowserReload);
    make(actionNavigateUpLocal, "actionNavigateUpLocal", "Navigate Up", "Local", QStyle::SP_FileDialogToParent);
    make(actionDeleteLocal, "actionDeleteLocal", "Delete", "Local", QStyle::SP_TrashIcon);
    make(actionRenameLocal, "actionRenameLocal", "Rename", "Local", QStyle::SP_FileLinkIcon);
    make(actionNewFolderLocal, "actionNewFolderLocal", "New Folder", "Local", QStyle::SP_FileDialogNewFolder);
    make(actionOpen, "actionOpen", "Open", "Local");
    make(actionProperties, "actionProperties", "Properties", "Local");
    make(actionViewListLocal, "actionViewListLocal", "List", "Local");
    make(actionViewReportLocal, "actionViewReportLocal", "Details", "Local");
    make(actionSyncBrowse, "actionSyncBrowse", "Synchronised browsing", "Local", QStyle::SP_CommandLink);
    make(actionRefreshRemote, "actionRefreshRemote", "Refresh", "Remote", QStyle::SP_BrowserReload);
    make(actionNavigateUpRemote, "actionNavigateUpRemote", "Navigate Up", "Remote", QStyle::SP_FileDialogToParent);
    make(actionRenameRemote, "actionRenameRemote", "Rename", "Remote");
    make(actionDeleteRemote, "actionDeleteRemote", "Delete", "Remote", QStyle::SP_TrashIcon);
    make(actionNewFolderRemote, "actionNewFolderRemote", "New Folder", "Remote", QStyle::SP_FileDialogNewFolder);
    make(actionOpenRemote, "actionOpenRemote", "Open", "Remote");
    make(actionViewListRemote, "actionViewListRemote", "List", "Remote");
    make(actionViewReportRemote, "actionViewReportRemote", "Details", "Remote");
    make(actionRemoteStartup, "actionRemoteStartup", "Set startup folder", "Remote");
    make(actionDownload, "actionDownload", "Download", "Transfer", QStyle::SP_ArrowLeft);
    make(actionUpload, "actionUpload", "Upload", "Transfer", QStyle::SP_ArrowRight);
    make(actionCompress, "actionCompress", "Compression", "Transfer", QStyle::SP_DriveFDIcon);
    make(actionSiteChmod, "actionSiteChmod", "Change Attributes", "Site");
    make(actionSitePassword, "actionSitePassword", "Change Password", "Site");
    make(actionViewLog, "actionViewLog", "Server log", "View");
    make(actionViewFolders, "actionViewFolders", "Server folders", "View");
    make(actionTogglePane, "actionTogglePane", "Toggle pane", "View");
    make(actionHidePane, "actionHidePane", "Hide pane", "View");
    make(actionViewSite, "actionViewSite", "Site Window", "View");
    make(actionRemoteSize, "actionRemoteSize", "Remote Size", "Tools");
    make(actionFilter, "actionFilter", "Filter", "Filter", QStyle::SP_FileDialogContentsView);
    make(actionFilterForm, "actionFilterForm", "Filter", "Filter Form");
    make(actionHelpContents, "actionHelpContents", "&Help", "Help", QStyle::SP_DialogHelpButton);
    make(actionHome, "actionHome", "Home Page", "Help");
    make(actionFAQ, "actionFAQ", "FAQ Online", "Help");
    make(actionLicense, "actionLicense", "License", "Help");
    make(actionGetVersion, "actionGetVersion", "Check for newer version", "Help");
    make(actionAbout, "actionAbout", "About", "Help");
    make(actionShowHidden, "actionShowHidden", "Show hidden files", "View");
    make(actionExplorer, "actionExplorer", "Open containing folder", "Local");

    actionCompress->setCheckable(true);
    actionFilter->setCheckable(true);
    actionSyncBrowse->setCheckable(true);
    actionShowHidden->setCheckable(true);
    actionQuickConnect->setToolTip("Connect to a remote site without a connection definition");
    actionRemoteSize->setToolTip("Calculate the size of the selected items");
    actionSiteChmod->setToolTip("Change the attributes of files on the server");
    actionSitePassword->setToolTip("Change your site password");
    actionViewSite->setToolTip("Open the Site Window");
    actionSyncBrowse->setToolTip(
        "Synchronised browsing (requires intial Local and Remote folders in connection settings)");

    connect(actionConnect, &QAction::triggered, this, &TFormFTP::OnConnectCommand);
    connect(actionSettings, &QAction::triggered, this, &TFormFTP::OnSettingsCommand);
    connect(actionFileExit, &QAction::triggered, this, &QWidget::close);
    connect(actionRemoteStartup, &QAction::triggered, this, &TFormFTP::OnRemoteStartup);
    connect(actionCompress, &QAction::toggled, this, &TFormFTP::UpdateRemoteListColour);
    connect(actionHome, &QAction::triggered, this, [this] { OpenMakerPage("/products/Parvane/Parvane.htm"); });
    connect(actionFAQ, &QAction::triggered, this, [this] { OpenMakerPage("/products/Parvane/FAQ.htm"); });
    connect(actionLicense, &QAction::triggered, this, &TFormFTP::OnLicense);
    connect(actionAbout, &QAction::triggered, this, &TFormFTP::OnAbout);
    connect(actionGetVersion, &QAction::triggered, this, &TFormFTP::OnGetVersion);
    connect(actionHelpContents, &QAction::triggered, this, &TFormFTP::OnHelpContents);
    connect(actionFilter, &QAction::triggered, this, &TFormFTP::OnFilterCommand);
    connect(actionFilterForm, &QAction::triggered, this, [this] {
        if (runFilterDialog) runFilterDialog();
    });
    connect(actionQuickConnect, &QAction::triggered, this, [this] {
        if (runQuickConnect) runQuickConnect();
    });
    connect(actionViewLog, &QAction::triggered, this, &TFormFTP::ShowServerLog);
    connect(actionViewFolders, &QAction::triggered, this, &TFormFTP::ShowServerFolders);
    connect(actionTogglePane, &QAction::triggered, this, &TFormFTP::TogglePane);
    connect(actionHidePane, &QAction::triggered, this, &TFormFTP::HidePane);
    connect(actionViewListLocal, &QAction::triggered, this,
            [this] { SetViewStyle(lvLocal, actionViewListLocal, actionViewReportLocal, false); });
    connect(actionViewReportLocal, &QAction::triggered, this,
            [this] { SetViewStyle(lvLocal, actionViewListLocal, actionViewReportLocal, true); });
    connect(actionViewListRemote, &QAction::triggered, this,
            [this] { SetViewStyle(lvRemote, actionViewListRemote, actionViewReportRemote, false); });
    connect(actionViewReportRemote, &QAction::triggered, this,
            [this] { SetViewStyle(lvRemote, actionViewListRemote, actionViewReportRemote, true); });
}

void TFormFTP::BuildMenusAndToolBars() {
    mnuFile = menuBar()->addMenu("&File");
    mnuConnect = mnuFile->addMenu(style()->standardIcon(QStyle::SP_DriveNetIcon), "&Connect");
    actionConnectMenu = mnuConnect->menuAction();
    actionConnectMenu->setObjectName("actionConnectMenu");
    mnuConnect->addAction(actionConnect);
    mnuConnect->addAction(actionQuickConnect);
    mnuToSite = mnuConnect->addMenu("To site");
    mnuToSite->setObjectName("mnuToSite");
    mnuToSite->setToolTipsVisible(true);
    connect(mnuConnect, &QMenu::aboutToShow, this, &TFormFTP::RebuildToSiteMenu);
    mnuFile->addAction(actionDisconnect);
    mnuFile->addSeparator();
    mnuFile->addAction(actionSettings);
    mnuFile->addSeparator();
    mnuFile->addAction(actionFileExit);

    mnuView = menuBar()->addMenu("&View");
    mnuView->addAction(actionViewLog);
    mnuView->addAction(actionViewFolders);
    mnuView->addAction(actionTogglePane);
    mnuView->addAction(actionHidePane);
    mnuView->addSeparator();
    mnuView->addAction(actionViewSite);
    mnuView->addAction(actionShowHidden);

    QMenu* mnuSite = menuBar()->addMenu("&Site");
    mnuSite->addAction(actionSiteChmod);
    mnuSite->addAction(actionSitePassword);
    mnuSite->addAction(actionViewSite);

    mnuHelp = menuBar()->addMenu("&Help");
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
    tbCommands->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbCommands->addAction(actionConnect);
    tbCommands->addAction(actionDisconnect);
    tbCommands->addSeparator();
    tbCommands->addAction(actionSettings);
    tbCommands->addAction(actionFilter);
    tbCommands->addAction(actionCompress);
    tbCommands->addAction(actionSyncBrowse);

    tbLocal->addAction(actionNavigateUpLocal);
    tbLocal->addAction(actionRefreshLocal);
    tbLocal->addAction(actionSyncBrowse);
    tbLocal->addSeparator();
    tbLocal->addAction(actionRenameLocal);
    tbLocal->addAction(actionDeleteLocal);
    tbLocal->addAction(actionNewFolderLocal);
    tbLocal->addSeparator();
    tbLocal->addAction(actionUpload);

    // The list pop-up menus offer each pane's commands.
    const auto popup = [](FileListView* list, std::initializer_list<QAction*> actions) {
        for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(list->DetailsView()),
                                        static_cast<QAbstractItemView*>(list->ListView())}) {
            view->setContextMenuPolicy(Qt::ActionsContextMenu);
            for (QAction* action : actions) view->addAction(action);
        }
    };
    // "Explorer" opens the current folder in the desktop's file manager.
    auto* explorer = new QAction("Explorer", this);
    explorer->setObjectName("mnuExplorer");
    connect(explorer, &QAction::triggered, actionExplorer, &QAction::trigger);
    popup(lvLocal, {actionOpen, actionEditLocal, actionUpload, actionShellMenu, explorer, actionRenameLocal,
                    actionDeleteLocal, actionNewFolderLocal, actionRefreshLocal, actionNavigateUpLocal,
                    actionViewListLocal, actionViewReportLocal, actionProperties});
    popup(lvRemote, {actionOpenRemote, actionEditRemote, actionDownload, actionRenameRemote, actionDeleteRemote,
                     actionNewFolderRemote, actionRefreshRemote, actionNavigateUpRemote, actionSiteChmod,
                     actionRemoteSize, actionRemoteStartup, actionViewListRemote, actionViewReportRemote});
    connect(btnTotalSize, &QPushButton::clicked, actionRemoteSize, &QAction::trigger);
}

// A click toggles the filter; with Ctrl held it opens the filter dialog instead.
void TFormFTP::OnFilterCommand() {
    if (!Ui().CtrlHeld()) return;
    actionFilter->setChecked(!actionFilter->isChecked());
    if (runFilterDialog) runFilterDialog();
}
