// Drops on the remote list and on the remote folder tree.
#include "ui/DragDrop.h"

#include "app/PathNesting.h"
#include "config/Config.h"
#include "facade/UiFacade.h"
#include "ftp/RemotePath.h"
#include "model/FileListView.h"
#include "model/FtpTreeView.h"
#include "remote/RemotePane.h"
#include "session/FtpSession.h"
#include "transfer/TransferService.h"
#include "ui/TFormFTP.h"

#include <QAbstractItemView>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QTimer>
#include <QTreeView>

namespace {

// How soon a dropped upload that found the program busy tries again.
constexpr int kBusyRetryMs = 100;

}  // namespace

// DragEnter gets CopyAction whenever the remote side takes drops, whatever lies under the pointer.
// Each DragMove then decides per spot through RemoteListEffect.
bool DragDrop::RemoteListEvent(QAbstractItemView* view, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (OriginOf(drag->mimeData()) == Origin::Refused)
            drag->ignore();
        else
            Answer(drag, RemoteTakesDrops() ? Qt::CopyAction : Qt::IgnoreAction);
        return true;
    }
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        Answer(drag, RemoteListEffect(view, drag));
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const Origin origin = OriginOf(drop->mimeData());
        const QModelIndex index = view->indexAt(drop->position().toPoint());
        // A file row gives an empty folder, so a drop on a file is ignored. The background gives
        // the session's current folder.
        const std::string folder =
            index.isValid() ? RemoteRowFolder(index.row()) : w_.Session().Details().CurrentFolder;
        // Remote entries dropped on the background would only move onto themselves.
        if (!RemoteTakesDrops() || origin == Origin::Refused || folder.empty() ||
            (origin == Origin::RemoteList && !index.isValid()))
            drop->ignore();
        else
            DropOnRemote(origin, folder, drop);
        // All drag events are swallowed so the view's own drop handling never runs.
        return true;
    }
    case QEvent::DragLeave:
        return true;
    default:
        return false;
    }
}

// Clears the marked row, then works out the effect at the pointer. Over the background, local and
// outside drags upload into the current folder. Over a row, only folder rows count, and own remote
// entries need MayMoveInto.
Qt::DropAction DragDrop::RemoteListEffect(QAbstractItemView* view, QDropEvent* event) {
    // The selection shows the folder a drop would land in.
    w_.Remote().List().selectionModel()->clearSelection();
    const Origin origin = OriginOf(event->mimeData());
    if (!RemoteTakesDrops() || origin == Origin::Refused)
        return Qt::IgnoreAction;
    const QModelIndex index = view->indexAt(event->position().toPoint());
    if (!index.isValid())
        return origin == Origin::RemoteList ? Qt::IgnoreAction : Qt::CopyAction;
    const std::string folder = RemoteRowFolder(index.row());
    if (folder.empty() || (origin == Origin::RemoteList && !MayMoveInto(folder)))
        return Qt::IgnoreAction;
    w_.Remote().List().selectionModel()->select(index,
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Own remote entries move; local files and files of other programs are uploaded, which is a
    // copy.
    return origin == Origin::RemoteList ? Qt::MoveAction : Qt::CopyAction;
}

std::string DragDrop::RemoteRowFolder(int row) const {
    const CDataItem* item = w_.Remote().Entries().Item(row);
    const std::string& here = w_.Session().Details().CurrentFolder;
    if (!item)
        return {};
    if (item->IsParent())
        return NormalRemotePath(here, "..");
    // A folder link by its own name: the server follows it.
    return item->IsFolder() ? RemoteChildPath(here, item->Name) : std::string();
}

// alreadyThere holds when each path is the same as or below the other, that is when they are
// equal. With here /pub, folder /pub is refused. /pub/x passes the first test only, so it is
// refused only if x is one of the dragged folders.
bool DragDrop::MayMoveInto(const std::string& folder) const {
    // The folder the entries are in already would only ask to replace each with itself.
    const std::string& here = w_.Session().Details().CurrentFolder;
    const bool alreadyThere = IsSameOrBelow(folder, here) && IsSameOrBelow(here, folder);
    return !alreadyThere && DraggedFolderHolding(folder).empty();
}

// Remembers the node selected when a drag enters. Moves mark the node under the pointer. A drop or
// a leave puts the remembered node back, or clears the selection when none was recorded.
bool DragDrop::RemoteTreeEvent(QEvent* event) {
    FtpTreeView& tree = w_.Remote().Tree();
    // Restores with the same false argument RemoteTreeEffect uses when marking.
    const auto restoreChosenNode = [this, &tree] {
        if (chosenTreeNode_.empty())
            tree.ClearSelection(false);
        else
            tree.SelectPath(chosenTreeNode_, false);
    };
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (OriginOf(drag->mimeData()) == Origin::Refused) {
            drag->ignore();
            return true;
        }
        chosenTreeNode_ = tree.NodePath(tree.Selected());
        Answer(drag, RemoteTakesDrops() ? Qt::CopyAction : Qt::IgnoreAction);
        return true;
    }
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        Answer(drag, RemoteTreeEffect(drag));
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const Origin origin = OriginOf(drop->mimeData());
        // Null over an empty part of the tree, which makes the drop ignored.
        const FtpTreeView::Node* node = tree.NodeAt(drop->position().toPoint().x(), drop->position().toPoint().y());
        if (!RemoteTakesDrops() || origin == Origin::Refused || !node)
            drop->ignore();
        else
            DropOnRemote(origin, tree.NodePath(node), drop);
        // Restored after accepted and ignored drops alike, since the moves before it marked other
        // nodes.
        restoreChosenNode();
        return true;
    }
    case QEvent::DragLeave:
        restoreChosenNode();
        return true;
    default:
        return false;
    }
}

