#pragma once

#include "model/DataItem.h"

#include <QObject>
#include <QPoint>

#include <functional>
#include <string>
#include <vector>

class FileListView;
class QAbstractItemView;
class QDrag;
class QDropEvent;
class QMimeData;
class QMouseEvent;
class TFormFTP;

// Dragging between the panes, onto both folder trees, and to and from other programs.
//
// Own drags offer local files as a uri-list and remote entries under a private type only, so no
// other program takes a remote path for a local one. A drop of an own drag acts once the drag
// has ended; a drop from another program onto the remote side uploads once the drop has returned
// to that program. Hovering the remote tree only marks nodes: the server's folder never changes.
class DragDrop : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kRemoteEntriesType = "application/x-parvane-remote-entries";
    // How far the pointer moves, in x or in y, before a press becomes a drag.
    static constexpr int kDragThreshold = 10;

    explicit DragDrop(TFormFTP& window);

    // Runs a drag until it ends and returns its effect; tests play the user's part here.
    std::function<Qt::DropAction(QDrag&)> runDrag;

    // An upload dropped in from another program has not finished yet.
    bool DropRunning() const { return dropRunning_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where a drag comes from, as a drop target sees it.
    enum class Origin { Refused, LocalList, RemoteList, Outside };
    enum class Source { None, LocalList, RemoteList };

    // ---- Sources: DragDrop.cpp ----
    void ListMouseDown(QMouseEvent* event);
    bool ListMouseMove(FileListView* list, QAbstractItemView* view, QMouseEvent* event);
    void StartDrag(FileListView* list, QAbstractItemView* view);
    Origin OriginOf(const QMimeData* data) const;
    // The local files a drop from another program carries.
    static std::vector<std::string> DroppedPaths(const QMimeData* data);
    bool IsBusy() const;
    // Offers action at the pointer's place; IgnoreAction refuses the place. An entering drag
    // stays watched even when refused here, since another place of the target may take it.
    static void Answer(QDropEvent* event, Qt::DropAction action);
    // Connected, idle, writable and no upload of an earlier drop running.
    bool RemoteTakesDrops() const;
    // The name of a dragged folder that path is, or lies inside; empty when none.
    std::string DraggedFolderHolding(const std::string& path) const;

    // ---- The local list and the local folder tree: DragDropLocal.cpp ----
    bool LocalListEvent(QAbstractItemView* view, QEvent* event);
    bool LocalTreeEvent(QEvent* event);
    Qt::DropAction LocalListEffect(QAbstractItemView* view, QDropEvent* event);
    void LocalListDrop(QAbstractItemView* view, QDropEvent* event);
    // Remote entries dropped into a local folder: downloaded once the drag is over.
    void DownloadAfterDrag(const std::string& folder);
    // The dragged local entries into a local folder, once the drag is over.
    void MoveAfterDrag(const std::string& folder);
    // Files of another program, or of the local list, copied or moved into a local folder now.
    void CopyOrMoveHere(const std::vector<std::string>& paths, const std::string& folder, bool move);

    // ---- The remote list and the remote folder tree: DragDropRemote.cpp ----
    bool RemoteListEvent(QAbstractItemView* view, QEvent* event);
    bool RemoteTreeEvent(QEvent* event);
    Qt::DropAction RemoteListEffect(QAbstractItemView* view, QDropEvent* event);
    Qt::DropAction RemoteTreeEffect(QDropEvent* event);
    // Dragged remote entries may move into folder: neither their own folder nor one of themselves.
    bool MayMoveInto(const std::string& folder) const;
    // The folder of a remote list row, absolute; empty for a file row.
    std::string RemoteRowFolder(int row) const;
    // A drop on the remote folder (absolute path) the list or the tree gives.
    void DropOnRemote(Origin origin, const std::string& folder, QDropEvent* drop);
    // Files of another program into a remote folder, once the drop has returned and nothing else runs.
    void UploadDropped(const std::vector<std::string>& paths, const std::string& folder);

    TFormFTP& w_;
    QPoint pressPoint_;
    bool pressed_ = false;
    Source source_ = Source::None;
    // The entries being dragged.
    CDataItemList workingSelection_;
    // What a drop of an own drag does, run when the drag has ended.
    std::function<void()> afterDrag_;
    // The remote tree's node (its path) selected when a drag entered the tree.
    std::string chosenTreeNode_;
    bool dropRunning_ = false;
};
