#pragma once

#include "app/CommandLineParameters.h"

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class FileListView;
class FtpSession;
class IconCache;
class LocalPane;
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolBar;
class QTreeView;
class RemotePane;
class SyncBrowsing;
class TformQuick;
class TransferService;

// The program's one long-lived window: layout, commands, menus and dialogs. It
// owns the FTP session and both panes and wires them together; this header
// keeps one section per concern, each naming where it is defined.
class TFormFTP : public QMainWindow {
    Q_OBJECT

public:
    explicit TFormFTP(QWidget* parent = nullptr);
    ~TFormFTP() override;

    // ---- The session and the panes it composes ----
    FtpSession& Session() { return *session_; }
    RemotePane& Remote() { return *remote_; }
    LocalPane& Local() { return *local_; }
    SyncBrowsing& SyncBrowse() { return *syncBrowse_; }

    // ---- Transfers, copies of remote files and editing: src/ui/TransferWiring.cpp ----
    TransferService& Transfers() { return *transfers_; }

    // ---- Window frame, layout, position and close: src/ui/TFormFTP.cpp, src/ui/MainWindowLayout.cpp ----
    void ApplySettings();
    // Text of status-bar panel 0 (free text) or 1 (connection status).
    void SetStatusText(int panel, const std::string& text);
    std::string StatusText(int panel) const;
    // The session ends the program (a termination signal): no questions, but what closing the
    // window keeps is kept: the open connection's column widths, then the window's layout.
    void EndWithoutQuestions();

    // ---- Commands and their states: src/ui/MainCommands.cpp, src/ui/CommandHandlers.cpp ----
    void UpdateRemoteCommands();
    // The command table for the connection state; a change of the session's state applies it.
    void SetConnectionCommands(bool connected);
    bool IsConnected() const;
    // Remote list background for the connection state and "Compression".
    void UpdateRemoteListColour();

    void OnConnectCommand();
    void OnToSite(int position);
    void OnSettingsCommand();
    void OnLicense();
    void OnAbout();
    void OnHelpContents();
    void OnGetVersion();
    void OnFilterCommand();
    void OpenMakerPage(const std::string& path);
    void ShowServerLog();
    void ShowServerFolders();
    void TogglePane();
    void HidePane();
    void RebuildToSiteMenu();

    // ---- Download and upload commands: src/ui/TransferCommands.cpp ----
    // The remote selection into the local pane's folder.
    void OnDownload();
    // The local selection into the current remote folder.
    void OnUpload();

    // ---- Start-up connection and second instance: src/ui/Startup.cpp ----
    // First tick of mStartupTimer: opens the connection named by "/C" or the "Startup" setting.
    void OnStartupTimer();
    // Starts another instance of the program that opens the named connection.
    void ConnectInNewSession(const std::string& connectionName);
    // The program's command line, which "/C" is read from.
    void SetCommandLine(const CCommandLineParameters& parameters) { commandLine_ = parameters; }

    // ---- Settings and system dumps to the debug log: src/ui/LogDumps.cpp ----
    void LogSettings();
    void LogSystemInfo();

    // The dialogs the connect and settings commands open; the windows that
    // provide them install these. Each returns what the user chose.
    struct ConnectionListChoice {
        enum class Kind { None, Connect, Edit } kind = Kind::None;
        std::string name;
    };
    struct DialogHooks {
        std::function<std::optional<std::string>()> runConnectionWizard;  // the new definition's name
        std::function<ConnectionListChoice(QPoint where, int fontSize)> chooseConnection;
        std::function<void()> runQuickConnect;
        std::function<void()> runFilterDialog;
        // Shows the settings dialog with the given definition selected (empty: the first);
        // returns the definition its "&Connect" button chose, if any.
        std::function<std::optional<std::string>(const std::string& selectDefinition)> runSettingsDialog;
    };
    // Replaces the dialogs given (tests answer them this way); the others stay.
    void SetDialogHooks(const DialogHooks& hooks);

