/*
 * Sorts a file list by name, size, type or date. Each item's sort key is built once, an index
 * permutation is sorted with the column's three-way compare, and the list is reordered by that
 * permutation. In name, size and type order, folders and other non-files come before files. Ties
 * fall back to the folded name. The caller keeps the sort state, and this file updates it.
 */
#include "model/ListSort.h"

#include "model/DataItem.h"
#include "model/NameCompare.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace {

// Dates are fractions of a day; times less than one millisecond apart count as equal and are
// ordered by name.
constexpr double kOneMillisecondInDays = 1.0 / 86400000.0;

int Three(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

int CompareText(const std::wstring& a, const std::wstring& b) { return Three(a.compare(b)); }

// Non-files come first.
int CompareKind(const ItemSortKey& a, const ItemSortKey& b) {
    return a.NonFile == b.NonFile ? 0 : (a.NonFile ? -1 : 1);
}

using KeyCompare = int (*)(const ItemSortKey&, const ItemSortKey&);

KeyCompare CompareForColumn(int column) {
    switch (column) {
    case 2:
        return CompareBySize;
    case 3:
        return CompareByType;
    case 4:
        return CompareByDate;
    default:
        return CompareByName;
    }
}

}  // namespace

ItemSortKey ItemSortKey::Of(const CDataItem& item, bool withType) {
    ItemSortKey key;
    key.NonFile = !item.IsFile();
    key.Name = NameSortKey(item.IsLink() ? item.Name : item.FileName());
    if (withType)
        key.Type = NameSortKey(item.TypeText);
    key.Size = item.Size;
    key.Modified = item.Modified;
    return key;
}

int CompareByName(const ItemSortKey& a, const ItemSortKey& b) {
    if (const int kind = CompareKind(a, b))
        return kind;
    return CompareText(a.Name, b.Name);
}

int CompareBySize(const ItemSortKey& a, const ItemSortKey& b) {
    // When both items are non-files their sizes are never compared, so folders stay in name order.
    if (a.NonFile && b.NonFile)
        return CompareText(a.Name, b.Name);
    if (const int kind = CompareKind(a, b))
        return kind;
    if (a.Size != b.Size)
        return a.Size < b.Size ? -1 : 1;
    return CompareText(a.Name, b.Name);
}

int CompareByType(const ItemSortKey& a, const ItemSortKey& b) {
    if (const int kind = CompareKind(a, b))
        return kind;
    if (const int type = CompareText(a.Type, b.Type))
        return type;
    return CompareText(a.Name, b.Name);
}

int CompareByDate(const ItemSortKey& a, const ItemSortKey& b) {
    // Date order has no non-file grouping, so folders mix with files by time.
    if (std::fabs(a.Modified - b.Modified) >= kOneMillisecondInDays)
        return a.Modified < b.Modified ? -1 : 1;
    return CompareText(a.Name, b.Name);
}

bool SortItemList(CDataItemList& items, int& storedColumn, bool& descending, int column) {
    if (column == 0)
        return false;
    if (column > 0) {
        // Example: stored 2 and a click on 2 gives descending. After that reversal the stored
        // value is -2, and the next click on 2 gives ascending because -2 is not 2.
        descending = column == storedColumn;
        storedColumn = column;
    }
    // A refill call (-1) keeps the direction and uses the magnitude of the stored column.
    const int sortColumn = std::abs(storedColumn);
    const KeyCompare compare = CompareForColumn(sortColumn);
    const int direction = descending ? -1 : 1;

    std::vector<ItemSortKey> keys;
    keys.reserve(static_cast<std::size_t>(items.Count()));
    for (const auto& item : items)
        keys.push_back(ItemSortKey::Of(*item, sortColumn == 3));
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    // The direction multiplies the whole compare, so descending also reverses the non-file
    // grouping and the name tie-break.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return direction * compare(keys[static_cast<std::size_t>(a)], keys[static_cast<std::size_t>(b)]) < 0;
    });
    items.Reorder(order);

    if (column > 0 && descending)
        storedColumn = -column;
    return true;
}
