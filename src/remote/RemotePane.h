#pragma once

#include "model/DataItem.h"

#include "ftp/ListingParser.h"

#include <QWidget>

#include <map>
#include <memory>
#include <string>

class CDataItemList;
class CDataItemListModel;
class FileListView;
class FolderHistory;
class FtpSession;
class FtpTreeView;
class IconCache;
class QAction;
class QComboBox;
class QKeyEvent;
class QLabel;
class QMenu;
class QPoint;
class QPushButton;
class QSplitter;
class QStandardItem;
class QTimer;
class QTreeView;
class RemoteProgress;

// The right side of the window: the server's folder as a list, the folder
// tree that grows with every folder listed, the history of folders visited,
// and the commands that act on them.
class RemotePane : public QWidget {
    Q_OBJECT

public:
    // The pane's commands, one action each.
    enum class Command {
        Refresh,
        NavigateUp,
        Rename,
        Delete,
        NewFolder,
        Open,
        Edit,
        ChangeAttributes,
        Size,
        StartupFolder,
        ViewList,
        ViewDetails,
    };

    RemotePane(FtpSession& session, IconCache& icons, QWidget* parent = nullptr);
    ~RemotePane() override;

    // ---- Widgets and commands: RemoteLayout.cpp ----
    FileListView& List() { return *list_; }
    // The folder tree; the window places it on a page of its own.
    QTreeView& FolderTree() { return *treeView_; }
    QComboBox& FolderBox() { return *folderBox_; }
    // The split between the folder tree (or the page that takes its place) and the list.
    QSplitter& Splitter() { return *splitter_; }
    // Puts page above the list in the tree's place; the window moves the tree onto a page first.
    void SetUpperPane(QWidget* page);
    // Shown while an abortable operation runs.
    QPushButton& AbortButton() { return *abortButton_; }
    QAction* Action(Command command) const;
    // Puts a command of the window into the list's pop-up menu, before one of the pane's.
    void InsertListCommand(QAction* action, Command before);
    void SetViewStyle(bool details);

    // ---- Command states: RemoteCommandStates.cpp ----
    // For the selection and the busy mark; canOpen, canEdit: whether the selection may be opened or edited.
    void UpdateCommands(bool canOpen, bool canEdit);
    void SetConnectionCommands(bool connected);
    // Something other than the parent entry is selected.
    bool HasTransferableSelection() const;

    // ---- Browsing: RemoteList.cpp ----
    void ChangeRemoteFolder(const std::string& path, bool noFollow = false, bool report = true);
    void RefreshRemoteList(bool relist);
    void ClearRemoteList();
    void OnRefreshRemote();
    void OnNavigateUpRemote();
    // A double click or Enter: a folder entry is entered here, a file is handed on (fileActivated).
    void lvRemoteDblClick(int row);
    // A folder, a link to one or the parent entry: a link by its target, anything else by its name.
    void EnterFolderEntry(const CDataItem& entry);

    // ---- The list: RemotePane.cpp ----
    const CDataItemList& Entries() const { return entries_; }
    void UpdateRemoteTotals();
    void lvRemoteColumnClick(int section);
    // column: 1 name, 2 size, 3 type, 4 date (a header click), -1 re-sort, 0 nothing.
    void SortList(int column);
    int SortColumn() const { return sortColumn_; }
    bool SortDescending() const { return sortDescending_; }
    void SetSort(int column, bool descending);

    // ---- Delete, rename, move and new folder: RemoteCommands.cpp ----
    // Where deletes and attribute changes report; the busy mark alone until the window installs one.
    void SetProgress(std::unique_ptr<RemoteProgress> progress);
    void OnRemoteDeleteFiles();
    // The tree pop-up's commands act on the node the menu was opened on.
    void OnDeleteFolderClick(QStandardItem* node);
    void OnNewRemoteFolderHere(QStandardItem* node);
    void OnRenameRemote();
    void OnNewFolderRemote();
    // Creates a folder inside parentPath (empty: the current folder); returns its name, empty when none was made.
    std::string NewRemoteFolder(const std::string& parentPath, bool refresh);
    // Moves entries of the current folder (as CollectSelection gives them) into target: a folder's
    // name here, "..", or a path.
    void MoveRemoteItems(const std::string& target, const CDataItemList& selection);
    // The selected entries in list order; a link's Path is its own path there, not its target.
    void CollectSelection(CDataItemList& selection) const;
    // The one selected entry as listed (a link's Path is its target); none unless exactly one row is.
    const CDataItem* SelectedEntry() const;
    // The folder the listed entries are in: a link's relative target starts from here.
    const std::string& ListedFolder() const { return listedFolder_; }

