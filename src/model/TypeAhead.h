#pragma once

#include <functional>
#include <string>

// The type-ahead search shared by the local and the remote list: starting at
// the row after the selected one (or at the first row), the first row whose
// file name begins with the typed text, case ignored; wraps to the first row
// once. Returns -1 when no row matches.
int FindTypeAheadRow(int rowCount, int selectedRow, const std::string& typed,
                     const std::function<std::string(int)>& fileNameOfRow);
