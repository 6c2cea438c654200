// The remote list: its model, columns, keys, totals and sorting.
#include "remote/RemotePane.h"

#include "config/Config.h"
#include "ftp/RemotePath.h"
#include "model/FileListView.h"
#include "model/FolderHistory.h"
#include "model/FtpTreeView.h"
#include "model/IconCache.h"
#include "model/ItemListModel.h"
#include "model/KeyFilter.h"
#include "model/RemoteColumnWidths.h"
#include "model/SizeText.h"
#include "model/TypeAheadSelect.h"
#include "remote/RemoteProgress.h"
#include "session/BusyMark.h"
#include "session/FtpSession.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QTimer>
#include <QTreeView>

namespace {

// Delete is the list's own key, before the Delete command's shortcut: the list posts the delete
// run, so that the key is done with before the run asks its questions.
bool DeleteKey(QKeyEvent* event) {
    // The keypad flag is dropped so the keypad's Delete counts like the main one; Shift+Delete is
    // taken as well.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return event->key() == Qt::Key_Delete && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier);
}

}  // namespace

RemotePane::RemotePane(FtpSession& session, IconCache& icons, QWidget* parent)
    : QWidget(parent), session_(session), icons_(icons),
      progress_(std::make_unique<BusyOnlyProgress>(session)) {
    // The layout comes first: the connections and the model below use list_, which must exist by
    // then.
    BuildLayout();
    CreateActions();
    BuildListMenu();
    // One single-shot timer merges bursts of selection changes: each change restarts it, and 100
    // ms after the last one the totals are recounted and selectionSettled is emitted.
    selectionTimer_ = new QTimer(this);
    selectionTimer_->setObjectName("oRightSizeTimer");
    selectionTimer_->setInterval(100);
    selectionTimer_->setSingleShot(true);
    connect(list_, &FileListView::selectionChanged, selectionTimer_, qOverload<>(&QTimer::start));
    connect(selectionTimer_, &QTimer::timeout, this, &RemotePane::UpdateRemoteTotals);
    connect(selectionTimer_, &QTimer::timeout, this, &RemotePane::selectionSettled);

    model_ = new CDataItemListModel(CDataItemListModel::Side::Remote, entries_, icons_, list_);
    model_->SizeInBytes = [] { return TheProgramSettings().SizeInBytes(); };
    // The shift is the local zone offset minus the server's TZ, divided by 24 to give days: local
    // 2 and server -1 shift dates by 0.125 days; with ConfirmForTZ off it is 0.
    model_->TimeShiftDays = [this] {
        return TheProgramSettings().ConfirmForTZ() ? (session_.LocalZoneOffset() - session_.Details().TZ) / 24.0 : 0.0;
    };
    list_->setModel(model_);
    QHeaderView* header = list_->DetailsView()->header();
    header->setMinimumSectionSize(0);
    // One width per column in model order; -1 leaves a column at its default width, and 0 narrows
    // it to nothing, which the minimum section size of 0 above allows.
    const int widths[] = {200, 100, -1, 80, 80, 0, 0, 0};
    for (int column = 0; column < model_->columnCount(); ++column) {
        if (widths[column] >= 0)
            list_->DetailsView()->setColumnWidth(column, widths[column]);
    }
    connect(header, &QHeaderView::sectionClicked, this, &RemotePane::lvRemoteColumnClick);
    // The filter goes on both views, so keys behave the same in details and list style.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(list_->DetailsView()),
                                    static_cast<QAbstractItemView*>(list_->ListView())})
        KeyFilter::Install(view, [this](QKeyEvent* event) { return lvRemoteKeyDown(event); }, &DeleteKey);
    connect(list_, &FileListView::activated, this, &RemotePane::lvRemoteDblClick);
    SetViewStyle(true);
    SetUpRemoteTree();

    // The session hands over to the pane at these points of a connection's life.
    connect(&session_, &FtpSession::sessionStarting, this, [this] {
        history_->Clear();
        tree_->Reset();
    });
    connect(&session_, &FtpSession::connectionStateChanged, this, [this](bool connected) {
        // On each connect or disconnect the sort returns to name, ascending, unless KeepSort is
        // on; drops onto the list are accepted only while connected.
        if (!TheProgramSettings().KeepSort())
            SetSort(1, false);
        list_->SetAcceptDrops(connected);
    });
    connect(&session_, &FtpSession::sessionLoggedIn, this, [this](bool firstConnection) {
        history_->AddFolderHistory(session_.Details().CurrentFolder);
        // Column widths are taken from the connection's record only when firstConnection is set;
        // every login enters the folder in the history and lists it.
        if (firstConnection)
            ApplyColumnWidths(session_.Details(), *list_->DetailsView());
        RefreshRemoteList(true);
    });
    connect(&session_, &FtpSession::sessionDisconnecting, this, [this] {
        // Widths are saved into a copy of the details, and only the widths are handed back to the
        // session.
        ConnectionDetails record = session_.Details();
        SaveColumnWidths(record, *list_->DetailsView(), true);
        session_.SetColumnWidths(record.ColumnWidths);
    });
    connect(&session_, &FtpSession::sessionClosed, this, &RemotePane::OnSessionClosed);
    connect(&session_, &FtpSession::userDisconnected, this, [this] { tree_->Reset(); });
    connect(&session_.Busy(), &BusyMark::changed, this, &RemotePane::ShowBusyState);
}

