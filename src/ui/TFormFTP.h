#pragma once

#include "app/CommandLineParameters.h"
#include "config/ConnectionDetails.h"
#include "ftp/FtpClient.h"
#include "model/DataItem.h"
#include "model/LinkList.h"

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CDataItemListModel;
class FileListView;
class FolderHistory;
class FtpTreeView;
class IconCache;
class QAction;
class QComboBox;
class QFileSystemModel;
class QFileSystemWatcher;
class QKeyEvent;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStandardItem;
class QTabWidget;
class QTemporaryDir;
class QTimer;
class QToolBar;
class QTreeView;

// The program's one long-lived window. It owns the session state; its
// operations are defined in the folder of the subsystem they belong to, and
// this header keeps one section per concern, each naming where it is defined.
class TFormFTP : public QMainWindow {
    Q_OBJECT

public:
    explicit TFormFTP(QWidget* parent = nullptr);
    ~TFormFTP() override;

    // ---- The current connection definition: src/config/ConnectionDetails.cpp ----
    ConnectionDetails connectionDetails;

    // ---- Window frame, layout, position and close: src/ui/TFormFTP.cpp, src/ui/MainWindowLayout.cpp ----
    void ApplySettings();
    // Text of status-bar panel 0 (free text) or 1 (connection status).
    void SetStatusText(int panel, const std::string& text);
    std::string StatusText(int panel) const;

    QToolBar* tbCommands = nullptr;
    QMenu* mnuFile = nullptr;
    QMenu* mnuConnect = nullptr;
    QMenu* mnuToSite = nullptr;
    QMenu* mnuView = nullptr;
    QMenu* mnuHelp = nullptr;
    QSplitter* SplitterMain = nullptr;
    QSplitter* SplitterLeft = nullptr;
    QSplitter* SplitterRight = nullptr;
    QTreeView* tvShell = nullptr;
    QToolBar* tbLocal = nullptr;
    FileListView* lvLocal = nullptr;
    QLabel* lblLocalFiles = nullptr;
    QLabel* lblLocalBytes = nullptr;
    QLabel* lblRemoteHeader = nullptr;
    QLabel* lblCurrentFolder = nullptr;
    QComboBox* lbCurrentFolder = nullptr;
    QLabel* lblPleaseWait = nullptr;
    QTabWidget* nbRemote = nullptr;
    QWidget* pageLog = nullptr;
    QWidget* pageTree = nullptr;
    QPlainTextEdit* memoLog = nullptr;
    QPushButton* btnClearLog = nullptr;
    QPushButton* btnSaveLog = nullptr;
    QTreeView* tvRemote = nullptr;
    FileListView* lvRemote = nullptr;
    QLabel* lblFiles = nullptr;
    QLabel* lblBytes = nullptr;
    QLabel* lblTotalSize = nullptr;
    QPushButton* btnTotalSize = nullptr;
    QPushButton* btnAbort = nullptr;

    // Sort state of both lists; a negative column never reaches the store.
    int localSortColumn = 1;
    bool localSortDescending = false;
    int remoteSortColumn = 1;
    bool remoteSortDescending = false;

    // Local copies of remote documents, deleted when the window goes away.
    std::vector<std::string> temporaryFiles;
    std::string temporaryFolder;

    // ---- Timers: src/ui/TFormFTP.cpp creates them; each names where its work is done ----
    QTimer* mStartupTimer = nullptr;     // start-up connection, src/app/Startup.cpp
    QTimer* oTimerAliveCheck = nullptr;  // alive check, src/ftp/Connect.cpp
    QTimer* oLeftSizeTimer = nullptr;    // local footer and commands
    QTimer* oRightSizeTimer = nullptr;   // remote footer and commands
    QTimer* oRefreshTimer = nullptr;     // local refresh, src/local/
    QTimer* AbortTimer = nullptr;        // abort follow-up of a transfer

    // ---- Commands and their states: src/ui/MainCommands.cpp, src/ui/CommandHandlers.cpp ----
    void UpdateRemoteCommands();
    void UpdateLocalCommands();
    // The command table for the connection state; ShowConnectionState applies it.
    void SetConnectionCommands(bool connected);
    bool IsConnected() const { return connected_; }
    // Remote list background for the connection state and "Compression".
    void UpdateRemoteListColour();

    void OnConnectCommand();
    void OnToSite(int position);
    void OnSettingsCommand();
    void OnRemoteStartup();
    void OnLicense();
    void OnAbout();
    void OnHelpContents();
    void OnFilterCommand();
    void OpenMakerPage(const std::string& path);
    void ShowServerLog();
    void ShowServerFolders();
    void TogglePane();
    void HidePane();
    void RebuildToSiteMenu();

