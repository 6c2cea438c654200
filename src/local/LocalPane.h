#pragma once

#include "model/DataItem.h"

#include <QObject>

#include <cstdint>
#include <memory>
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
class QTimer;
class QTreeView;
class QWidget;

// The left side of the window: the local folder tree, the list of the current
// folder (kept up to date while it changes on disk), the local file commands
// and the local side of synchronised browsing.
class LocalPane : public QObject {
    Q_OBJECT

public:
    // The window's widgets and commands this pane drives.
    struct Widgets {
        QTreeView* tree = nullptr;
        FileListView* list = nullptr;
        QLabel* files = nullptr;
        QLabel* bytes = nullptr;
        QAction* refresh = nullptr;
        QAction* navigateUp = nullptr;
        QAction* open = nullptr;
        QAction* remove = nullptr;
        QAction* properties = nullptr;
        QAction* rename = nullptr;
        QAction* newFolder = nullptr;
        QAction* shellMenu = nullptr;
        QAction* showHidden = nullptr;
        QAction* explorer = nullptr;
        QAction* syncBrowse = nullptr;
    };

    LocalPane(FtpSession& session, IconCache& icons, const Widgets& widgets, QObject* parent = nullptr);
    ~LocalPane() override;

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

    // ---- Synchronised browsing, the local side: SyncBrowseCommands.cpp ----
    void LocalFollowsRemote();

signals:
    // Synchronised browsing: the remote side should follow to this folder (server form).
    void remoteFolderWanted(const QString& folder);
    // The selection settled (shortly after the last change): commands may change.
    void selectionSettled();
    // The pane now shows this folder.
    void localFolderChanged(const QString& folder);

private:
    void SelectShellFolder();
    void oFolderChange();
    int _FillLocalList(const std::string& folder);
    bool lvLocalKeyDown(QKeyEvent* event);
    bool tvShellKeyDown(QKeyEvent* event);
    void RemoteFollowsLocal();
    QWidget* OwnerWindow() const;

    FtpSession& session_;
    IconCache& icons_;
    Widgets w_;
    CDataItemList entries_;
    CDataItemListModel* model_ = nullptr;
    QFileSystemModel* shellModel_ = nullptr;
    QFileSystemWatcher* watcher_ = nullptr;
    FolderContentWatch* contentWatch_ = nullptr;  // writes into the shown files
    QTimer* selectionTimer_ = nullptr;
    QTimer* remoteFollowLater_ = nullptr;  // the remote side follows once the running operation is over
    QTimer* refreshTimer_ = nullptr;
    QLabel* refreshingLabel_ = nullptr;
    std::string currentFolder_;
    std::string watchedFolder_;
    bool refreshing_ = false;
    bool refreshPending_ = false;
    int shellModelChanging_ = 0;
    int localFollowCount_ = 0;
    int remoteFollowCount_ = 0;
    int sortColumn_ = 1;
    bool sortDescending_ = false;
};
