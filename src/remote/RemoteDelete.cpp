/*
 * Deletes remote files and folders, asking before each entry unless a standing "yes to all" answer
 * applies, and recursing into folders through KillDir. DeleteRemoteItems counts the entries that
 * are not ".." for the progress display. It then deletes each file or link directly, or removes a
 * folder's tree node and calls FTP_KILLDIR. The abort mark lives in the session: Cancel in a
 * confirmation or Abort in a continue prompt sets it, every loop checks it, and DeleteRemoteItems
 * clears it at the end. KillDir first tries a plain RMD and enters, lists and empties the folder
 * only when that fails.
 */
#include "remote/RemoteDelete.h"

#include "app/DebugLog.h"
#include "config/Config.h"
#include "facade/UiFacade.h"
#include "ftp/ListingParser.h"
#include "ftp/RemotePath.h"
#include "model/DataItem.h"
#include "model/FtpTreeView.h"
#include "remote/RemoteProgress.h"
#include "session/FtpSession.h"
#include "session/WalkGuard.h"

#include <vector>

bool ConfirmLinkAction(const std::string& name, bool renaming) {
    // With this setting off, links are deleted or renamed without asking.
    if (!TheProgramSettings().ConfirmShortcuts())
        return true;
    const std::string doing = renaming ? "renaming" : "deleting";
    const std::string verb = renaming ? "rename" : "delete";
    return AskQuestion("Confirm Link Action",
                       "The file \"" + name + "\" is actually a link (shortcut) and " + doing +
                           " it may not have the desired effect.  Often the server will " + verb +
                           " the file pointed to by the link.  Are you sure that you want to do this?",
                       renaming ? "&Rename Link" : "&Delete Link", "Skip Link");
}

bool RemoteDelete::Aborted() const { return session_.AbortRequested(); }

bool RemoteDelete::ConfirmDelete(const std::string& text, bool& yesToAll) {
    // Once Yes to All has been chosen, later calls return true without asking until
    // DeleteRemoteItems resets the flag at its next start.
    if (yesToAll)
        return true;
    switch (ShowMessage("Confirm", text, MessageIcon::Question, MessageButtons::YesNoCancelYesToAll)) {
    case MessageAnswer::YesToAll:
        yesToAll = true;
        return true;
    case MessageAnswer::Yes:
        return true;
    case MessageAnswer::Cancel:
        session_.SetAbortRequested(true);
        return false;
    // No, or any other answer such as closing the dialog, skips only this entry and leaves the
    // abort mark alone.
    default:
        return false;
    }
}

void RemoteDelete::AskContinue(const std::string& message) {
    if (!AskQuestion("Confirmation", message, "&Continue", "&Abort"))
        session_.SetAbortRequested(true);
}

void RemoteDelete::DeleteRemoteItems(const CDataItemList& entries) {
    // An empty list, a busy session or a failed connection returns before any progress is started.
    if (entries.Count() == 0 || session_.Busy().IsBusy() || !session_.EnsureConnected())
        return;
    filesYesToAll_ = false;
    foldersYesToAll_ = false;
    int total = 0;
    // The total leaves out ".." entries, so three files plus ".." give 3.
    for (const auto& item : entries)
        total += item->IsParent() ? 0 : 1;
    progress_.Begin(total);
    int counter = 0;
    for (const auto& item : entries) {
        if (Aborted())
            break;
        if (item->IsParent())
            continue;
        const std::string& name = item->FileName();
        const int line = progress_.AddReportLine(name, false);
        progress_.SetAction("Deleting", name);
        // A declined link is skipped without advancing the counter or the progress.
        if (item->IsLink() && !ConfirmLinkAction(name, false))
            continue;
        // succeeded stays true when the answer is No, so a skipped entry never brings up the
        // continue prompt.
        bool succeeded = true;
        // A link, even one to a folder, goes as the link itself: entering it would empty its target.
        if (item->IsFile() || item->IsLink()) {
            if (ConfirmDelete("Delete the file: " + name + "?", filesYesToAll_)) {
                succeeded = session_.FTP_DELETE(item->Path, true);
                progress_.SetReportState(line, succeeded);
            }
        } else if (ConfirmDelete("Delete the folder \"" + name + "\" and all of its contents?",
                                 foldersYesToAll_)) {
            // The tree node is removed before the server delete runs, so it is gone even if that
            // delete fails.
            tree_.DeleteNodePath(item->Path, false);
            succeeded = FTP_KILLDIR(item->Path, false, true);
            progress_.SetReportState(line, succeeded);
        }
        ++counter;
        progress_.NextItem();
        // The counter check means no continue prompt appears after the last item.
        if (!succeeded && !Aborted() && counter < total)
            AskContinue("Continue to delete remaining files?");
    }
    progress_.End();
    // The abort mark is cleared so the next operation starts without it.
    session_.SetAbortRequested(false);
}

