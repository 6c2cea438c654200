// Whether remote names exist, with their dates and sizes, decided from full listings of their folders:
// servers expand a LIST pattern each in their own way (or refuse it), so a pattern's answer proves nothing.
#include "session/FtpSession.h"

#include "app/DebugLog.h"
#include "ftp/RemotePath.h"
#include "model/DataItem.h"

#include <string>

namespace {

bool IsHiddenName(const std::string& name) { return !name.empty() && name.front() == '.'; }

// "-a", "-la", ...: the listing shows hidden entries already.
bool OptionsListHidden(const std::string& options) {
    return !options.empty() && options.front() == '-' && options.find_first_of("aA") != std::string::npos;
}

// A listing asked for with "-a" counts only when it holds everything the plain one did: a server that
// took "-a" for a name to match would list less.
bool HoldsAllOf(const ListingEntries& all, const ListingEntries& plain) {
    for (const ListingEntry& entry : plain)
        if (!RemoteFolderCache::FindName(all, entry.Name))
            return false;
    return true;
}

}  // namespace

std::string FtpSession::AbsoluteRemoteFolder(const std::string& folderPart) const {
    return NormalRemotePath(details_.CurrentFolder.empty() ? "/" : details_.CurrentFolder, folderPart);
}

const ListingEntries* FtpSession::FolderListing(const std::string& folderPart, const std::string& name,
                                                bool withHidden) {
    const std::string folder = AbsoluteRemoteFolder(folderPart);
    if (const ListingEntries* kept = folderCache_.Find(folder, name, withHidden))
        return kept;
    const std::string argument = ListArgument(withHidden ? "-a" : details_.ListOptions, "");
    try {
        ftp_.DiscardPendingReplies();
        SetTransferMode(false);
        if (folder == AbsoluteRemoteFolder("")) {
            ftp_.List(nullptr, argument, true);
        } else {
            // Entered rather than named: some servers split a LIST argument at blanks or match it as a pattern.
            const std::string here = ftp_.RetrieveCurrentDir();
            ftp_.ChangeDir(folderPart);
            try {
                ftp_.List(nullptr, argument, true);
            } catch (const std::exception&) {
                ReturnToFolder(here);
                throw;
            }
            if (!ReturnToFolder(here))
                return nullptr;
        }
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
        return nullptr;
    }
    folderCache_.Store(folder, withHidden, std::move(ftp_.DirectoryListing()));
    return folderCache_.Find(folder, name, withHidden);
}

RemotePresence FtpSession::LookUpRemoteName(const std::string& path, ListingEntry* found) {
    // Outside an operation nothing is kept: every question gets a fresh listing.
    if (!busy_.IsBusy())
        folderCache_.Clear();
    const std::string folderPart = RemoteFolderPart(path);
    const std::string name = RemoteBaseName(path);
    if (name.empty() || !ftp_.Connected())
        return RemotePresence::Unknown;
    const ListingEntries* listing = FolderListing(folderPart, name, false);
    if (!listing)
        return RemotePresence::Unknown;
    const ListingEntry* entry = RemoteFolderCache::FindName(*listing, name);
    // Many servers leave hidden names out of a plain listing (vsftpd does unless told otherwise).
    if (!entry && IsHiddenName(name) && !OptionsListHidden(details_.ListOptions)) {
        const ListingEntries* all = FolderListing(folderPart, name, true);
        listing = FolderListing(folderPart, name, false);
        if (!all || !listing || !HoldsAllOf(*all, *listing))
            return RemotePresence::Unknown;
        entry = RemoteFolderCache::FindName(*all, name);
    }
    if (!entry)
        return RemotePresence::Absent;
    if (found)
        *found = *entry;
    return RemotePresence::Present;
}

void FtpSession::NoteRemoteChange(const std::string& path) {
    folderCache_.NoteChange(AbsoluteRemoteFolder(RemoteFolderPart(path)), RemoteBaseName(path));
}

RemotePresence FtpSession::FTP_Exists(const std::string& name, CDataItem* item) {
    LOG("Exists (%s)", name.c_str());
    ListingEntry entry;
    const RemotePresence presence = LookUpRemoteName(name, &entry);
    if (presence == RemotePresence::Present && item)
        item->FromListingEntry(entry, AbsoluteRemoteFolder(RemoteFolderPart(name)));  // SetPath adds the separator
    return presence;
}

bool FtpSession::FTP_FileDateTime(const std::string& name, double& date) {
    LOG("FileDateTime (%s)", name.c_str());
    ListingEntry entry;
    if (LookUpRemoteName(name, &entry) != RemotePresence::Present)
        return false;
    date = entry.Modified;
    return true;
}

std::int64_t FtpSession::FTP_SIZE2(const std::string& path) {
    LOG("FTP_SIZE2 (%s)", path.c_str());
    ListingEntry entry;
    if (LookUpRemoteName(path, &entry) != RemotePresence::Present || entry.EntryType == ListingEntryType::Directory)
        return -1;
    return entry.Size;
}