    // ---- Sizes: RemoteSize.cpp ----
    void OnRemoteSize();
    // The size button's Abort.
    void btnAbortClick();

    // ---- Site commands on the selection: RemoteSite.cpp ----
    void OnSiteChangeAttributes();
    // Sends format, its "%s" replaced by each selected entry's name, as a SITE command.
    void ApplySiteCommand(const std::string& format, bool toFiles, bool toFolders);

    // ---- The connection's startup folder: RemoteStartup.cpp ----
    // Keeps the current folder as the folder the connection starts in, once the user agrees.
    void OnRemoteStartup();

    // ---- Folder tree and history: RemoteTree.cpp ----
    FtpTreeView& Tree() { return *tree_; }
    FolderHistory& History() { return *history_; }
    void AddFolderHistory(const std::string& folder);
    void OnSelectCurrentDir();
    void lbCurrentFolderKeyPress();

signals:
    // The pane entered a folder; follow: synchronised browsing may move the local side along.
    void folderEntered(bool follow);
    // The selection settled (shortly after the last change): commands may change.
    void selectionSettled();
    // A file of the list was double-clicked (or Enter pressed on it).
    void fileActivated();

private:
    void BuildLayout();
    void CreateActions();
    void BuildListMenu();
    // The busy mark went up or down.
    void ShowBusyState(bool busy, bool abortable);
    void SetUpRemoteTree();
    void RebuildRemoteList();
    void BuildRemoteEntries(CDataItemList& entries, bool showStatus);
    bool lvRemoteKeyDown(QKeyEvent* event);
    void tvRemoteChange(QStandardItem* node);
    void OnTVRemotePopup(const QPoint& position);
    void OnChangeDirectoryClick();
    void OnSessionClosed();
    void SetStatusText(int panel, const std::string& text);
    bool IsBusy() const;
    // Set while the list empties or rebuilds: its rows must not be read meanwhile.
    void SetListChanging(bool changing);

    FtpSession& session_;
    IconCache& icons_;
    FileListView* list_ = nullptr;
    QTreeView* treeView_ = nullptr;
    QComboBox* folderBox_ = nullptr;
    QLabel* folderLabel_ = nullptr;
    QLabel* pleaseWait_ = nullptr;
    QTimer* pleaseWaitBlink_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QLabel* files_ = nullptr;
    QLabel* bytes_ = nullptr;
    QLabel* totalSize_ = nullptr;
    QPushButton* totalSizeButton_ = nullptr;
    QPushButton* abortButton_ = nullptr;
    std::map<Command, QAction*> actions_;
    CDataItemList entries_;
    std::string listedFolder_;  // the folder entries_ was listed from
    ListingEntries listing_;    // the last listing of the current folder
    CDataItemListModel* model_ = nullptr;
    std::unique_ptr<FtpTreeView> tree_;
    std::unique_ptr<FolderHistory> history_;
    std::unique_ptr<RemoteProgress> progress_;
    QTimer* selectionTimer_ = nullptr;
    QMenu* treeMenu_ = nullptr;
    QAction* optionChangeDirectory_ = nullptr;
    QAction* optionDeleteFolder_ = nullptr;
    QAction* optionNewFolderHere_ = nullptr;
    QStandardItem* treePopupNode_ = nullptr;
    bool listChanging_ = false;
    bool sessionClosedPending_ = false;
    int sortColumn_ = 1;
    bool sortDescending_ = false;
};
