// Drops on the local list and on the local folder tree.
#include "ui/DragDrop.h"

#include "app/DebugLog.h"
#include "app/TextTrim.h"
#include "facade/UiFacade.h"
#include "local/FolderProbe.h"
#include "local/LocalCopyMove.h"
#include "local/LocalPane.h"
#include "model/FileListView.h"
#include "remote/RemotePane.h"
#include "session/FtpSession.h"
#include "transfer/TransferService.h"
#include "ui/TFormFTP.h"

#include <QAbstractItemView>
#include <QDropEvent>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QTreeView>

namespace {

// Move when the user asked for it (a modifier key in the other program), else copy.
Qt::DropAction OutsideEffect(const QDropEvent* event) {
    // Any other proposal, such as copy or link, becomes a copy.
    return event->proposedAction() == Qt::MoveAction ? Qt::MoveAction : Qt::CopyAction;
}

}  // namespace

// Enter and move are answered from LocalListEffect. Every drag event returns true, so the view's
// own drop handling, which would drop model rows, never runs.
bool DragDrop::LocalListEvent(QAbstractItemView* view, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        // Ignoring a refused DragEnter stops further move events for that drag. Moves are checked
        // again in LocalListEffect.
        if (event->type() == QEvent::DragEnter && OriginOf(drag->mimeData()) == Origin::Refused)
            drag->ignore();
        else
            Answer(drag, LocalListEffect(view, drag));
        return true;
    }
    case QEvent::Drop:
        LocalListDrop(view, static_cast<QDropEvent*>(event));
        return true;
    case QEvent::DragLeave:
        return true;
    default:
        return false;
    }
}

// Works out the folder a drop at the pointer would land in and marks it. A folder row that is not
// a zip name is selected. Over the background or a file row, the list's own folder's attributes
// decide.
Qt::DropAction DragDrop::LocalListEffect(QAbstractItemView* view, QDropEvent* event) {
    const Origin origin = OriginOf(event->mimeData());
    if (IsBusy() || origin == Origin::Refused)
        return Qt::IgnoreAction;
    // The selection shows the folder a drop would land in.
    QItemSelectionModel* selection = w_.Local().List().selectionModel();
    // Cleared even when nothing gets selected, so no row of an earlier position stays marked.
    selection->clearSelection();
    LocalPane& local = w_.Local();
    const QModelIndex index = view->indexAt(event->position().toPoint());
    const CDataItem* row = index.isValid() ? local.Entries().Item(index.row()) : nullptr;
    const std::uint32_t attributes = local.AttributesOf(row ? row->Path : local.LocalFolder());
    const bool folder = (attributes & CDataItem::ShellFolder) != 0;
    if (row && folder && !IsZipName(row->Path))
        selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Outside drops and own moves need a folder that also has the file-system attribute.
    const bool fileSystemFolder = folder && (attributes & CDataItem::ShellFileSystem) != 0;
    switch (origin) {
    case Origin::LocalList:
        // Own local entries move only onto a real folder row that is not one of the dragged
        // folders, e.g. dragging folder a over row a gives IgnoreAction.
        return row && fileSystemFolder && DraggedFolderHolding(row->Path).empty() ? Qt::MoveAction
                                                                                 : Qt::IgnoreAction;
    case Origin::RemoteList:
        // Remote entries are downloaded anywhere over the list. On a file row or the background,
        // LocalListDrop picks the list's own folder.
        return Qt::CopyAction;
    case Origin::Outside:
        return fileSystemFolder ? OutsideEffect(event) : Qt::IgnoreAction;
    case Origin::Refused:
        break;
    }
    return Qt::IgnoreAction;
}

