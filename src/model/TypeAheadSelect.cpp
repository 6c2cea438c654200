/*
 * Connects the type-ahead search and the lookup by name to a file list view and its entries. Names
 * are read through entries.Item at the view's row numbers, so rows and entries must be in the same
 * order. Only the first typed character is searched for, starting after the first selected row.
 */
#include "model/TypeAheadSelect.h"

#include "model/DataItem.h"
#include "model/TypeAhead.h"
#include "model/FileListView.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

bool RunTypeAhead(FileListView& view, const CDataItemList& entries, const QString& typed) {
    // Empty text and non-printable keys, such as control characters, are not handled here and go
    // on to the view.
    if (typed.isEmpty() || !typed.at(0).isPrint())
        return false;
    QItemSelectionModel* selection = view.selectionModel();
    const QList<int> selected = view.SelectedRows();
    const int current = selected.isEmpty() ? -1 : selected.front();
    const int rows = view.model() ? view.model()->rowCount() : 0;
    const int found = FindTypeAheadRow(rows, current, typed.left(1).toStdString(), [&](int row) {
        const CDataItem* item = entries.Item(row);
        return item ? item->FileName() : std::string();
    });
    if (found >= 0 && selection)
        view.SelectOnlyRow(found);
    return typed.at(0).isLetterOrNumber();
}

bool SelectEntryNamed(FileListView& view, const CDataItemList& entries, const std::string& name) {
    for (int row = 0; row < entries.Count(); ++row) {
        // The match on Name is exact, and the first matching row wins.
        if (entries.Item(row)->Name == name) {
            view.SelectOnlyRow(row);
            return true;
        }
    }
    return false;
}
