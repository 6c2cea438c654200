#pragma once

#include <string>

class CDataItem;
struct stat;

// Fills a local item as CDataItem::FromPath does, from its lstat status, which a folder fill reads
// relative to the open folder; canRename: the item's folder may be written.
void FillFromLocalStatus(CDataItem& item, const std::string& localPath, const struct stat& linkStatus,
                         bool canRename);
