// Starting drags in both lists, and what every drop target asks about a drag.
#include "ui/DragDrop.h"

#include "app/PathNesting.h"
#include "local/LocalPane.h"
#include "model/FileListView.h"
#include "remote/RemotePane.h"
#include "session/FtpSession.h"
#include "ui/TFormFTP.h"

#include <QDir>
#include <QDrag>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTreeView>
#include <QUrl>

#include <cstdlib>

// Makes both views of each file list drag sources and sends their viewport events through
// eventFilter, so a press and move there can start a drag built here. Both folder trees take drops
// and are watched the same way. Only the local list is made a drop target here.
DragDrop::DragDrop(TFormFTP& window) : QObject(&window), w_(window) {
    setObjectName("DragDrop");
    // QDrag::exec runs its own event loop and returns only after the drop or cancel. StartDrag
    // relies on that to run afterDrag_ once the drag is over. Copy and move are both offered; each
    // target picks one through Answer.
    runDrag = [](QDrag& drag) { return drag.exec(Qt::CopyAction | Qt::MoveAction); };
    for (FileListView* list : {&w_.Local().List(), &w_.Remote().List()}) {
        for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(list->DetailsView()),
                                        static_cast<QAbstractItemView*>(list->ListView())}) {
            view->setDragEnabled(true);
            // A scroll area's mouse and drag events arrive at its viewport, not at the view, so
            // the filter goes on the viewport.
            view->viewport()->installEventFilter(this);
        }
    }
    // The remote list takes drops only while connected; the remote pane switches that.
    w_.Local().List().SetAcceptDrops(true);
    for (QTreeView* tree : {&w_.Local().FolderTree(), &w_.Remote().FolderTree()}) {
        // Without accepting drops on the viewport, no drag events reach the filter for the trees.
        tree->viewport()->setAcceptDrops(true);
        tree->viewport()->installEventFilter(this);
    }
}

// Finds which viewport the event belongs to. The two trees go to their own handlers. For the four
// list views, press, release and move decide whether a drag starts. Every other event goes to the
// handler of the list's pane, which returns false for types it does not handle. Returning false
// lets the view process the event as well; true swallows it.
bool DragDrop::eventFilter(QObject* watched, QEvent* event) {
    if (watched == w_.Local().FolderTree().viewport())
        return LocalTreeEvent(event);
    if (watched == w_.Remote().FolderTree().viewport())
        return RemoteTreeEvent(event);
    for (FileListView* list : {&w_.Local().List(), &w_.Remote().List()}) {
        for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(list->DetailsView()),
                                        static_cast<QAbstractItemView*>(list->ListView())}) {
            if (watched != view->viewport())
                continue;
            switch (event->type()) {
            case QEvent::MouseButtonPress:
                ListMouseDown(static_cast<QMouseEvent*>(event));
                // The view still sees the press, so it selects the row under the pointer as usual.
                return false;
            case QEvent::MouseButtonRelease:
                // A move after the button is up must not start a drag from an old press.
                pressed_ = false;
                return false;
            case QEvent::MouseMove:
                return ListMouseMove(list, view, static_cast<QMouseEvent*>(event));
            default:
                return list == &w_.Local().List() ? LocalListEvent(view, event) : RemoteListEvent(view, event);
            }
        }
    }
    // Events of other watched objects pass through untouched.
    return false;
}

// The press point is kept in viewport coordinates, the same ones indexAt and the move test use.
void DragDrop::ListMouseDown(QMouseEvent* event) {
    pressPoint_ = event->position().toPoint();
    pressed_ = true;
    workingSelection_.Clear();
}

bool DragDrop::ListMouseMove(FileListView* list, QAbstractItemView* view, QMouseEvent* event) {
    // The local list starts drags with either the left or the right button; the remote list only
    // with the left.
    const Qt::MouseButtons buttons = list == &w_.Local().List() ? Qt::LeftButton | Qt::RightButton : Qt::LeftButton;
    if (!pressed_ || (event->buttons() & buttons) == 0)
        return false;
    const QPoint moved = event->position().toPoint() - pressPoint_;
    // Press at (100, 50) and move to (104, 61): dy is 11, at least 10, so far is true. A move to
    // (109, 59) gives 9 and 9, so the press stays a press.
    const bool far = std::abs(moved.x()) >= kDragThreshold || std::abs(moved.y()) >= kDragThreshold;
    // While busy or with nothing selected, pressed_ stays set, so a later move of the same press
    // can still start the drag.
    if (far && !IsBusy() && !list->SelectedRows().isEmpty()) {
        // Cleared first, so the same press cannot start a second drag after this one returns.
        pressed_ = false;
        StartDrag(list, view);
        // The view never sees this move, so its own drag handling stays out.
        return true;
    }
    // A press on a row begins a drag, never a sweep that changes the selection; the view's own
    // drag would offer the model's rows instead of files.
    return view->indexAt(pressPoint_).isValid();
}