void RemotePane::SetProgress(std::unique_ptr<RemoteProgress> progress) { progress_ = std::move(progress); }

RemotePane::~RemotePane() {
    // The entries go before the view does; the view must not draw them meanwhile.
    model_->SetRowCount(0);
    // The widgets call back into the pane as they go: they go while all of it is still there.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete child;
}

void RemotePane::OnSessionClosed() {
    // A connection lost while the list is being built: the builder still writes into its entries.
    if (listChanging_) {
        sessionClosedPending_ = true;
        return;
    }
    // Before the list and history are emptied, the folder box's text goes to the session as its
    // remote folder, unless the box is empty.
    const std::string shownFolder = history_->Text();
    if (!shownFolder.empty())
        session_.SetRemoteFolder(shownFolder);
    ClearRemoteList();
    UpdateRemoteTotals();
    history_->Clear();
    files_->clear();
    bytes_->clear();
    totalSize_->clear();
}

bool RemotePane::IsBusy() const { return session_.Busy().IsBusy(); }

void RemotePane::SetListChanging(bool changing) {
    // The busy mark mirrors the flag, so callers checking IsBusy see a rebuild too.
    listChanging_ = changing;
    session_.Busy().SetListRebuilding(changing);
    if (!changing && sessionClosedPending_) {
        // The pending flag is cleared before the deferred OnSessionClosed runs: it calls
        // ClearRemoteList, which comes back here, and with the flag still set it would run again.
        sessionClosedPending_ = false;
        OnSessionClosed();
    }
}

void RemotePane::SetStatusText(int panel, const std::string& text) { session_.SetStatusText(panel, text); }

void RemotePane::SetSort(int column, bool descending) {
    sortColumn_ = column;
    sortDescending_ = descending;
}

void RemotePane::SortList(int column) {
    SortShownList(*list_, *model_, entries_, sortColumn_, sortDescending_, column);
}

void RemotePane::UpdateRemoteTotals() {
    // Rows may not be read while the list changes, so the totals keep their old values until the
    // next call.
    if (listChanging_)
        return;
    const QList<int> selected = list_->SelectedRows();
    int count = 0;
    std::int64_t bytes = 0;
    // The selected rows are counted, or every row when nothing is selected; selecting ".." and two
    // files of 10 and 20 bytes shows 2 entries and 30 bytes.
    if (!selected.isEmpty()) {
        for (int row : selected) {
            const CDataItem* item = entries_.Item(row);
            if (item && item->Name != "..") {
                ++count;
                bytes += item->Size;
            }
        }
    } else {
        for (const auto& item : entries_) {
            if (!item->IsParent())
                ++count;
            bytes += item->Size;
        }
    }
    files_->setText(QString::number(std::max(count, 0)));
    bytes_->setText(QString::fromStdString(FormatSizeShort(static_cast<double>(bytes))));
}

void RemotePane::lvRemoteColumnClick(int section) {
    // Header sections are mapped to the sort numbers SortList expects; clicks are ignored while
    // the list rebuilds.
    if (!listChanging_)
        SortList(CDataItemListModel::SortNumberOfColumn(section));
}

// Returns true when the key is consumed: any key while the list changes, the pane's shortcuts, or
// a key that type-ahead used; other Ctrl, Alt or Meta combinations fall through to the view.
bool RemotePane::lvRemoteKeyDown(QKeyEvent* event) {
    if (listChanging_)
        return true;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_A:
        if (modifiers == Qt::ControlModifier) {
            const int rows = model_->rowCount();
            const CDataItem* first = entries_.Item(0);
            // Ctrl+A skips the parent entry: with ".." and four entries, rows 1 to 4 are selected;
            // with only ".." the empty selection clears what was selected.
            const int from = first && first->IsParent() ? 1 : 0;
            QItemSelection all;
            if (from < rows)
                all.select(model_->index(from, 0), model_->index(rows - 1, 0));
            list_->selectionModel()->select(all,
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            return true;
        }
        break;
    case Qt::Key_Delete:
        if (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier) {
            // Posted, so the key handler returns before the delete run asks its questions.
            if (Action(Command::Delete)->isEnabled())
                QMetaObject::invokeMethod(Action(Command::Delete), &QAction::trigger, Qt::QueuedConnection);
            return true;
        }
        break;
    case Qt::Key_F5:
        if (modifiers == Qt::NoModifier) {
            Action(Command::Refresh)->trigger();
            return true;
        }
        break;
    case Qt::Key_F2:
        if (modifiers == Qt::NoModifier) {
            Action(Command::Rename)->trigger();
            return true;
        }
        break;
    case Qt::Key_F7:
        if (modifiers == Qt::NoModifier) {
            // F7 is consumed even when New Folder is disabled, so the key never reaches
            // type-ahead.
            if (Action(Command::NewFolder)->isEnabled())
                Action(Command::NewFolder)->trigger();
            return true;
        }
        break;
    default:
        break;
    }
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return RunTypeAhead(*list_, entries_, event->text());
}