    QAction* actionConnect = nullptr;
    QAction* actionQuickConnect = nullptr;
    QAction* actionDisconnect = nullptr;
    QAction* actionSettings = nullptr;
    QAction* actionFileExit = nullptr;
    QAction* actionEditLocal = nullptr;
    QAction* actionEditRemote = nullptr;
    QAction* actionShellMenu = nullptr;
    QAction* actionRefreshLocal = nullptr;
    QAction* actionNavigateUpLocal = nullptr;
    QAction* actionDeleteLocal = nullptr;
    QAction* actionRenameLocal = nullptr;
    QAction* actionNewFolderLocal = nullptr;
    QAction* actionOpen = nullptr;
    QAction* actionProperties = nullptr;
    QAction* actionViewListLocal = nullptr;
    QAction* actionViewReportLocal = nullptr;
    QAction* actionSyncBrowse = nullptr;
    QAction* actionRefreshRemote = nullptr;
    QAction* actionNavigateUpRemote = nullptr;
    QAction* actionRenameRemote = nullptr;
    QAction* actionDeleteRemote = nullptr;
    QAction* actionNewFolderRemote = nullptr;
    QAction* actionOpenRemote = nullptr;
    QAction* actionViewListRemote = nullptr;
    QAction* actionViewReportRemote = nullptr;
    QAction* actionRemoteStartup = nullptr;
    QAction* actionDownload = nullptr;
    QAction* actionUpload = nullptr;
    QAction* actionCompress = nullptr;
    QAction* actionSiteChmod = nullptr;
    QAction* actionSitePassword = nullptr;
    QAction* actionViewLog = nullptr;
    QAction* actionViewFolders = nullptr;
    QAction* actionTogglePane = nullptr;
    QAction* actionHidePane = nullptr;
    QAction* actionViewSite = nullptr;
    QAction* actionRemoteSize = nullptr;
    QAction* actionFilter = nullptr;
    QAction* actionFilterForm = nullptr;
    QAction* actionHelpContents = nullptr;
    QAction* actionHome = nullptr;
    QAction* actionFAQ = nullptr;
    QAction* actionLicense = nullptr;
    QAction* actionGetVersion = nullptr;
    QAction* actionAbout = nullptr;
    QAction* actionConnectMenu = nullptr;  // the "Connect" item of the File menu

    // ---- Start-up connection and second instance: src/app/Startup.cpp ----
    // First tick of mStartupTimer: opens the connection named by "/C" or the "Startup" setting.
    void OnStartupTimer();
    // Starts another instance of the program that opens the named connection.
    void ConnectInNewSession(const std::string& connectionName);

    CCommandLineParameters commandLine{"-/"};

    // ---- Settings and system dumps to the debug log: src/app/LogDumps.cpp ----
    void LogSettings();
    void LogSystemInfo();

    // The dialogs the connect and settings commands open; the windows that
    // provide them install these. Each returns what the user chose.
    struct ConnectionListChoice {
        enum class Kind { None, Connect, Edit } kind = Kind::None;
        std::string name;
    };
    std::function<std::optional<std::string>()> runConnectionWizard;  // the new definition's name
    std::function<ConnectionListChoice(QPoint where, int fontSize)> chooseConnection;
    std::function<void()> runQuickConnect;
    std::function<void()> runFilterDialog;
    // Shows the settings dialog with the given definition selected (empty: the first);
    // returns the definition its "&Connect" button chose, if any.
    std::function<std::optional<std::string>(const std::string& selectDefinition)> runSettingsDialog;

    // ---- Busy mark: src/ui/BusyMark.cpp ----
    void BeginBusy(bool abortable = false);
    void EndBusy();
    // The busy mark, or the remote list being rebuilt, or a transfer running.
    bool IsBusy() const;
    bool NetworkWaitMode() const { return networkWaitMode_; }
    void SetNetworkWaitMode(bool on);

    bool remoteListChanging = false;  // set while the remote list empties or rebuilds
    bool transferActive = false;      // set while a transfer operation runs

    // ---- Sorting of both lists: src/model/SortList.cpp ----
    enum class ListSide { Remote, Local };
    // column: 1 name, 2 size, 3 type, 4 date (a header click), -1 re-sort, 0 nothing.
    void SortList(ListSide side, int column);

