#include "local/LocalFill.h"

#include "model/DataItem.h"
#include "model/IconCache.h"

#include <dirent.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

}  // namespace

std::string JoinLocalPath(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

bool IsHiddenName(const std::string& name) { return !name.empty() && name.front() == '.'; }

std::unique_ptr<CDataItem> MakeLocalEntry(const std::string& folder, const std::string& name, bool showHidden,
                                          IconCache* icons) {
    if (!showHidden && IsHiddenName(name))
        return nullptr;
    std::unique_ptr<CDataItem> item = CDataItem::NewFromPath(JoinLocalPath(folder, name));
    if (item && icons)
        item->ImageIndex = item->IsFolder() ? icons->FolderIconIndex() : icons->IndexForFileName(name);
    return item;
}

int FillLocalEntries(const std::string& folder, bool showHidden, CDataItemList& entries, IconCache& icons) {
    const std::vector<std::string> names = FolderNames(folder);
    const auto shown = showHidden ? names.size()
                                  : static_cast<std::size_t>(std::count_if(names.begin(), names.end(),
                                                                           [](const std::string& name) {
                                                                               return !IsHiddenName(name);
                                                                           }));
    IconCache* fetchIcons = shown < static_cast<std::size_t>(kIconFetchLimit) ? &icons : nullptr;
    entries.SetCapacity(entries.Count() + static_cast<int>(shown));
    int added = 0;
    for (const std::string& name : names) {
        if (std::unique_ptr<CDataItem> item = MakeLocalEntry(folder, name, showHidden, fetchIcons)) {
            entries.Add(std::move(item));
            ++added;
        }
    }
    return added;
}