// Fills workingSelection_ and the mime data, and sets source_ so OriginOf can tell an own drag
// from a foreign one while it runs. runDrag then blocks until the drag ends; after that the
// deferred drop action runs.
void DragDrop::StartDrag(FileListView* list, QAbstractItemView* view) {
    auto* data = new QMimeData;
    workingSelection_.Clear();
    if (list == &w_.Local().List()) {
        QList<QUrl> urls;
        for (const CDataItem* item : w_.Local().SelectedLocalEntries()) {
            workingSelection_.AddCopy(*item);
            // File URLs let other programs, and DroppedPaths, read the local paths.
            urls << QUrl::fromLocalFile(QString::fromStdString(item->Path));
        }
        data->setUrls(urls);
        source_ = Source::LocalList;
    } else {
        // Remote paths only under the private type: no other program may take them for local files.
        w_.Remote().CollectSelection(workingSelection_);
        QByteArray paths;
        // One path per line, each ending in a newline, e.g. "/pub/a\n/pub/b\n".
        for (const auto& item : workingSelection_)
            paths += QByteArray::fromStdString(item->Path) + '\n';
        data->setData(kRemoteEntriesType, paths);
        source_ = Source::RemoteList;
    }
    QPointer<QDrag> drag = new QDrag(view);
    drag->setMimeData(data);
    // The QPointer becomes null if the drag object is destroyed during runDrag, so deleteLater is
    // called only on a live object.
    runDrag(*drag);
    if (drag)
        drag->deleteLater();
    source_ = Source::None;
    // A moved-from std::function has an unspecified state, so the member is set to null
    // explicitly. The action runs at most once, even if it starts work that sets afterDrag_ again.
    const std::function<void()> action = std::move(afterDrag_);
    afterDrag_ = nullptr;
    if (action)
        action();
    // Cleared only after the action, since every deferred action reads workingSelection_ when it
    // runs.
    workingSelection_.Clear();
}

// An own drag is known by source_, not by its data. An own remote drag must still carry the
// private type. Any drag from elsewhere is refused when it carries that type, or when it has no
// local file URLs, e.g. a drag of web links only.
DragDrop::Origin DragDrop::OriginOf(const QMimeData* data) const {
    if (!data)
        return Origin::Refused;
    if (source_ == Source::RemoteList)
        return data->hasFormat(kRemoteEntriesType) ? Origin::RemoteList : Origin::Refused;
    if (source_ == Source::LocalList)
        return Origin::LocalList;
    // Entries of another instance's server are no files of this computer.
    if (data->hasFormat(kRemoteEntriesType))
        return Origin::Refused;
    return DroppedPaths(data).empty() ? Origin::Refused : Origin::Outside;
}

std::vector<std::string> DragDrop::DroppedPaths(const QMimeData* data) {
    std::vector<std::string> paths;
    // URLs that are not local files are skipped, so a mixed drag yields only its local paths.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.push_back(QDir::cleanPath(url.toLocalFile()).toStdString());  // "/a/" names "a"
    return paths;
}

void DragDrop::Answer(QDropEvent* event, Qt::DropAction action) {
    event->setDropAction(action);
    // For DragMove and Drop the accepted flag follows the action: IgnoreAction on a move refuses
    // that spot, and the pointer shows no drop there.
    event->setAccepted(action != Qt::IgnoreAction || event->type() == QEvent::DragEnter);
}

bool DragDrop::IsBusy() const { return w_.Session().Busy().IsBusy(); }

bool DragDrop::RemoteTakesDrops() const {
    const FtpSession& session = w_.Session();
    // dropRunning_ refuses another drop while an upload dropped from another program is still
    // waiting to start.
    return !IsBusy() && session.IsConnected() && !session.Details().ReadOnly && !dropRunning_;
}

// Walks the dragged entries and returns the Name of the first real folder that path equals or lies
// below. The ".." entry is skipped. Dragging folder /home/u/docs, the path /home/u/docs/x gives
// that folder's Name; /home/u gives empty.
std::string DragDrop::DraggedFolderHolding(const std::string& path) const {
    for (const auto& item : workingSelection_)
        if (item->IsFolder() && !item->IsParent() && IsSameOrBelow(path, item->Path))
            return item->Name;
    return {};
}