    // ---- Quick connect and the connection dialogs: src/ui/ConnectDialogs.cpp ----
    // Fills the current definition from the quick-connect dialog and connects.
    void OnQuickConnect();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // ---- Window frame internals ----
    // Wires the session's signals to the window and the panes: src/ui/SessionWiring.cpp.
    void WireSession();
    void OnConnectionStateChanged(bool connected);
    // The window's commands that follow the local pane's selection: Upload and Edit.
    void UpdateLocalCommands();
    // actionSyncBrowse shows whether synchronised browsing is available and on.
    void ShowSyncBrowsing();
    void OpenDefinition(const std::string& name, bool onlyWithServer);
    // Keeps the remote list's column widths in the definition in use and in its stored keys.
    void SaveRemoteColumnWidths();
    // Creates the quick-connect dialog and installs the dialogs the connect and settings commands open.
    void InstallConnectDialogs();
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
    // While a transfer runs the remote refresh and the lists' pop-up menus are out of reach.
    void WireTransfers();
    void SetTransferLock(bool locked);
    // Shortcuts, hints, the "Transfer" menu and the handlers of Download and Upload.
    void SetUpTransferCommands();
    // Open and Edit on both lists.
    void SetUpEditCommands();
    // The keyboard table, the Local and Remote menus, theme icons and the empty-pane hint:
    // src/ui/DesktopCommands.cpp.
    void SetUpDesktopCommands();
    // The window's minimum size: what the panes, their footers and the command bar need.
    void KeepWhatThePanesNeed();

    // Makes the filter dialog over the transfer service's filter; the "Filter" toggle shows and
    // switches whether transfers ask it: src/ui/FilterWiring.cpp.
    void InstallTransferFilter();
    // The "Compression" toggle shows and switches the service's compression: src/ui/CompressionWiring.cpp.
    void WireCompression();

    // ---- Widgets, commands and dialogs of the window itself ----
    QToolBar* tbCommands = nullptr;
    QMenu* mnuFile = nullptr;
    QMenu* mnuConnect = nullptr;
    QMenu* mnuToSite = nullptr;
    QMenu* mnuView = nullptr;
    QMenu* mnuHelp = nullptr;
    QSplitter* SplitterMain = nullptr;
    QLabel* lblRemoteHeader = nullptr;
    QTabWidget* nbRemote = nullptr;
    QWidget* pageLog = nullptr;
    QWidget* pageTree = nullptr;
    QPlainTextEdit* memoLog = nullptr;
    QPushButton* btnClearLog = nullptr;
    QPushButton* btnSaveLog = nullptr;
    QTimer* mStartupTimer = nullptr;  // start-up connection, src/ui/Startup.cpp
    QAction* actionConnect = nullptr;
    QAction* actionQuickConnect = nullptr;
    QAction* actionDisconnect = nullptr;
    QAction* actionSettings = nullptr;
    QAction* actionFileExit = nullptr;
    QAction* actionEditLocal = nullptr;
    QAction* actionDownload = nullptr;
    QAction* actionUpload = nullptr;
    QAction* actionCompress = nullptr;
    QAction* actionSitePassword = nullptr;
    QAction* actionViewLog = nullptr;
    QAction* actionViewFolders = nullptr;
    QAction* actionTogglePane = nullptr;
    QAction* actionHidePane = nullptr;
    QAction* actionViewSite = nullptr;
    QAction* actionFilter = nullptr;
    QAction* actionFilterForm = nullptr;
    QAction* actionHelpContents = nullptr;
    QAction* actionHome = nullptr;
    QAction* actionFAQ = nullptr;
    QAction* actionLicense = nullptr;
    QAction* actionGetVersion = nullptr;
    QAction* actionAbout = nullptr;
    QAction* actionConnectMenu = nullptr;  // the "Connect" item of the File menu
    QAction* actionGoToFolder = nullptr;  // the cursor into the current-folder box of the side in use
    CCommandLineParameters commandLine_{"-/"};
    DialogHooks dialogs_;
    TformQuick* formQuick = nullptr;  // one for the whole run: it keeps what was typed

    FtpSession* session_ = nullptr;
    std::unique_ptr<IconCache> iconCache_;
    RemotePane* remote_ = nullptr;
    LocalPane* local_ = nullptr;
    SyncBrowsing* syncBrowse_ = nullptr;
    QAction* actionSyncBrowse = nullptr;
    TransferService* transfers_ = nullptr;
    bool shownOnce_ = false;
    bool inFirstShow_ = false;
    QTimer* closeWhenIdle_ = nullptr;  // a close asked for while an operation ran
    QLabel* statusPanels_[2] = {nullptr, nullptr};
};
