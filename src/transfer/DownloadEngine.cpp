/*
 * Downloads a selection of remote files and folders into a local folder as one transfer operation.
 * DownloadSelection first sizes the selection, then hands each folder to GetFolder and each file
 * to DownloadFile. GetFolder changes into the remote folder, lists it through ReadFolder and
 * recurses, while the WalkGuard limits the depth and refuses links that lead back up the walk.
 * DownloadFile applies the filter and the overwrite decision kept in OverwriteDecisions, fetches
 * with GetFile, sets the date and may unpack a zip. Each name taken from the server passes
 * IsSafeLocalName before it becomes a local path, and the shared TransferOperation carries
 * progress, report lines and the abort request checked between steps.
 */
#include "transfer/DownloadEngine.h"

#include "app/DateTime.h"
#include "app/DebugLog.h"
#include "app/PathParts.h"
#include "app/TextTrim.h"
#include "config/Config.h"
#include "facade/UiFacade.h"
#include "ftp/ListingParser.h"
#include "ftp/RemotePath.h"
#include "local/LocalFill.h"
#include "model/DataItem.h"
#include "model/FtpTreeView.h"
#include "remote/RemotePane.h"
#include "session/DirSize.h"
#include "session/FtpSession.h"
#include "session/WalkGuard.h"
#include "transfer/LocalFileKind.h"
#include "transfer/LocalNames.h"
#include "transfer/TransferHooks.h"
#include "transfer/TransferOperation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// Only the modification time is set, because UTIME_OMIT leaves the access time as it is. A date
// that has no time_t is left alone without a log line, and a failing utimensat is only logged, so
// the download still counts as done.
void SetFileDate(const std::string& path, double modified) {
    const std::optional<std::time_t> time = TimeFromLocalDateTime(modified);
    if (!time)
        return;
    const struct timespec times[2] = {{0, UTIME_OMIT}, {*time, 0}};
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        LOG("Error: cannot set the date of '%s'", path.c_str());
}

// Gives the local file's modification time as a day count, the same form the remote dates use. It
// is false only when stat fails, and a time that cannot be converted reads as 0.
bool LocalFileDate(const std::string& path, double& date) {
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    date = LocalDateTimeFromTime(info.st_mtime).value_or(0);
    return true;
}

}  // namespace

DownloadEngine::DownloadEngine(TransferContext context)
    : context_(context), decisions_(context.session, context.operation, context.hooks) {}

void DownloadEngine::DownloadSelection(const CDataItemList& selection, const std::string& localFolder) {
    FtpSession& session = context_.session;
    TransferOperation& operation = context_.operation;
    // A busy session or a failed reconnect returns before any operation is begun, so there is
    // nothing to end.
    if (session.Busy().IsBusy() || !session.EnsureConnected())
        return;
    // The operation is begun with zero totals so the size pass can show its action text. It is
    // begun again below with the real totals.
    operation.BeginTransferOperation(TransferOperation::Download, 0, 0, false, true);
    SizeTotals totals;
    const SizeProgress progress{[&operation](const std::string& action, const std::string& name) {
                                    operation.SetAction(action, name);
                                },
                                nullptr};
    PreCalculate(session, selection, totals, TheProgramSettings().PreCalcSize(), &progress);
    // The total counts as known only when every folder could be sized and read.
    bool totalUnknown = totals.unsizedFolders || totals.unreadFolders > 0;
    // An abort during sizing is asked about. Choosing to download clears the request and marks the
    // total unknown, since the size pass stopped early. Otherwise the abort stands and the
    // download loop is skipped.
    if (operation.AbortRequested() &&
        AskQuestion("Confirmation",
                    "Parvane was interrupted while determining the total data transfer size. Do you want to continue "
                    "to download the files anyway?",
                    "&Download", "&Abort")) {
        operation.ClearAbortRequest();
        totalUnknown = true;
    }
    if (!operation.AbortRequested()) {
        operation.SetTotalUnknown(totalUnknown);
        // When the size pass counted nothing, the zero-total operation begun above stays in force.
        if (totals.files + totals.folders != 0)
            operation.BeginTransferOperation(TransferOperation::Download, totals.files,
                                             static_cast<std::int64_t>(totals.bytes), totalUnknown, true);
        // One guard serves the whole selection; GetFolder enters and leaves it around each folder
        // it walks.
        WalkGuard walk;
        for (const auto& item : selection) {
            if (operation.AbortRequested())
                break;
            if (item->IsParent())
                continue;
            // The listed name, whole: the last part of the path could hide a "/" inside it.
            const std::string& name = item->Name.empty() ? item->FileName() : item->Name;
            if (!IsSafeLocalName(name))
                RefuseName(name);
            else if (item->IsFolder())
                GetFolder(localFolder, item->Path, walk);
            else
                DownloadFile(*item, JoinLocalPath(localFolder, name), TheProgramSettings().Decompress(), true);
        }
    }
    // The abort state is read before the operation ends, and the completion sound plays only for a
    // run that was not aborted.
    const bool aborted = operation.AbortRequested();
    operation.EndTransferOperation();
    if (!aborted)
        operation.PlayCompletionSound();
}

