/*
 * Sorts the local or the remote entry list by a clicked column, then repaints that side's model.
 * Column 0 is never sorted. The selection and the current index are cleared before sorting, so no
 * selected row is left pointing at a position the sort has moved.
 */
#include "model/ItemListModel.h"
#include "model/ListSort.h"
#include "ui/FileListView.h"
#include "ui/TFormFTP.h"

#include <QItemSelectionModel>

void TFormFTP::SortList(ListSide side, int column) {
    if (column == 0)
        return;
    const bool remote = side == ListSide::Remote;
    FileListView* view = remote ? lvRemote : lvLocal;
    CDataItemListModel* model = remote ? remoteListModel : localListModel;
    if (QItemSelectionModel* selection = view->selectionModel()) {
        selection->clearSelection();
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    if (remote)
        SortItemList(remoteEntries, remoteSortColumn, remoteSortDescending, column);
    else
        SortItemList(localEntries, localSortColumn, localSortDescending, column);
    model->Repaint();
}
