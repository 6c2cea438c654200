#pragma once

#include <QString>

class CDataItemList;
class FileListView;

// Runs the type-ahead search for typed text over a list's entries: the found
// row becomes the only selected row and is scrolled into view. Returns true
// when the key is to be swallowed (letters and digits), whether found or not.
bool RunTypeAhead(FileListView& view, const CDataItemList& entries, const QString& typed);