// Returns false when the local folder cannot be made, the walk is too deep, the remote folder
// cannot be entered, the last entry handled failed, or an abort is pending. Once the local folder
// exists, every path goes through EndWalkIn, which restores the session's folder.
bool DownloadEngine::GetFolder(const std::string& localParent, const std::string& remoteFolder, WalkGuard& walk) {
    FtpSession& session = context_.session;
    TransferOperation& operation = context_.operation;
    const std::string name = RemoteBaseName(remoteFolder);
    // An unsafe base name gets a failed report line but does not fail the walk; only a pending
    // abort makes it return false.
    if (!IsSafeLocalName(name)) {
        RefuseName(name);
        return !operation.AbortRequested();
    }
    const std::string localFolder = JoinLocalPath(localParent, name);
    bool created = false;
    // An existing folder is reused. Created then stays false, so that folder is never removed
    // afterwards.
    if (!IsFolder(localFolder)) {
        std::error_code error;
        // Creation is tried only when nothing at all has that name. A file or a dangling link in
        // the way ends in the error box.
        created = !PathExists(localFolder) && std::filesystem::create_directories(localFolder, error);
        if (!created) {
            LOG("Error: Could not directory create '%s'", localFolder.c_str());
            ErrorBox("Cannot create the folder \"" + localFolder +
                         "\".  This may be caused by a file of this name already existing, insufficient disk space, "
                         "or other problems with the destination location",
                     "FTP Error");
            return false;
        }
    }
    // Kept before the change of folder, so that EndWalkIn can return to it and the tree node can
    // be added under it.
    const std::string remembered = session.Details().CurrentFolder;
    operation.SetAction("Folder", remoteFolder);
    bool result = true;
    // Depth is checked before FTP_CHDIR, so a folder that is too deep is never entered and
    // EndWalkIn still runs.
    if (!walk.MayDescend()) {
        LOG("Error: folders nested deeper than %d levels at '%s'", WalkGuard::MaxDepth, remoteFolder.c_str());
        result = false;
    } else if (session.FTP_CHDIR(remoteFolder, true)) {
        // The folder the server reports after the change, rather than remoteFolder, is what the
        // guard records and what the entries' paths are built from.
        const std::string here = session.Details().CurrentFolder;
        walk.Enter(here);
        if (context_.remote)
            context_.remote->Tree().EnsureChildNode(remembered, name);
        CDataItemList entries;
        ReadFolder(entries, here, walk);
        for (const auto& item : entries) {
            if (operation.AbortRequested())
                break;
            if (!IsSafeLocalName(item->Name)) {
                RefuseName(item->Name);
                continue;
            }
            if (item->IsFolder())
                result = GetFolder(localFolder, item->Path, walk);
            else
                result = DownloadFile(*item, JoinLocalPath(localFolder, item->Name), TheProgramSettings().Decompress(),
                                      true);
        }
        // Leave pairs with Enter above and still runs when an abort breaks the loop.
        walk.Leave();
    } else {
        result = false;
    }
    session.EndWalkIn(remembered);
    // A folder this call created is removed again when empty folders are not wanted. rmdir fails
    // on a folder that received anything, so downloaded content stays.
    if (created && !TheProgramSettings().EmptyFolders())
        ::rmdir(localFolder.c_str());  // only when empty
    return result && !operation.AbortRequested();
}

