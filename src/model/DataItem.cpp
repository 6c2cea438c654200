/*
 * Fills CDataItem from either a parsed listing entry or the lstat and stat results of a local
 * path. Path is joined with "/", and FileName is derived from it lazily, with the cache cleared
 * wherever Path is set. CDataItemList owns its items through unique_ptr and hands out raw
 * pointers. It offers index access, sorting by a three-way compare, reordering by a list of
 * positions, and lookup by exact or case-ignoring name.
 */
#include "model/DataItem.h"

#include "app/DebugLog.h"
#include "app/PathParts.h"
#include "app/TextTrim.h"
#include "ftp/ListingParser.h"
#include "app/DateTime.h"
#include "model/LocalStatus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Only ASCII letters are folded, so any other byte must match exactly.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// Without a desktop shell the type text comes from the name, as a file manager shows it.
std::string LocalTypeText(const std::string& name, bool isFolder) {
    if (isFolder)
        return "Folder";
    const std::string extension = ExtensionOf(name);
    // The extension's first character is dropped, so ".txt" gives "TXT File". An empty extension,
    // or one that is just ".", gives "File".
    return extension.size() > 1 ? AsciiUpper(extension.substr(1)) + " File" : "File";
}

}  // namespace

void CDataItem::SetPath(const std::string& folder, const std::string& name) {
    // Path changes below, so the cached file name would otherwise be stale.
    fileNameCache.text.clear();
    // An empty folder means the name is already a full path, which is how FillFromLocalStatus
    // calls it.
    if (folder.empty()) {
        Path = name;
        return;
    }
    Path = folder;
    // This avoids a doubled separator: folder "/" with name "a" gives "/a", and folder "/pub"
    // gives "/pub/a".
    if (Path.back() != '/')
        Path += '/';
    Path += name;
}

const std::string& CDataItem::FileName() const {
    std::string& cached = fileNameCache.text;
    // An empty cache means the name has not been computed yet. If the part after the last "/" is
    // empty, as for "/pub/", it is recomputed on each call and the whole Path is returned.
    if (cached.empty()) {
        // "/" is the only separator on both sides: "\\" is part of a name.
        const std::size_t separator = Path.find_last_of('/');
        cached = separator == std::string::npos ? Path : Path.substr(separator + 1);
    }
    return cached.empty() ? Path : cached;
}

void CDataItem::FromListingEntry(const ListingEntry& entry, const std::string& remoteFolder) {
    Size = entry.Size;
    Modified = entry.Modified;
    // A listing entry always supplies a date.
    HasDate = true;
    // DOS listings carry no permissions.
    const bool hasRights = !entry.GroupRights.empty() && entry.GroupRights[0] != '?';
    Attributes = hasRights ? entry.OwnerRights + entry.GroupRights + entry.OtherRights : std::string();
    Owner = entry.Owner;
    Group = entry.Group;
    fileNameCache.text.clear();
    Name = entry.Name;
    if (entry.EntryType == ListingEntryType::SymbolicLink) {
        // For a link, Path is the link target rather than folder plus name, and the type comes
        // from the target's extension. A target with no extension is flagged as a folder.
        Path = entry.LinkTarget;
        const std::string extension = ExtensionOf(entry.LinkTarget);
        TypeText = AsciiUpper(extension);
        // Only a guess: the remote list asks the server where the answer matters.
        Flags = LinkFlag | (extension.empty() ? FolderFlag : FileFlag);
        return;
    }
    SetPath(remoteFolder, entry.Name);
    TypeText = AsciiUpper(ExtensionOf(entry.Name));
    Flags = entry.EntryType == ListingEntryType::Directory ? FolderFlag : FileFlag;
}

std::unique_ptr<CDataItem> CDataItem::NewFromListingEntry(const ListingEntry& entry,
                                                          const std::string& remoteFolder) {
    auto item = std::make_unique<CDataItem>();
    item->FromListingEntry(entry, remoteFolder);
    return item;
}

bool CDataItem::FromPath(const std::string& localPath) {
    struct stat linkStatus {};
    if (::lstat(localPath.c_str(), &linkStatus) != 0) {
        // On failure the item is left untouched and the caller receives false.
        LOG("Exception %s at 0x%06X", std::strerror(errno), CallerAddress());
        return false;
    }
    // The item counts as renameable when its parent folder is writable.
    FillFromLocalStatus(*this, localPath, linkStatus, ::access(ParentFolder(localPath).c_str(), W_OK) == 0);
    return true;
}

