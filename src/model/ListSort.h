#pragma once

#include <cstdint>
#include <string>

class CDataItem;
class CDataItemList;

// What the compare functions look at, computed once per item so that a large
// list is not collated again at every comparison.
struct ItemSortKey {
    bool NonFile = false;  // folders, links to folders and the parent entry
    std::wstring Name;     // Name for a link, FileName otherwise; case folded
    std::wstring Type;
    std::int64_t Size = 0;
    double Modified = 0;

    // The type key is built only when asked: only the type column reads it.
    static ItemSortKey Of(const CDataItem& item, bool withType = true);
};

int CompareByName(const ItemSortKey& a, const ItemSortKey& b);
int CompareBySize(const ItemSortKey& a, const ItemSortKey& b);
int CompareByType(const ItemSortKey& a, const ItemSortKey& b);
int CompareByDate(const ItemSortKey& a, const ItemSortKey& b);

// Sorts by the list's sort state: storedColumn is 1 name, 2 size, 3 type or
// 4 date, kept negated after a click that reversed the order so that the next
// click on the same column sorts ascending again. column > 0 is a header
// click, -1 re-sorts after a refill with the kept state, 0 does nothing.
// Returns false when nothing was sorted.
bool SortItemList(CDataItemList& items, int& storedColumn, bool& descending, int column);
