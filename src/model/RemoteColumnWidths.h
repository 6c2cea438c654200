#pragma once

struct ConnectionDetails;
class QTreeView;

// The remote list's column widths belong to the connection definition.

// Copies the current widths into the record; with persist, also into the definition's stored keys.
void SaveColumnWidths(ConnectionDetails& record, const QTreeView& remoteList, bool persist);

// Sets the widths from the record; "Attrib", "Owner" and "Group" show only when the definition
// lists them, with width 100 when their stored width is 0.
void ApplyColumnWidths(const ConnectionDetails& record, QTreeView& remoteList);
