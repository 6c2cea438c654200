// Sizes of remote folder trees. The server has no command for it, so each folder is entered and
// listed, links are resolved and linked files asked for their size.
#include "session/DirSize.h"

#include "app/DebugLog.h"
#include "ftp/ListingParser.h"
#include "ftp/RemotePath.h"
#include "model/DataItem.h"
#include "session/FtpSession.h"
#include "session/WalkGuard.h"

#include <optional>
#include <vector>

namespace {

// One level of the walk; the guard holds the folders entered on the way down (logical: links included).
class SizeWalk {
public:
    // Holds references only. totals_ is the caller's object, shared by every level of the
    // recursion, and progress_ may be null.
    SizeWalk(FtpSession& session, SizeTotals& totals, const SizeProgress* progress)
        : session_(session), totals_(totals), progress_(progress) {}

    bool Walk(const std::string& path, WalkGuard& chain) {
        LOG("DirSize (%s)", path.c_str());
        // The server's folder before the walk. Each level changes folder, and the final CHDIR back
        // keeps the server where the caller left it.
        const std::string remembered = session_.Details().CurrentFolder;
        session_.SetTransferMode(true);
        // Checked before entering the folder: a branch deeper than the guard allows counts as one
        // unread folder and is not listed.
        if (!chain.MayDescend()) {
            LOG("Error: folders nested deeper than %d levels at '%s'", WalkGuard::MaxDepth, path.c_str());
            ++totals_.unreadFolders;
            return false;
        }
        if (!session_.FTP_CHDIR(path, false)) {
            ++totals_.unreadFolders;
            return false;
        }
        // The folder the server reports after the change, not the path asked for. It goes into the
        // chain and is the base of every child path built below.
        const std::string here = session_.Details().CurrentFolder;
        chain.Enter(here);
        Action("Counting", path);
        const std::optional<FtpListing> listing = session_.FTP_LIST("", false);
        bool result = listing.has_value();
        // Sub-folders are only collected while the listing is counted and are walked afterwards,
        // so the current folder does not change in the middle of counting.
        std::vector<std::string> descents;
        if (listing) {
            for (const ListingEntry& entry : listing->Entries) {
                if (session_.AbortRequested())
                    break;
                Count(entry, here, chain, descents);
            }
        } else {
            ++totals_.unreadFolders;
        }
        // A folder that cannot be read ends only its own branch: its siblings are still counted.
        for (const std::string& folder : descents) {
            if (session_.AbortRequested() || !session_.Client().Connected()) {
                result = false;
                break;
            }
            // A failed child makes this level's result false but does not stop its siblings.
            if (!Walk(folder, chain))
                result = false;
        }
        // Leaves the chain before returning, so the chain again holds exactly the folders above
        // the caller's level.
        chain.Leave();
        if (session_.AbortRequested()) {
            // After an abort, replies still outstanding are dropped, so the next command does not
            // read a stale answer.
            session_.Client().DiscardPendingReplies();
            result = false;
        }
        // Reported (report set to true), since failing to get back would leave the session in
        // another folder.
        session_.FTP_CHDIR(remembered, true);
        return result;
    }

private:
    void Count(const ListingEntry& entry, const std::string& here, const WalkGuard& chain,
               std::vector<std::string>& descents) {
        if (entry.EntryType == ListingEntryType::SymbolicLink) {
            Action("Resolving", entry.Name);
            // With no target in the listing, the link's own name stands in for it.
            const std::string target = entry.LinkTarget.empty() ? entry.Name : entry.LinkTarget;
            if (session_.FTP_TESTDIR(here, entry.Name)) {
                ++totals_.folders;
                // A link back to a folder on the way down would be walked for ever.
                const std::string targetPath = LinkedFolder(here, target, [this, &here](const std::string& path) {
                    return session_.FTP_TESTDIR(here, path);
                });
                // A link whose target is already on the chain is counted as a folder but not
                // walked. Other linked folders are entered through the link path, not the target.
                if (chain.LeadsBack(targetPath))
                    LOG("Link '%s' leads back to '%s': not walked", entry.Name.c_str(), targetPath.c_str());
                else
                    descents.push_back(RemoteChildPath(here, entry.Name));  // the server follows the link
            } else {
                Action("Sizing", target);
                // The listed size is the link's own; the server knows the target's.
                const std::int64_t size = session_.FTP_SIZE(RemoteChildPath(here, entry.Name), false);
                // A negative size means the server gave none. The file is still counted, with no
                // bytes added.
                if (size >= 0)
                    totals_.bytes += static_cast<double>(size);
                ++totals_.files;
            }
        } else if (entry.EntryType == ListingEntryType::Directory) {
            ++totals_.folders;
            descents.push_back(RemoteChildPath(here, entry.Name));
        } else {
            // Every entry that is neither a link nor a directory is counted as a file by its
            // listed size.
            totals_.bytes += static_cast<double>(entry.Size);
            ++totals_.files;
        }
        if (progress_ && progress_->Counted)
            progress_->Counted(totals_.bytes);
    }

    void Action(const std::string& action, const std::string& name) {
        if (progress_ && progress_->SetAction)
            progress_->SetAction(action, name);
    }

    FtpSession& session_;
    SizeTotals& totals_;
    const SizeProgress* progress_;
};

}  // namespace

// A fresh guard for each top-level call, so separate trees never share depth or loop state.
bool FTP_DirSize(FtpSession& session, const std::string& path, SizeTotals& totals, const SizeProgress* progress) {
    WalkGuard chain;
    return SizeWalk(session, totals, progress).Walk(path, chain);
}

// Parent entries are skipped. The abort flag is checked only after a folder, so a run of files is
// always counted in full.
void PreCalculate(FtpSession& session, const CDataItemList& selection, SizeTotals& totals, bool descend,
                  const SizeProgress* progress) {
    for (const auto& item : selection) {
        if (!session.Client().Connected())
            break;
        if (item->IsParent())
            continue;
        if (item->IsFile()) {
            totals.bytes += static_cast<double>(item->Size);
            ++totals.files;
        } else if (item->IsFolder()) {
            ++totals.folders;
            if (descend)
                FTP_DirSize(session, item->Path, totals, progress);
            else
                totals.unsizedFolders = true;
            if (session.AbortRequested())
                break;
        }
    }
}
