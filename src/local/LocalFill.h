#pragma once

#include <memory>
#include <string>
#include <string_view>

class CDataItem;
class CDataItemList;
class IconCache;

// folder + "/" + name, without doubling a trailing "/".
std::string JoinLocalPath(const std::string& folder, const std::string& name);

// Names beginning with "." are the hidden items of a Linux folder.
bool IsHiddenName(std::string_view name);

// The entry of one item of a local folder, or none when the item is hidden
// (and hidden items are not shown) or has vanished meanwhile. With icons
// given, the entry's icon is looked up now instead of when it is first drawn.
std::unique_ptr<CDataItem> MakeLocalEntry(const std::string& folder, const std::string& name, bool showHidden,
                                          IconCache* icons);

// Appends the entries of folder; returns how many were added. A folder that
// cannot be read gives none. Icons are looked up during the fill only for
// folders of fewer than kIconFetchLimit items.
int FillLocalEntries(const std::string& folder, bool showHidden, CDataItemList& entries, IconCache& icons);

constexpr int kIconFetchLimit = 100;