void FillFromLocalStatus(CDataItem& item, const std::string& localPath, const struct stat& linkStatus,
                         bool canRename) {
    const bool isLink = S_ISLNK(linkStatus.st_mode);
    struct stat status {};
    // A dangling link is still listed, as the link itself.
    if (!isLink || ::stat(localPath.c_str(), &status) != 0)
        status = linkStatus;

    // A directory with a zip name is treated as a file.
    const bool isFolder = S_ISDIR(status.st_mode) && !IsZipName(localPath);
    item.Name = BaseName(localPath);
    item.SetPath("", localPath);
    item.TypeText = LocalTypeText(item.Name, isFolder);
    item.ShellAttributes = CDataItem::ShellFileSystem;
    if (isFolder)
        item.ShellAttributes |= CDataItem::ShellFolder | CDataItem::ShellFileSysAncestor;
    if (isLink)
        item.ShellAttributes |= CDataItem::ShellLink;
    if (canRename)
        item.ShellAttributes |= CDataItem::ShellCanRename;

    // Folders always report a size of 0.
    item.Size = isFolder ? 0 : static_cast<std::int64_t>(status.st_size);
    const std::optional<double> modified = LocalDateTimeFromTime(status.st_mtim.tv_sec);
    item.HasDate = modified.has_value();
    if (!item.HasDate)
        LOG("Exception no local time (%s)", localPath.c_str());
    // Without a local time, Modified is 0 and HasDate is false.
    item.Modified = modified.value_or(0);
    item.Flags = (isFolder ? CDataItem::FolderFlag : CDataItem::FileFlag) | (isLink ? CDataItem::LinkFlag : 0);
    // The overlay index is 1 for links and -1 for everything else.
    item.OverlayIndex = isLink ? 1 : -1;
}

std::unique_ptr<CDataItem> CDataItem::NewFromPath(const std::string& localPath) {
    auto item = std::make_unique<CDataItem>();
    // Null is returned when lstat fails.
    if (!item->FromPath(localPath))
        return nullptr;
    return item;
}

CDataItem* CDataItemList::Item(int index) const {
    // An index outside 0 to Count() minus 1 yields null.
    if (index < 0 || index >= Count())
        return nullptr;
    return items[static_cast<std::size_t>(index)].get();
}

CDataItem* CDataItemList::Add(std::unique_ptr<CDataItem> item) {
    items.push_back(std::move(item));
    // The returned pointer stays valid while the list still owns the item, since sorting and
    // reordering move only the unique_ptrs.
    return items.back().get();
}

CDataItem* CDataItemList::AddCopy(const CDataItem& item) { return Add(std::make_unique<CDataItem>(item)); }

CDataItem* CDataItemList::AddNew() { return Add(std::make_unique<CDataItem>()); }

void CDataItemList::Sort(const CompareFunction& compare) {
    // compare returns a negative value for "less". std::sort is not stable, so items that compare
    // equal may change their order.
    std::sort(items.begin(), items.end(),
              [&compare](const auto& a, const auto& b) { return compare(*a, *b) < 0; });
}

void CDataItemList::Reorder(const std::vector<int>& order) {
    // A size mismatch leaves the list unchanged. Otherwise position i receives the item that was
    // at order[i], so {2,0,1} moves the former third item to the front.
    if (order.size() != items.size())
        return;
    std::vector<std::unique_ptr<CDataItem>> reordered;
    reordered.reserve(items.size());
    for (const int index : order)
        reordered.push_back(std::move(items.at(static_cast<std::size_t>(index))));
    items = std::move(reordered);
}

CDataItem* CDataItemList::FindByName(const std::string& name) const {
    // The match is exact, and the first match in list order wins.
    for (const auto& item : items)
        if (item->FileName() == name)
            return item.get();
    return nullptr;
}

CDataItem* CDataItemList::FindByNameNoCase(const std::string& name) const {
    // Case is ignored for ASCII letters only, and the first match in list order wins.
    for (const auto& item : items)
        if (EqualNoCase(item->FileName(), name))
            return item.get();
    return nullptr;
}
