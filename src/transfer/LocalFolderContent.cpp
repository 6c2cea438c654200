/*
 * Reads one local folder for an upload walk. Each entry is sorted into files, folders or skipped
 * links by lstat, and links that are followed are sorted by a stat of their target.
 */
#include "transfer/LocalFolderContent.h"

#include "local/LocalFill.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

LocalFolderContent LocalFolderContent::Read(const std::string& folder, bool noShortcuts) {
    LocalFolderContent content;
    // unique_ptr runs closedir on every return, and a folder that cannot be opened yields empty
    // lists.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return content;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (IsHiddenName(name))
            continue;
        const std::string path = JoinLocalPath(folder, name);
        struct stat own{};
        // An entry that vanished or cannot be examined is left out.
        if (::lstat(path.c_str(), &own) != 0)
            continue;
        struct stat target = own;
        if (S_ISLNK(own.st_mode)) {
            if (noShortcuts) {
                content.links.push_back(name);
                continue;
            }
            if (::stat(path.c_str(), &target) != 0)
                continue;  // dangling
        }
        // Entries that are neither regular files nor folders, such as devices, sockets or pipes,
        // are left out.
        if (S_ISREG(target.st_mode))
            content.files.push_back(name);
        else if (S_ISDIR(target.st_mode))
            content.folders.push_back(name);
    }
    for (auto* names : {&content.files, &content.links, &content.folders})
        std::sort(names->begin(), names->end());
    return content;
}
