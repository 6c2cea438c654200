/*
 * Presents a CDataItemList as a table for the file panes, with five columns on the local side and
 * eight on the remote side. The number of rows shown is rows_, set by SetRowCount, not the list's
 * own count, so the two must be kept in step; while rowsIgnored_ is set, data and flags read no
 * items. Icons are resolved on first paint and stored in each item's ImageIndex. SortShownList
 * sorts the list behind a shown view and restores the header's arrow.
 */
#include "model/ItemListModel.h"

#include "model/DataItem.h"
#include "model/FileListView.h"
#include "model/IconCache.h"
#include "model/ListSort.h"
#include "model/SizeText.h"

#include <QDate>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <QTreeView>

#include <cmath>
#include <cstdlib>

namespace {

// Both sides take their captions from here by column number; the local side shows the first five.
const char* const kRemoteCaptions[] = {"Name", "Size", "Type", "Date", "Time", "Attrib", "Owner", "Group"};
constexpr int kRemoteColumns = 8;
constexpr int kLocalColumns = 5;

bool AlignedRight(int column) {
    using M = CDataItemListModel;
    return column == M::ColSize || column == M::ColDate || column == M::ColTime || column == M::ColAttrib;
}

// The user's long time format without a zone name, which a listed time does not carry.
QString LongTimeFormat() {
    // Removes each run of "t" (the zone letters) together with the space before it, so a format
    // ending in " t" loses that ending. It is computed once, so a later locale change is not
    // picked up.
    static const QString format =
        QLocale().timeFormat(QLocale::LongFormat).remove(QRegularExpression(QStringLiteral("\\s*t+"))).trimmed();
    return format;
}

// Days since 30 December 1899 as a wall-clock date and time; no zone applies.
std::pair<QDate, QTime> SplitDays(double days) {
    // The fraction becomes rounded milliseconds, and a fraction that rounds to a full day carries
    // into the date. E.g. 2.25 is two days after the base date at 06:00; floor keeps the fraction
    // positive for negative values.
    const double whole = std::floor(days);
    const auto milliseconds = static_cast<int>(std::lround((days - whole) * 86400000.0));
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(whole) + milliseconds / 86400000);
    return {date, QTime(0, 0).addMSecs(milliseconds % 86400000)};
}

}  // namespace

// Keeps references to the list and the icon cache; both must outlive the model.
CDataItemListModel::CDataItemListModel(Side side, const CDataItemList& items, IconCache& icons, QObject* parent)
    : QAbstractTableModel(parent), side_(side), items_(items), icons_(icons) {}