// A failed FTP_LIST leaves entries empty, so the folder is walked as if it were empty.
void DownloadEngine::ReadFolder(CDataItemList& entries, const std::string& here, const WalkGuard& walk) {
    FtpSession& session = context_.session;
    const std::optional<FtpListing> listing = session.FTP_LIST("", true);
    if (!listing)
        return;
    for (const ListingEntry& listed : listing->Entries) {
        if (context_.operation.AbortRequested())
            break;
        auto item = CDataItem::NewFromListingEntry(listed, here);
        // A link is fetched or entered by its own name (the server follows it) and arrives as a copy
        // under that name; one that leads back up the walk is not entered.
        if (item->IsLink() && IsSafeLocalName(listed.Name)) {
            // The server decides whether the link is followed as a folder or fetched as a file.
            const bool isFolder = session.FTP_TESTDIR(here, listed.Name);
            // When the listing gives no target, the link's own name is tested for leading back.
            const std::string target = listed.LinkTarget.empty() ? listed.Name : listed.LinkTarget;
            item->SetPath(here, listed.Name);
            item->Flags = CDataItem::LinkFlag | (isFolder ? CDataItem::FolderFlag : CDataItem::FileFlag);
            const auto canEnter = [&session, &here](const std::string& path) { return session.FTP_TESTDIR(here, path); };
            // LinkedFolder resolves the target, using canEnter to probe the server. When the
            // target lands on a folder already in the walk, the link is left out of entries.
            if (isFolder && walk.LeadsBack(LinkedFolder(here, target, canEnter))) {
                LOG("Link '%s' leads back to '%s': not walked", listed.Name.c_str(), target.c_str());
                continue;
            }
            if (!isFolder) {
                // A file link's listed size belongs to the link, so the server is asked for the
                // size. A negative answer keeps the listed size.
                const std::int64_t size = session.FTP_SIZE(item->Path, false);
                item->Size = size >= 0 ? size : item->Size;
            }
        }
        entries.Add(std::move(item));
    }
}

// Returns false when the transfer or the unpacking failed, or an abort is pending. A filtered or
// skipped file still returns true, and with pre-calculation on its size is taken off the total so
// the overall bar can reach its end. For example, skipping a 2 MB file from a 10 MB total leaves 8
// MB to move.
bool DownloadEngine::DownloadFile(const CDataItem& entry, const std::string& localPath, bool decompress,
                                  bool checkExisting) {
    TransferOperation& operation = context_.operation;
    const ProgramSettings& settings = TheProgramSettings();
    // Installed before the filter runs, so the hooks consulted below can read local file dates.
    context_.hooks.InstallDateLookup(LocalFileDate);
    operation.SetAction("Getting", RemoteBaseName(entry.Path));
    operation.NextFile();
    operation.SetResumeOffset(0);
    // The report line is added before filtering, so a filtered file keeps a line that is never
    // marked done or failed.
    const int line = operation.AddReportLine(entry.FileName(), false);
    operation.SetFileBar(TransferOperation::BarColour::Blue, "", 0, 100, TransferOperation::BarText::Caption);
    if (context_.hooks.FilterOn(false) && !context_.hooks.AcceptsDownload(entry, localPath)) {
        if (settings.PreCalcSize())
            operation.AdjustTotal(-entry.Size);
        return !operation.AbortRequested();
    }
    // Without checkExisting no overwrite question is asked and the file is fetched.
    const bool proceed = !checkExisting || decisions_.DecideLocalTarget(&entry, localPath);
    bool ok = true;
    if (proceed) {
        ok = GetFile(entry.Path, localPath, entry.Size, decisions_.ResumeChosen());
        // The date is set on the downloaded file before unpacking, and Unpack may then remove that
        // zip.
        if (ok && settings.SetFileDateDL())
            SetFileDate(localPath, decisions_.CorrectedRemoteTime(entry.Modified));
        if (ok && decompress && IsZipName(localPath))
            ok = Unpack(localPath, checkExisting);
        if (!ok)
            operation.SetReportState(line, ReportState::Failed);
    } else if (settings.PreCalcSize()) {
        operation.AdjustTotal(-entry.Size);
    }
    // After a failure, with files still to come, the user chooses whether to go on. Declining sets
    // the abort request, which stops the enclosing loops.
    if (!ok && !operation.AbortRequested()) {
        // The next file needs the connection a dropped one has lost.
        context_.session.EnsureConnected();
        if (operation.FilesHandled() < operation.TotalFiles())
            AskContinue();
    }
    if (ok && proceed && !operation.AbortRequested())
        operation.SetReportState(line, ReportState::Done);
    return ok && !operation.AbortRequested();
}