bool RemoteDelete::FTP_KILLDIR(const std::string& path, bool returnToParent, bool report) {
    return KillDir(path, returnToParent, report, 0);
}

bool RemoteDelete::KillDir(const std::string& path, bool returnToParent, bool report, int depth) {
    LOG("FTP_KILLDIR (%s)", path.c_str());
    session_.SetTransferMode(true);
    const std::string remembered = session_.Details().CurrentFolder;
    // An empty folder goes with this first RMD, sent with reporting off, so a failure here shows
    // nothing; only a folder that resists is entered.
    if (session_.FTP_RMDIR(path, false))
        return true;
    // A deeper tree is a server that shows a folder inside itself.
    if (depth >= WalkGuard::MaxDepth) {
        LOG("Error: folders nested deeper than %d levels at '%s'", WalkGuard::MaxDepth, path.c_str());
        return false;
    }
    std::string here;
    // FTP_CWD fills here with the server's own name for the folder, which becomes the base of
    // every child's absolute path.
    if (!session_.FTP_CHDIR(path, report) || !session_.FTP_CWD(here, report))
        return false;
    const std::optional<FtpListing> listing = session_.FTP_LIST("", report);
    // If the listing fails, succeeded becomes false, and the folder is not removed at the end.
    bool succeeded = listing.has_value();
    if (succeeded && !Aborted()) {
        std::vector<std::string> folders;
        std::vector<std::string> files;
        for (const ListingEntry& entry : listing->Entries) {
            const std::string child = RemoteChildPath(here, entry.Name);
            if (entry.EntryType == ListingEntryType::SymbolicLink) {
                // Removed as a link, never entered: what it points to lies outside this tree.
                if (ConfirmLinkAction(entry.Name, false)) {
                    files.push_back(child);
                } else {
                    LOG("Link skipped: %s", child.c_str());
                    progress_.AddReportLine(child, false);
                }
            } else if (entry.EntryType == ListingEntryType::Directory) {
                folders.push_back(child);
            } else {
                files.push_back(child);
            }
        }
        // Both lists are built before anything is deleted, so deletions never run during the loop
        // over the listing. succeeded ends up holding only the last item's result, and the final
        // RMD decides whether the folder really went.
        for (const std::string& folder : folders) {
            if (Aborted())
                break;
            succeeded = KillDir(folder, true, report, depth + 1);
            if (!succeeded && !Aborted())
                AskContinue("Continue to delete remaining items?");
        }
        for (const std::string& file : files) {
            if (Aborted())
                break;
            const int line = progress_.AddReportLineBlink(file);
            succeeded = session_.FTP_DELETE(file, report);
            progress_.SetReportState(line, succeeded);
            if (!succeeded && !Aborted())
                AskContinue("Continue to delete remaining items?");
        }
    }
    if (Aborted())
        session_.Client().DiscardPendingReplies();
    session_.EnsureConnected();
    // Nested calls return to the folder they were entered from; the top-level call from
    // DeleteRemoteItems passes false.
    if (returnToParent)
        session_.FTP_CHDIR(remembered, report);
    // The final RMD, sent with reporting on, runs only when everything inside succeeded and
    // nothing was aborted.
    if (succeeded && !Aborted())
        succeeded = session_.FTP_RMDIR(path, true);
    return succeeded;
}