void CDataItemListModel::SetRowCount(int rows) {
    // A reset makes the views drop every index and the selection they held for the old rows.
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

// No signal is sent; views keep what they last drew until a reset or Repaint.
void CDataItemListModel::SetRowsIgnored(bool ignored) { rowsIgnored_ = ignored; }

void CDataItemListModel::Repaint() {
    // One dataChanged over the whole table redraws all rows; an empty table sends nothing.
    if (rows_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
}

CDataItem* CDataItemListModel::ItemAt(int row) const { return row >= 0 ? items_.Item(row) : nullptr; }

// Sort numbers are 1-based so that 0 can mean "does not sort": columns ColName to ColDate give
// column + 1, any other gives 0.
int CDataItemListModel::SortNumberOfColumn(int column) { return column >= ColName && column <= ColDate ? column + 1 : 0; }

int CDataItemListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int CDataItemListModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return side_ == Side::Remote ? kRemoteColumns : kLocalColumns;
}

QVariant CDataItemListModel::RowIcon(CDataItem& item) const {
    // -1 means not yet resolved; the looked-up index is stored in the item, so each item asks the
    // cache only once.
    if (item.ImageIndex == -1) {
        if (item.IsFolder() || item.IsParent())
            item.ImageIndex = icons_.FolderIconIndex();
        else
            item.ImageIndex = icons_.IndexForFileName(item.FileName());
    }
    // A remote link is known from its flag; a local item carries the overlay choice in
    // OverlayIndex.
    const bool overlay = side_ == Side::Remote ? item.IsLink() : item.OverlayIndex == 1;
    return icons_.Icon(item.ImageIndex, overlay);
}

QVariant CDataItemListModel::DisplayText(const CDataItem& item, int column) const {
    if (column == ColName)
        return QString::fromStdString(item.Name);
    // The parent entry shows only its name.
    if (item.IsParent())
        return {};
    switch (column) {
    case ColSize:
        if (item.IsFolder())
            return {};
        // SizeInBytes, when set and returning true, shows the exact byte count; otherwise the size
        // is shown in K.
        return QString::fromStdString(SizeInBytes && SizeInBytes() ? FormatBytes(item.Size) : FormatSizeK(item.Size));
    case ColType:
        // A remote folder has no type; a local one shows its type name like any other entry.
        return side_ == Side::Remote && item.IsFolder() ? QVariant() : QString::fromStdString(item.TypeText);
    case ColDate:
    case ColTime: {
        // A local item with no shell attributes shows no date or time.
        if (!item.HasDate || (side_ == Side::Local && item.ShellAttributes == 0))
            return {};
        // Remote times are shifted by TimeShiftDays when that callback is set.
        const double shift = side_ == Side::Remote && TimeShiftDays ? TimeShiftDays() : 0.0;
        const auto [date, time] = SplitDays(item.Modified + shift);
        return column == ColDate ? QLocale().toString(date, QLocale::ShortFormat)
                                 : QLocale().toString(time, LongTimeFormat());
    }
    case ColAttrib:
        return QString::fromStdString(item.Attributes);
    case ColOwner:
        return QString::fromStdString(item.Owner);
    case ColGroup:
        return QString::fromStdString(item.Group);
    default:
        return {};
    }
}

QVariant CDataItemListModel::data(const QModelIndex& index, int role) const {
    // Rows at or past rows_ give nothing, even if the list holds more items.
    if (rowsIgnored_ || !index.isValid() || index.row() >= rows_)
        return {};
    CDataItem* item = items_.Item(index.row());
    if (!item)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return DisplayText(*item, index.column());
    case Qt::EditRole:
        // The editor starts from the name.
        return index.column() == ColName ? QString::fromStdString(item->Name) : QVariant();
    case Qt::DecorationRole:
        return index.column() == ColName ? RowIcon(*item) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (AlignedRight(index.column()) ? Qt::AlignRight : Qt::AlignLeft));
    default:
        return {};
    }
}

bool CDataItemListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || index.column() != ColName || !OnCaptionEdited || rowsIgnored_)
        return false;
    // OnCaptionEdited decides the rename; dataChanged is sent either way, so a refused rename
    // redraws the stored name.
    const bool renamed = OnCaptionEdited(index.row(), value.toString().toStdString());
    emit dataChanged(index, index);
    return renamed;
}

QVariant CDataItemListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(kRemoteCaptions[section]);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (AlignedRight(section) ? Qt::AlignRight : Qt::AlignLeft));
    return {};
}

Qt::ItemFlags CDataItemListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Draggable, so that a press on a selected row keeps the selection a drag may take along.
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren | Qt::ItemIsDragEnabled;
    const CDataItem* item = rowsIgnored_ ? nullptr : items_.Item(index.row());
    // Only local names whose shell attributes allow renaming can be edited in place.
    if (side_ == Side::Local && index.column() == ColName && item &&
        (item->ShellAttributes & CDataItem::ShellCanRename) != 0)
        result |= Qt::ItemIsEditable;
    return result;
}

// column is a sort number from SortNumberOfColumn, and 0 changes nothing but the arrow.
// storedColumn and descending are passed on to SortItemList, and the arrow is then shown at column
// abs(storedColumn) - 1 in their direction.
void SortShownList(FileListView& view, CDataItemListModel& model, CDataItemList& items, int& storedColumn,
                   bool& descending, int column) {
    // The header moves its arrow at every click, also on a column that does not sort: put it back.
    const auto showArrow = [&] {
        view.DetailsView()->header()->setSortIndicator(std::abs(storedColumn) - 1,
                                                       descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    };
    if (column == 0) {
        showArrow();
        return;
    }
    // Rows move during the sort, so the selection and the current row are dropped first rather
    // than left on different items.
    if (QItemSelectionModel* selection = view.selectionModel()) {
        selection->clearSelection();
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    SortItemList(items, storedColumn, descending, column);
    showArrow();
    // The row count is unchanged, so a repaint, not a reset, shows the new order.
    model.Repaint();
}
