#pragma once

#include "model/DataItem.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CDataItemListModel;
class FileListView;
class FolderContentWatch;
class FtpSession;
class IconCache;
class QAction;
class QFileSystemModel;
class QFileSystemWatcher;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QSplitter;
class QTimer;
class QToolBar;
class QTreeView;

// The left side of the window: the local folder tree above the list of the
// current folder (kept up to date while it changes on disk), the folder box,
// the footer, and the commands that act on local files.
class LocalPane : public QWidget {
    Q_OBJECT

public:
    // The commands of this side.
    enum class Command {
        Refresh,
        NavigateUp,
        Delete,
        Rename,
        NewFolder,
        Open,
        Properties,
        ViewList,
        ViewDetails,
        ShellMenu,
        ShowHidden,
        Explorer,
    };

    LocalPane(FtpSession& session, IconCache& icons, QWidget* parent = nullptr);
    ~LocalPane() override;

    // ---- Widgets and commands: LocalLayout.cpp ----
    FileListView& List() { return *list_; }
    QTreeView& FolderTree() { return *tree_; }
    // The current folder, editable: Enter goes to the folder typed, Escape puts the shown one back.
    QLineEdit& FolderBox() { return *folderBox_; }
    // The tree above the list; the window keeps its sizes.
    QSplitter& Splitter() { return *splitter_; }
    QAction* Action(Command command) const;
    // Puts a command of the window into the list's pop-up menu, before one of the pane's.
    void InsertListCommand(QAction* action, Command before);
    // Puts a command of the window into the tool bar after one of the pane's, or, with none named,
    // into a group of its own at the end.
    void AddToolBarCommand(QAction* action, std::optional<Command> after = std::nullopt);
    // Enables the commands for the selection and the folder shown, then says so (commandsUpdated).
    void UpdateCommands();
    void SetViewStyle(bool details);
    bool ShowHidden() const { return showHidden_; }

    // ---- Folder and list: LocalPane.cpp ----
    std::string LocalFolder() const { return currentFolder_; }
    // The user may make a folder in the current folder.
    bool CanCreateFolderHere() const;
    // Moves the pane to a folder, as choosing it in the folder tree does.
    void ChangeLocalFolder(const std::string& path);
    void RefreshLocal(const std::string& folder);
    void OnShellNotify();
    void onRefreshTimer();
    // The end of a transfer runs the refresh that notifications asked for meanwhile.
    void RunPendingLocalRefresh();
    bool RefreshPending() const { return refreshPending_; }
    void UpdateLocalTotals();
    std::vector<CDataItem*> SelectedLocalEntries() const;
    const CDataItemList& Entries() const { return entries_; }
    CDataItemListModel& Model() { return *model_; }
    std::unique_ptr<CDataItem> AddFileToList(const std::string& folder, const std::string& name, bool fetchIcon);
    std::uint32_t AttributesOf(const std::string& path) const;
    void OnNavigateUpLocal();
    void OnRefreshLocal();
    // Shows or hides the hidden items ("." names) in the tree and the list, and remembers it.
    void OnToggleHiddenFiles();
    void lvLocalColumnClick(int section);
    // column: 1 name, 2 size, 3 type, 4 date (a header click), -1 re-sort, 0 nothing.
    void SortList(int column);
    int SortColumn() const { return sortColumn_; }
    bool SortDescending() const { return sortDescending_; }
    void SetSort(int column, bool descending);

    // ---- Local operations: LocalOperations.cpp ----
    void OnOpenShellItem();
    void lvLocalDblClick();
    void OnDeleteLocal();
    // Deletes the folder the tree shows and moves to its parent.
    void OnDeleteShellFolder();
    void OnFileProperties();
    void OnRenameLocal();
    bool lvLocalEdited(int row, const std::string& caption);
    void OnNewFolderLocal();
    void OnShellMenu();
    void OnExplorer();

signals:
    // The pane now shows another folder, listed.
    void folderEntered();
    // The commands were enabled for the selection and the folder shown.
    void commandsUpdated();

private:
    // ---- LocalLayout.cpp ----
    void BuildWidgets();
    void CreateActions();
    void BuildToolBarAndMenus();
    void WireFolderBox();

    void SelectShellFolder();
    void oFolderChange();
    int _FillLocalList(const std::string& folder);
    bool lvLocalKeyDown(QKeyEvent* event);
    bool tvShellKeyDown(QKeyEvent* event);

    FtpSession& session_;
    IconCache& icons_;
    QSplitter* splitter_ = nullptr;
    QTreeView* tree_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QLineEdit* folderBox_ = nullptr;
    FileListView* list_ = nullptr;
    QLabel* filesLabel_ = nullptr;
    QLabel* bytesLabel_ = nullptr;
    QLabel* refreshingLabel_ = nullptr;
    std::vector<QAction*> actions_;  // by Command
    CDataItemList entries_;
    CDataItemListModel* model_ = nullptr;
    QFileSystemModel* shellModel_ = nullptr;
    QFileSystemWatcher* watcher_ = nullptr;
    FolderContentWatch* contentWatch_ = nullptr;  // writes into the shown files
    QTimer* selectionTimer_ = nullptr;
    QTimer* refreshTimer_ = nullptr;
    std::string currentFolder_;
    std::string watchedFolder_;
    bool showHidden_ = false;
    bool refreshing_ = false;
    bool refreshPending_ = false;
    int shellModelChanging_ = 0;
    int sortColumn_ = 1;
    bool sortDescending_ = false;
};