    // ---- Remote list: src/model/RemoteListView.cpp, src/model/RemoteList.cpp ----
    void SetUpRemoteBrowsing();
    void ChangeRemoteFolder(const std::string& path, bool noFollow = false, bool report = true);
    void RefreshRemoteList(bool relist);
    void RebuildRemoteList();
    void BuildRemoteEntries(CDataItemList& entries, bool showStatus);
    void ClearRemoteList();
    void UpdateRemoteTotals();
    void lvRemoteColumnClick(int section);
    bool lvRemoteKeyDown(QKeyEvent* event);
    void lvRemoteDblClick(int row);
    void OnRefreshRemote();
    void OnNavigateUpRemote();
    CDataItemList remoteEntries;
    std::unique_ptr<IconCache> iconCache;
    CDataItemListModel* remoteListModel = nullptr;

    // ---- Remote folder tree and folder history: src/model/RemoteTreeHandlers.cpp ----
    void SetUpRemoteTree();
    void AddFolderHistory(const std::string& folder);
    void tvRemoteChange(QStandardItem* node);
    void OnTVRemotePopup(const QPoint& position);
    void OnChangeDirectoryClick();
    void mnuExpandAllClick();
    void mnuCollapseAllClick();
    void OnSelectCurrentDir();
    void lbCurrentFolderKeyPress();
    std::unique_ptr<FtpTreeView> remoteTree;
    std::unique_ptr<FolderHistory> folderHistory;
    QMenu* mnuTVRemote = nullptr;
    QAction* optionChangeDirectory = nullptr;
    QAction* optionDeleteFolder = nullptr;
    QAction* optionNewFolderHere = nullptr;
    QAction* mnuExpandAll = nullptr;
    QAction* mnuCollapseAll = nullptr;
    QStandardItem* remoteTreePopupNode = nullptr;

    // ---- Local pane: src/local/LocalPane.cpp, src/local/LocalOperations.cpp, src/local/LocalKeys.cpp ----
    void SetUpLocalPane();
    std::string LocalFolder() const { return currentLocalFolder; }
    // Moves the local pane to a folder, as choosing it in the folder tree does.
    void ChangeLocalFolder(const std::string& path);
    // Shows the current local folder in the folder tree without following the selection.
    void SelectShellFolder();
    void oFolderChange();
    void RefreshLocal(const std::string& folder);
    int _FillLocalList(const std::string& folder);
    std::unique_ptr<CDataItem> AddFileToList(const std::string& folder, const std::string& name, bool fetchIcon);
    std::uint32_t AttributesOf(const std::string& path) const;
    void OnShellNotify();
    void onRefreshTimer();
    // The end of a transfer runs the refresh that notifications asked for meanwhile.
    void RunPendingLocalRefresh();
    void UpdateLocalTotals();
    void lvLocalColumnClick(int section);
    void lvLocalDblClick();
    bool lvLocalKeyDown(QKeyEvent* event);
    bool tvShellKeyDown(QKeyEvent* event);
    // Deletes the folder the tree shows and moves to its parent.
    void OnDeleteShellFolder();
    void OnOpenShellItem();
    void OnDeleteLocal();
    void OnFileProperties();
    void OnRenameLocal();
    bool lvLocalEdited(int row, const std::string& caption);
    void OnNewFolderLocal();
    void OnShellMenu();
    void OnExplorer();
    void OnNavigateUpLocal();
    void OnRefreshLocal();
    void OnToggleHiddenFiles();
    std::vector<CDataItem*> SelectedLocalEntries() const;
    CDataItemList localEntries;
    CDataItemListModel* localListModel = nullptr;
    QFileSystemModel* shellModel = nullptr;
    QFileSystemWatcher* localWatcher = nullptr;
    QLabel* lblLocalRefreshing = nullptr;
    QAction* actionShowHidden = nullptr;
    QAction* actionExplorer = nullptr;
    std::string currentLocalFolder;
    std::string watchedFolder;
    bool localRefreshing = false;
    bool localRefreshPending = false;
    int shellModelChanging = 0;

    // ---- Synchronised browsing: src/local/SyncBrowseCommands.cpp ----
    void LocalFollowsRemote();
    void RemoteFollowsLocal();
    int localFollowCount = 0;
    int remoteFollowCount = 0;

    // ---- FTP session: wrappers src/ftp/FtpWrappers.cpp, connecting src/ftp/Connect.cpp,
    //      server log src/ftp/ServerLog.cpp ----
    FtpClient oFtp;
    TLinkList linkList;                   // which remote links are folders, per connection

    // Transfer operation state that the wrappers honour; the transfer operation sets it.
    bool abortRequested = false;
    bool abortSent = false;

