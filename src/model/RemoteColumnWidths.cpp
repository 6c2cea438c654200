/*
 * Moves the remote list's column widths between a connection record and the tree view. Saving
 * copies the view's widths into the record. Applying adjusts a copy of the stored widths and sets
 * them on the view, hiding every column whose width ends up zero. Only columns present in both the
 * view's model and the record are touched.
 */
#include "model/RemoteColumnWidths.h"

#include "config/ConnectionDetails.h"
#include "model/ItemListModel.h"

#include <QAbstractItemModel>
#include <QTreeView>

#include <algorithm>

namespace {

constexpr int kShownWhenListed = 100;
// A stored 0 must not hide the names.
constexpr int kNameMinimum = 50;

int ListedWidth(bool listed, int width) {
    if (!listed)
        return 0;
    // Example: a listed column stored as 0 shows at 100, and an unlisted column becomes 0 and is
    // hidden.
    return width == 0 ? kShownWhenListed : width;
}

int RemoteColumnCount(const QTreeView& remoteList) {
    // With no model set, the count is 0 and no column is read or written.
    const int columns = remoteList.model() ? remoteList.model()->columnCount() : 0;
    return std::min(columns, ConnectionDetails::kColumnCount);
}

}  // namespace

void SaveColumnWidths(ConnectionDetails& record, const QTreeView& remoteList, bool persist) {
    for (int column = 0; column < RemoteColumnCount(remoteList); ++column)
        record.ColumnWidths[column] = remoteList.columnWidth(column);
    if (persist)
        SaveColumnWidthKeys(record);
}

void ApplyColumnWidths(const ConnectionDetails& record, QTreeView& remoteList) {
    using Column = CDataItemListModel::RemoteColumn;
    std::array<int, ConnectionDetails::kColumnCount> widths = record.ColumnWidths;
    widths[Column::ColName] = std::max(widths[Column::ColName], kNameMinimum);
    widths[Column::ColAttrib] = ListedWidth(record.ListAttributes, widths[Column::ColAttrib]);
    widths[Column::ColOwner] = ListedWidth(record.ListOwner, widths[Column::ColOwner]);
    // The group column follows the owner setting; it has no setting of its own.
    widths[Column::ColGroup] = ListedWidth(record.ListOwner, widths[Column::ColGroup]);
    for (int column = 0; column < RemoteColumnCount(remoteList); ++column) {
        // A zero width hides the column; a hidden column would keep its last width otherwise.
        remoteList.setColumnHidden(column, widths[column] == 0);
        if (widths[column] > 0)
            remoteList.setColumnWidth(column, widths[column]);
    }
}