// Gives CopyAction for every accepted node, own remote entries included; the drop itself decides
// between upload and move.
Qt::DropAction DragDrop::RemoteTreeEffect(QDropEvent* event) {
    const Origin origin = OriginOf(event->mimeData());
    if (!RemoteTakesDrops() || origin == Origin::Refused)
        return Qt::IgnoreAction;
    // Marking the node under the pointer runs no change handler: the server's folder stays.
    FtpTreeView& tree = w_.Remote().Tree();
    // Cleared first, so a node marked at an earlier position loses its mark when the spot under
    // the pointer is refused.
    tree.ClearSelection(false);
    FtpTreeView::Node* node = tree.NodeAt(event->position().toPoint().x(), event->position().toPoint().y());
    if (!node || (origin == Origin::RemoteList && !MayMoveInto(tree.NodePath(node))))
        return Qt::IgnoreAction;
    tree.SelectNode(node, false);
    return Qt::CopyAction;
}

// Local files and own remote entries are handled by actions run after the drag ends. Files of
// another program are scheduled for upload now.
void DragDrop::DropOnRemote(Origin origin, const std::string& folder, QDropEvent* drop) {
    switch (origin) {
    case Origin::LocalList:
        Answer(drop, Qt::CopyAction);
        afterDrag_ = [this, folder] { w_.Transfers().UploadDragged(workingSelection_, folder); };
        break;
    case Origin::RemoteList: {
        // A folder dropped into itself or into its own subfolder gets a message, shown only once
        // the drag is over.
        const std::string holding = DraggedFolderHolding(folder);
        if (!holding.empty()) {
            drop->ignore();
            afterDrag_ = [holding] { ErrorBox("\"" + holding + "\" cannot be moved into itself."); };
            break;
        }
        // A drop into the entries' own folder is ignored without a message.
        if (!MayMoveInto(folder)) {
            drop->ignore();
            break;
        }
        Answer(drop, Qt::MoveAction);
        // The session may have changed during the drag, so the connection is checked again before
        // the optional prompt and the move.
        afterDrag_ = [this, folder] {
            if (!w_.Session().EnsureConnected())
                return;
            if (TheProgramSettings().PromptMove() &&
                !AskQuestion("Moving Remote Files", "Move selected files to " + folder + " ?", "&Move Files",
                             "&Don't Move"))
                return;
            w_.Remote().MoveRemoteItems(folder, workingSelection_);
        };
        break;
    }
    case Origin::Outside:
        Answer(drop, Qt::CopyAction);
        // Set before scheduling, so RemoteTakesDrops refuses new drops until UploadDropped hands
        // the paths on.
        dropRunning_ = true;
        UploadDropped(DroppedPaths(drop->mimeData()), folder);
        break;
    case Origin::Refused:
        break;
    }
}

// Queued with a single shot timer whose context is this object, so it does not fire once DragDrop
// is gone. While the program is busy, it reschedules itself every kBusyRetryMs. E.g. busy for 250
// ms, it starts at about 300 ms, then clears dropRunning_.
void DragDrop::UploadDropped(const std::vector<std::string>& paths, const std::string& folder) {
    // Queued, so the other program's drop returns at once; the upload waits for a running operation.
    QTimer::singleShot(IsBusy() ? kBusyRetryMs : 0, this, [this, paths, folder] {
        if (IsBusy()) {
            UploadDropped(paths, folder);
            return;
        }
        w_.Transfers().UploadDropped(paths, folder);
        dropRunning_ = false;
    });
}