    bool SetTransferMode(bool binary);
    void FTP_Error(const std::string& title, const std::string& message);
    void FTP_ABORT(int operationKind);
    void FTP_RecoverFromAbort();
    bool FTP_PUT(const std::string& localPath, const std::string& remoteName, std::int64_t startOffset, bool binary,
                 bool report);
    bool FTP_GET(const std::string& remoteName, const std::string& localPath, bool resume, bool binary,
                 bool overwrite, bool report);
    bool FTP_LIST(std::vector<std::string>* target, const std::string& path, bool report, bool details);
    bool FTP_Exists(const std::string& name, CDataItem* item);
    bool FTP_FileDateTime(const std::string& name, double& date);
    bool FTP_CWD(std::string& folder, bool report);
    bool FTP_CHDIR(const std::string& path, bool report);
    bool FTP_RMDIR(const std::string& path, bool report);
    bool FTP_DELETE(const std::string& path, bool report);
    bool FTP_MKDIR(const std::string& path, bool report);
    bool FTP_REN(const std::string& oldName, const std::string& newName, bool report);
    bool FTP_SITE(const std::string& command, bool report);
    bool FTP_SendCommand(const std::string& line, bool report);
    bool FTP_CanResume(bool report);
    std::int64_t FTP_SIZE(const std::string& path, bool report);
    bool FTP_TESTDIR(const std::string& folder, const std::string& name);

    void Connect();
    bool Login();
    void AfterLogin();
    void ShowConnectionState(bool connected);
    void ConnectionClosed();
    void OnDisconnect();
    bool CheckConnectionAlive(bool quiet);
    bool EnsureConnected();
    bool AskLoginDetails(const std::string& caption, std::string& user, std::string& password);
    // Header and status texts with "_NAME_" standing for the definition's name.
    void SetRemoteHeader(const std::string& text);
    void ShowServerMessages();
    void ShowCleanUpNotice(bool shown);
    bool LoggedIn() const { return loggedIn; }
    double LocalZoneOffset() const { return localZoneOffset; }
    // Set by everything that proves the connection alive (transfers too).
    void NoteActivity();

    void AddLogText(const std::string& text);
    void ClearServerLog();
    std::vector<std::string> ServerLogLines() const;
    void SaveServerLog();

signals:
    // Where the session hands over to the panes, in the order a connection goes through them.
    void sessionLoggedIn(bool firstConnection);    // list CurrentFolder; the first time apply column widths
    void sessionDisconnecting();                   // the user disconnects: keep the column widths
    void sessionClosed();                          // empty the remote list
    void serverDataReceived(const QString& data);  // for the site window while it is open

public:

private:
    void SetUpFtpSession();
    void OnFtpStatus(FtpStatus status, const std::string& text);
    void objLogReceived(const std::string& data);
    void objLogSent(const std::string& data);
    void objLogStatus(const std::string& text);
    std::string ConnectErrorMessage(const std::exception& error);
    std::string InternetCheckMessage();
    bool AskRetry(const std::string& caption, const std::string& errorMessage);
    // Asks while connected and below the number of attempts; otherwise reports. True: try again.
    bool RetryAfterConnectionTrouble(int& attempt, int attempts, const std::string& caption, const std::string& title,
                                     const std::exception& error, bool report);
    std::int64_t FTP_SIZE1(const std::string& path, bool report);
    std::int64_t FTP_SIZE2(const std::string& path);
    const ListingEntry* ListOneName(const std::string& name, bool matchCase);

    bool loggedIn = false;
    std::int64_t lastActivityMs = 0;
    bool aliveCheckRunning = false;
    double localZoneOffset = 0;
    std::vector<std::string> welcomeLines;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // ---- Window frame internals ----
    void ShowBusyState(bool abortable);
    void OpenDefinition(const std::string& name, bool onlyWithServer);
    void RunSettingsStep(const std::string& selectDefinition);
    bool KeepSortSetting() const;
    bool ReadOnlyConnection() const;
    bool IsTextFileName(const std::string& name) const;
    void BuildLayout();
    void CreateActions();
    void BuildMenusAndToolBars();
    void CreateTimers();
    void SetInitialCommandStates();
    void SetViewStyle(FileListView* list, QAction* listAction, QAction* detailsAction, bool details);
    void RestoreLayout();
    void SaveLayout();
    void RestoreSplitters();
    void SaveSplitters();
    void DeleteTemporaryFiles();

    std::unique_ptr<QTemporaryDir> temporaryDir_;
    bool shownOnce_ = false;
    bool connected_ = false;
    int busyCounter_ = 0;
    bool busy_ = false;
    bool cursorRemembered_ = false;
    bool networkWaitMode_ = false;
    QTimer* pleaseWaitBlink_ = nullptr;
    QLabel* statusPanels_[2] = {nullptr, nullptr};
};