bool DownloadEngine::Unpack(const std::string& zipPath, bool checkExisting) {
    const TransferHooks& hooks = context_.hooks;
    // This strips the four-character suffix that IsZipName accepted in DownloadFile, so
    // archive.zip unpacks to archive.
    const std::string target = zipPath.substr(0, zipPath.size() - 4);
    // When the hooks cannot decompress, or do not report the zip as holding only target, the zip
    // is kept as downloaded and this counts as success.
    if (!hooks.CanDecompress() || !hooks.HoldsOnly(zipPath, target))
        return true;
    // A declined overwrite of the unpacked target keeps the zip and is not a failure.
    if (checkExisting && !decisions_.DecideLocalTarget(nullptr, target))
        return true;
    TransferOperation& operation = context_.operation;
    operation.SetFileBar(TransferOperation::BarColour::Purple, "", 0, 100, TransferOperation::BarText::Percentage);
    operation.SetAction("Decompressing", BaseName(zipPath));
    // Decompress removes the zip itself: only it knows whether the zip was unpacked or kept.
    return hooks.Decompress(zipPath, target);
}

// The transfer type is chosen by name, with files the settings call text sent as non-binary and
// all others binary, under the configured download speed limit.
bool DownloadEngine::GetFile(const std::string& remotePath, const std::string& localPath, std::int64_t size,
                             bool resume) {
    TransferOperation& operation = context_.operation;
    operation.SetSpeedLimit(TheProgramSettings().DownloadLimit());
    operation.SetCurrentFileTotal(size);
    operation.SetResuming(resume);
    if (!resume)
        operation.SetResumeOffset(0);  // the bars start at 0
    const bool binary = !TheProgramSettings().IsTextFile(RemoteBaseName(remotePath));
    const bool result = context_.session.FTP_GET(remotePath, localPath, resume, binary, true, true, size);
    // On failure, only the bytes really moved count toward the totals.
    if (!result)
        operation.CountOnlyWhatMoved();
    // The resume flag and the file total are cleared on both outcomes, so the next file starts
    // fresh.
    operation.SetResuming(false);
    operation.SetCurrentFileTotal(0);
    return result;
}

void DownloadEngine::RefuseName(const std::string& name) {
    TransferOperation& operation = context_.operation;
    LOG("Error: refused the remote name '%s'", PrintableName(name).c_str());
    // The name is shown with control characters as "?", so a name carrying line breaks stays on
    // one report line.
    const int line = operation.AddReportLine("Not written, unsafe name: " + PrintableName(name), false);
    operation.SetReportState(line, ReportState::Failed);
}

// Declining sets the abort request that DownloadSelection, GetFolder, ReadFolder and DownloadFile
// check between entries.
void DownloadEngine::AskContinue() {
    if (!AskQuestion("Confirmation", "Continue to download remaining files?", "&Continue", "&Abort"))
        context_.operation.RequestAbort();
}
