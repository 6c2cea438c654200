/*
 * Wires the remote file list to its model, keys, header clicks, actions and the session's signals,
 * and computes its footer totals and key handling. SetUpRemoteBrowsing must run before the list is
 * used: it creates the icon cache if missing, sets the model, the first column widths and the
 * handlers. While remoteListChanging is set, header clicks and totals do nothing, and keys are
 * swallowed.
 */
#include "model/FolderHistory.h"
#include "model/FtpTreeView.h"
#include "model/IconCache.h"
#include "model/ItemListModel.h"
#include "model/KeyFilter.h"
#include "model/RemoteColumnWidths.h"
#include "model/SizeText.h"
#include "model/TypeAheadSelect.h"
#include "config/Config.h"
#include "ui/FileListView.h"
#include "ui/TFormFTP.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QTimer>
#include <QTreeView>

void TFormFTP::SetUpRemoteBrowsing() {
    if (!iconCache)
        iconCache = std::make_unique<IconCache>();
    remoteListModel = new CDataItemListModel(CDataItemListModel::Side::Remote, remoteEntries, *iconCache, lvRemote);
    remoteListModel->SizeInBytes = [] { return TheProgramSettings().SizeInBytes(); };
    lvRemote->setModel(remoteListModel);
    QHeaderView* header = lvRemote->DetailsView()->header();
    header->setMinimumSectionSize(0);
    // One width per remote column in RemoteColumn order. -1 keeps the default width, and 0
    // collapses the column, which the minimum section size of 0 allows.
    const int widths[] = {200, 100, -1, 80, 80, 0, 0, 0};
    for (int column = 0; column < remoteListModel->columnCount(); ++column) {
        if (widths[column] >= 0)
            lvRemote->DetailsView()->setColumnWidth(column, widths[column]);
    }
    connect(header, &QHeaderView::sectionClicked, this, &TFormFTP::lvRemoteColumnClick);
    // The details view and the list view get the same key handler, so keys act alike in either
    // presentation.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(lvRemote->DetailsView()),
                                    static_cast<QAbstractItemView*>(lvRemote->ListView())})
        KeyFilter::Install(view, [this](QKeyEvent* event) { return lvRemoteKeyDown(event); });
    connect(oRightSizeTimer, &QTimer::timeout, this, &TFormFTP::UpdateRemoteTotals);

    // Example: a local offset of 2 and a connection TZ of -1 give 3 / 24 = 0.125 days. With the
    // setting off the shift is 0.
    remoteListModel->TimeShiftDays = [this] {
        return TheProgramSettings().ConfirmForTZ() ? (LocalZoneOffset() - connectionDetails.TZ) / 24.0 : 0.0;
    };
    connect(lvRemote, &FileListView::activated, this, &TFormFTP::lvRemoteDblClick);
    connect(actionRefreshRemote, &QAction::triggered, this, &TFormFTP::OnRefreshRemote);
    connect(actionNavigateUpRemote, &QAction::triggered, this, &TFormFTP::OnNavigateUpRemote);
    SetUpRemoteTree();

    // The session hands over to the panes at these points of a connection's life.
    connect(this, &TFormFTP::sessionLoggedIn, this, [this](bool firstConnection) {
        // Stored widths are applied only on the first login.
        if (firstConnection)
            ApplyColumnWidths(connectionDetails, *lvRemote->DetailsView());
        RefreshRemoteList(true);
    });
    connect(this, &TFormFTP::sessionDisconnecting, this,
            [this] { SaveColumnWidths(connectionDetails, *lvRemote->DetailsView(), true); });
    connect(this, &TFormFTP::sessionClosed, this, [this] {
        ClearRemoteList();
        UpdateRemoteTotals();
    });
}

void TFormFTP::UpdateRemoteTotals() {
    if (remoteListChanging)
        return;
    const QList<int> selected = lvRemote->SelectedRows();
    int count = 0;
    std::int64_t bytes = 0;
    // With a selection, only selected rows other than ".." are counted and summed. With none,
    // every non-parent entry is counted, and every size, the parent's included, is summed.
    if (!selected.isEmpty()) {
        for (int row : selected) {
            const CDataItem* item = remoteEntries.Item(row);
            if (item && item->Name != "..") {
                ++count;
                bytes += item->Size;
            }
        }
    } else {
        for (const auto& item : remoteEntries) {
            if (!item->IsParent())
                ++count;
            bytes += item->Size;
        }
    }
    lblFiles->setText(QString::number(std::max(count, 0)));
    lblBytes->setText(QString::fromStdString(FormatSizeShort(static_cast<double>(bytes))));
}

void TFormFTP::lvRemoteColumnClick(int section) {
    if (!remoteListChanging)
        SortList(ListSide::Remote, CDataItemListModel::SortNumberOfColumn(section));
}

bool TFormFTP::lvRemoteKeyDown(QKeyEvent* event) {
    if (remoteListChanging)
        return true;
    // The keypad modifier is masked off so keypad keys match the same cases as the main keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_A:
        if (modifiers == Qt::ControlModifier) {
            const int rows = remoteListModel->rowCount();
            const CDataItem* first = remoteEntries.Item(0);
            // Ctrl+A skips a leading parent entry. With only ".." shown, from equals rows, and the
            // empty selection clears the view's selection.
            const int from = first && first->IsParent() ? 1 : 0;
            QItemSelection all;
            if (from < rows)
                all.select(remoteListModel->index(from, 0), remoteListModel->index(rows - 1, 0));
            lvRemote->selectionModel()->select(all, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            return true;
        }
        break;
    case Qt::Key_Delete:
        if (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier) {
            // Posted, so the key handler returns before the delete run asks its questions.
            if (actionDeleteRemote->isEnabled())
                QMetaObject::invokeMethod(actionDeleteRemote, &QAction::trigger, Qt::QueuedConnection);
            return true;
        }
        break;
    case Qt::Key_F5:
        if (modifiers == Qt::NoModifier) {
            // F5 goes through the action, so OnRefreshRemote's busy and connection checks apply.
            actionRefreshRemote->trigger();
            return true;
        }
        break;
    case Qt::Key_F2:
        if (modifiers == Qt::NoModifier) {
            actionRenameRemote->trigger();
            return true;
        }
        break;
    default:
        break;
    }
    // Other keys held with Ctrl, Alt or Meta go back unhandled. Plain keys go to type-ahead
    // selection, whose result says whether the key was used.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return RunTypeAhead(*lvRemote, remoteEntries, event->text());
}
