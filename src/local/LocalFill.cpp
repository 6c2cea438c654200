/*
 * Builds the list entries for a local folder. Paths are joined without doubling "/", and dot-names
 * are hidden unless they are asked for. MakeLocalEntry makes a single entry, optionally with its
 * icon. FillLocalEntries reads a whole folder in one readdir pass, using fstatat relative to the
 * open folder. It looks up icons during the fill only when fewer than kIconFetchLimit entries were
 * added.
 */
#include "local/LocalFill.h"

#include "model/DataItem.h"
#include "model/IconCache.h"
#include "model/LocalStatus.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

void FetchIcon(CDataItem& item, IconCache& icons) {
    // Every folder gets the same icon, while a file's icon is chosen by its name.
    item.ImageIndex = item.IsFolder() ? icons.FolderIconIndex() : icons.IndexForFileName(item.Name);
}

}  // namespace

std::string JoinLocalPath(const std::string& folder, const std::string& name) {
    // "/" with "a" gives "/a" and "/home" with "a" gives "/home/a". An empty folder also gives
    // "/a".
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

bool IsHiddenName(std::string_view name) { return !name.empty() && name.front() == '.'; }

std::unique_ptr<CDataItem> MakeLocalEntry(const std::string& folder, const std::string& name, bool showHidden,
                                          IconCache* icons) {
    if (!showHidden && IsHiddenName(name))
        return nullptr;
    std::unique_ptr<CDataItem> item = CDataItem::NewFromPath(JoinLocalPath(folder, name));
    // NewFromPath may give null, for example for an item that vanished, and then no icon is looked
    // up.
    if (item && icons)
        FetchIcon(*item, *icons);
    return item;
}

int FillLocalEntries(const std::string& folder, bool showHidden, CDataItemList& entries, IconCache& icons) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    // One pass, each status read relative to the open folder: a large folder costs little more
    // than reading its names and their status.
    const int folderFd = ::dirfd(dir);
    // A single check of write permission on the folder decides whether any of its entries can be
    // renamed.
    const bool canRename = ::access(folder.c_str(), W_OK) == 0;
    const int first = entries.Count();
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || (!showHidden && IsHiddenName(name)))
            continue;
        struct stat linkStatus {};
        // AT_SYMLINK_NOFOLLOW makes a link describe itself, not its target.
        if (::fstatat(folderFd, name, &linkStatus, AT_SYMLINK_NOFOLLOW) != 0)
            continue;  // gone meanwhile
        auto item = std::make_unique<CDataItem>();
        FillFromLocalStatus(*item, JoinLocalPath(folder, name), linkStatus, canRename);
        entries.Add(std::move(item));
    }
    ::closedir(dir);
    // Only this call's additions are counted, because entries may already hold items.
    const int added = entries.Count() - first;
    // A small folder gets its icons now; a large one only for the rows drawn.
    if (added < kIconFetchLimit) {
        for (int row = first; row < entries.Count(); ++row)
            FetchIcon(*entries.Item(row), icons);
    }
    return added;
}
