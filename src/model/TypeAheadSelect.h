#pragma once

#include <QString>

#include <string>

class CDataItemList;
class FileListView;

// Runs the type-ahead search for typed text over a list's entries: the found
// row becomes the only selected row and is scrolled into view. Returns true
// when the key is to be swallowed (letters and digits), whether found or not.
bool RunTypeAhead(FileListView& view, const CDataItemList& entries, const QString& typed);

// Selects the entry shown with this name (case counts), as the only selected row; false when
// there is none.
bool SelectEntryNamed(FileListView& view, const CDataItemList& entries, const std::string& name);
