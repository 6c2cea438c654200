/*
 * Finds the next row whose file name starts with the typed text. The search runs from the row
 * after the selection to the end, then from row 0 up to that start. With 5 rows and row 4
 * selected, start is 0 and the second pass is skipped.
 */
#include "model/TypeAhead.h"

#include "model/NameCompare.h"

int FindTypeAheadRow(int rowCount, int selectedRow, const std::string& typed,
                     const std::function<std::string(int)>& fileNameOfRow) {
    const int start = (selectedRow >= 0 && selectedRow + 1 < rowCount) ? selectedRow + 1 : 0;
    const auto searchFrom = [&](int first, int last) {
        for (int row = first; row < last; ++row) {
            if (StartsWithNoCase(fileNameOfRow(row), typed))
                return row;
        }
        return -1;
    };
    int found = searchFrom(start, rowCount);
    if (found < 0 && start > 0)
        found = searchFrom(0, start);
    return found;
}