// The origin and busy state are checked again, since they can change between the last move and the
// drop. The target is the folder row under the pointer, else the list's own folder.
void DragDrop::LocalListDrop(QAbstractItemView* view, QDropEvent* event) {
    const Origin origin = OriginOf(event->mimeData());
    if (IsBusy() || origin == Origin::Refused) {
        event->ignore();
        return;
    }
    const QModelIndex index = view->indexAt(event->position().toPoint());
    const CDataItem* row = index.isValid() ? w_.Local().Entries().Item(index.row()) : nullptr;
    const bool onFolder = row && (row->ShellAttributes & CDataItem::ShellFolder) != 0;
    const std::string folder = onFolder ? row->Path : w_.Local().LocalFolder();
    switch (origin) {
    case Origin::RemoteList:
        Answer(event, Qt::CopyAction);
        // Only recorded here: the download runs once runDrag has returned in StartDrag.
        DownloadAfterDrag(folder);
        break;
    case Origin::Outside: {
        const Qt::DropAction effect = OutsideEffect(event);
        Answer(event, effect);
        // A drop from another program is copied or moved during the drop itself, not afterwards.
        CopyOrMoveHere(DroppedPaths(event->mimeData()), folder, effect == Qt::MoveAction);
        break;
    }
    case Origin::LocalList: {
        // Only onto a folder row: a drop on the list's own folder or on a file changes nothing.
        if (!onFolder) {
            event->ignore();
            break;
        }
        Answer(event, Qt::MoveAction);
        MoveAfterDrag(folder);
        break;
    }
    case Origin::Refused:
        break;
    }
}

// Handles enter, move and drop the same way: works out an effect from the node under the pointer,
// answers it, and on a drop carries it out. DragLeave is swallowed; other events pass on to the
// tree.
bool DragDrop::LocalTreeEvent(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return type == QEvent::DragLeave;
    auto* drag = static_cast<QDropEvent*>(event);
    const Origin origin = OriginOf(drag->mimeData());
    if (origin == Origin::Refused) {
        drag->ignore();
        return true;
    }
    // Hovering marks no node: a selected node is the folder the local side shows.
    const QModelIndex index = w_.Local().FolderTree().indexAt(drag->position().toPoint());
    // Empty when the pointer is not over a node, which makes the effect IgnoreAction below.
    const std::string folder = index.data(QFileSystemModel::FilePathRole).toString().toStdString();
    Qt::DropAction effect = Qt::IgnoreAction;
    if (!IsBusy() && !folder.empty()) {
        if (origin == Origin::RemoteList)
            effect = Qt::CopyAction;
        else if (origin == Origin::Outside)
            effect = OutsideEffect(drag);
        else if (DraggedFolderHolding(folder).empty())
            effect = Qt::MoveAction;
    }
    if (type != QEvent::Drop) {
        // On DragEnter, Answer keeps the drag watched even with IgnoreAction, so moving onto a
        // node later can still accept it.
        Answer(drag, effect);
        return true;
    }
    if (effect == Qt::IgnoreAction) {
        drag->ignore();
        return true;
    }
    if (origin == Origin::RemoteList) {
        // Downloaded by this program once the drag is over: the drop itself completes nothing.
        drag->setDropAction(Qt::IgnoreAction);
        drag->accept();
        DownloadAfterDrag(folder);
    } else if (origin == Origin::Outside) {
        Answer(drag, effect);
        CopyOrMoveHere(DroppedPaths(drag->mimeData()), folder, effect == Qt::MoveAction);
    } else {
        Answer(drag, Qt::MoveAction);
        MoveAfterDrag(folder);
    }
    return true;
}

void DragDrop::DownloadAfterDrag(const std::string& folder) {
    // The lambda reads workingSelection_ when it runs, which StartDrag does before clearing it.
    afterDrag_ = [this, folder] { w_.Transfers().DownloadDropped(workingSelection_, folder); };
}

void DragDrop::MoveAfterDrag(const std::string& folder) {
    std::vector<std::string> paths;
    for (const auto& item : workingSelection_)
        paths.push_back(item->Path);
    // The paths are taken now; the move itself waits until the drag has ended.
    afterDrag_ = [this, paths, folder] { CopyOrMoveHere(paths, folder, true); };
}

// Copies or moves the paths and reports every failure in one message box and the log, e.g. two
// files moved with one failing shows "These items were not moved:", a blank line and the failed
// path.
void DragDrop::CopyOrMoveHere(const std::vector<std::string>& paths, const std::string& folder, bool move) {
    const std::vector<std::string> failures = CopyOrMoveInto(paths, folder, move);
    if (!failures.empty()) {
        const std::string text = std::string(move ? "These items were not moved:" : "These items were not copied:") +
                                 "\n\n" + ListedLines(failures);
        LOG("Error: %s", text.c_str());
        ErrorBox(text);
    }
    // Refreshed in every case, since a copy into the shown folder adds entries and a move out of
    // it removes them.
    w_.Local().RefreshLocal(w_.Local().LocalFolder());
}
