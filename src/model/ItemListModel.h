#pragma once

#include <QAbstractTableModel>

#include <functional>
#include <string>

class CDataItem;
class CDataItemList;
class IconCache;

// The virtual model of a file list over its entries: the view is told the
// number of rows and each row is formatted only when the view draws it. Icons
// are looked up the first time a row is drawn and kept in the entry.
class CDataItemListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum class Side { Remote, Local };
    enum RemoteColumn { ColName, ColSize, ColType, ColDate, ColTime, ColAttrib, ColOwner, ColGroup };

    CDataItemListModel(Side side, const CDataItemList& items, IconCache& icons, QObject* parent = nullptr);

    // Read at draw time, so a changed setting shows at the next repaint.
    std::function<bool()> SizeInBytes;
    // Days added to remote times (the time-zone correction), 0 when off.
    std::function<double()> TimeShiftDays;
    // A caption edited in place (local list); false puts the old caption back.
    std::function<bool(int row, const std::string& newCaption)> OnCaptionEdited;

    // The number of rows the view shows; rows beyond the entries stay empty.
    void SetRowCount(int rows);
    // While the entries are emptied or rebuilt the view gets nothing.
    void SetRowsIgnored(bool ignored);
    bool RowsIgnored() const { return rowsIgnored_; }
    // Every row's contents changed (after sorting).
    void Repaint();
    CDataItem* ItemAt(int row) const;

    // The sort number of a header section: 1 name, 2 size, 3 type, 4 date, 0 none.
    static int SortNumberOfColumn(int column);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QVariant DisplayText(const CDataItem& item, int column) const;
    QVariant RowIcon(CDataItem& item) const;

    Side side_;
    const CDataItemList& items_;
    IconCache& icons_;
    int rows_ = 0;
    bool rowsIgnored_ = false;
};

class CDataItemList;
class FileListView;

// Sorts the items a view shows (see SortItemList for the column rules). The
// selection is dropped first, since the rows it names move.
void SortShownList(FileListView& view, CDataItemListModel& model, CDataItemList& items, int& storedColumn,
                   bool& descending, int column);
