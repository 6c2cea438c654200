/*
 * Copies local selections to the server inside one transfer operation. UploadSelection first
 * counts files and bytes for the progress totals, walking folders through CountFolder the way
 * UploadFolder sends them, then begins the operation, enters the target folder and lists it once.
 * Plain files go through SendAFile, and folders go through UploadFolder, which creates, enters and
 * lists each remote folder before recursing into it. SendAFile applies compression, the filter and
 * the overwrite decisions before PutFile, and corrects the operation's totals when a file is
 * skipped or changes size. A WalkGuard for each selected folder stops walks that loop through
 * links, and the remote pane goes back to its first folder at the end.
 */
#include "transfer/UploadEngine.h"

#include "app/DebugLog.h"
#include "app/TextTrim.h"
#include "config/Config.h"
#include "facade/UiFacade.h"
#include "local/LocalFill.h"
#include "model/DataItem.h"
#include "model/FtpTreeView.h"
#include "remote/RemotePane.h"
#include "session/FtpSession.h"
#include "session/WalkGuard.h"
#include "transfer/LocalFileKind.h"
#include "transfer/LocalFolderContent.h"
#include "transfer/LocalNames.h"
#include "transfer/PutFile.h"
#include "transfer/RemoteListing.h"
#include "transfer/TransferHooks.h"
#include "transfer/TransferOperation.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// The folder as the file system knows it: links followed, so a walk sees when it comes back.
std::string RealFolder(const std::string& path) {
    char resolved[PATH_MAX];
    // When realpath fails, the path is used unchanged.
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

std::string ParentOf(const std::string& path) {
    // "a/b" gives "a", "/x" gives "/", and a bare "x" gives ".".
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

UploadEngine::UploadEngine(TransferContext context)
    : context_(context), decisions_(context.session, context.operation, context.hooks) {}

void UploadEngine::CountFolder(const std::string& folder, WalkGuard& walk, Count& count) const {
    const std::string real = RealFolder(folder);
    // The same test as UploadFolder, so a folder that would not be sent is not counted either.
    if (!walk.MayDescend() || walk.LeadsBack(real))
        return;
    walk.Enter(real);
    const LocalFolderContent content = LocalFolderContent::Read(folder, TheProgramSettings().NoShortcuts());
    for (const std::string& name : content.files) {
        const auto entry = CDataItem::NewFromPath(JoinLocalPath(folder, name));
        // A file that vanished since the folder was read is neither counted nor sent.
        if (!entry)
            continue;
        ++count.files;
        count.bytes += entry->Size;
    }
    for (const std::string& name : content.folders)
        CountFolder(JoinLocalPath(folder, name), walk, count);
    walk.Leave();
}

void UploadEngine::UploadSelection(const CDataItemList& selection, const std::string& remoteFolder) {
    FtpSession& session = context_.session;
    TransferOperation& operation = context_.operation;
    // Remembered before any change of folder, so the pane can return there afterwards.
    const std::string remembered = session.Details().CurrentFolder;
    // A busy or unconnectable session ends the run before any operation begins.
    if (session.Busy().IsBusy() || !session.EnsureConnected())
        return;
    const bool noShortcuts = TheProgramSettings().NoShortcuts();
    Count count;
    for (const auto& item : selection) {
        // A skipped shortcut counts neither as a file nor as bytes.
        if (IsLink(item->Path) && noShortcuts)
            continue;
        if (IsFolder(item->Path)) {
            WalkGuard walk;
            // Each selected folder gets its own guard, so loops are detected within one entry's
            // walk.
            CountFolder(item->Path, walk, count);
        } else {
            ++count.files;
            count.bytes += item->Size;
        }
    }
    operation.BeginTransferOperation(TransferOperation::Upload, count.files, count.bytes, false, true);
    // With an empty remoteFolder the run stays in the current folder; a failed change of folder
    // leaves ok false, and nothing is sent while the operation still ends normally.
    bool ok = remoteFolder.empty() || session.FTP_CHDIR(remoteFolder, true);
    // The decisions read a listing of the receiving folder itself, not whatever was listed last.
    const std::optional<FtpListing> listed = ok ? session.FTP_LIST("", true) : std::nullopt;
    if (listed) {
        const RemoteListing listing = RemoteListing::FromListing(listed->Entries, session.Details().CurrentFolder);
        for (const auto& item : selection) {
            if (operation.AbortRequested())
                break;
            const std::string& name = item->FileName();
            if (IsLink(item->Path) && noShortcuts) {
                SkipShortcut(name);
            } else if (IsFolder(item->Path)) {
                WalkGuard walk;
                // The path is split into parent and name because UploadFolder joins them again;
                // the remote folder takes the local name.
                UploadFolder(ParentOf(item->Path), name, name, walk);
            } else if (CDataItem fresh; fresh.FromPath(item->Path)) {
                SendAFile(fresh, name, &listing);
            }
        }
    }
    const bool aborted = operation.AbortRequested();
    operation.EndTransferOperation();
    if (context_.remote)
        context_.remote->ChangeRemoteFolder(remembered, false, true);
    // Only a run that was not aborted plays the completion sound.
    if (!aborted)
        operation.PlayCompletionSound();
}

bool UploadEngine::UploadFolder(const std::string& localParent, const std::string& localName,
                                const std::string& remoteName, WalkGuard& walk) {
    FtpSession& session = context_.session;
    TransferOperation& operation = context_.operation;
    const std::string localFolder = JoinLocalPath(localParent, localName);
    const std::string real = RealFolder(localFolder);
    // A looping folder is only logged; it counts as success unless an abort was asked.
    if (!walk.MayDescend() || walk.LeadsBack(real)) {
        LOG("Folder '%s' leads back into the walk: not sent", localFolder.c_str());
        return !operation.AbortRequested();
    }
    const std::string remembered = session.Details().CurrentFolder;
    // Both the create and the enter must succeed; otherwise the folder's content is skipped and
    // only an abort makes the result false.
    if (session.FTP_MKDIR(remoteName, true) && session.FTP_CHDIR(remoteName, true)) {
        walk.Enter(real);
        if (context_.remote)
            context_.remote->Tree().EnsureChildNode(remembered, remoteName);
        operation.SetAction("Folder", remoteName);
        const std::optional<FtpListing> listed = session.FTP_LIST("", true);
        // Without a listing SendAFile receives null and the server is asked instead.
        const RemoteListing listing = listed ? RemoteListing::FromListing(listed->Entries, session.Details().CurrentFolder)
                                             : RemoteListing();
        const LocalFolderContent content = LocalFolderContent::Read(localFolder, TheProgramSettings().NoShortcuts());
        for (const std::string& name : content.links)
            SkipShortcut(name);
        for (const std::string& name : content.files) {
            if (operation.AbortRequested())
                break;
            if (const auto entry = CDataItem::NewFromPath(JoinLocalPath(localFolder, name)))
                SendAFile(*entry, name, listed ? &listing : nullptr);
        }
        for (const std::string& name : content.folders) {
            if (operation.AbortRequested())
                break;
            // The nested result is not used; the abort test at the top of the loop stops the rest.
            UploadFolder(localFolder, name, name, walk);
        }
        walk.Leave();
        // Walking out is handed the folder that was current before this one was entered.
        session.EndWalkIn(remembered);
    }
    return !operation.AbortRequested();
}

std::string UploadEngine::UploadName(const std::string& target) const {
    const TransferHooks& hooks = context_.hooks;
    // With mode "UPPERCASE", "Report.txt" becomes "REPORT.TXT"; any other mode, or no filter,
    // leaves the name as it is.
    if (!hooks.FilterOn(true) || !hooks.UploadNameCase)
        return target;
    const std::string mode = hooks.UploadNameCase();
    std::string name = target;
    // Only a to z change: other letters are left as they are.
    for (char& c : name) {
        if (mode == "UPPERCASE" && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (mode == "lowercase" && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

bool UploadEngine::SendAFile(const CDataItem& entry, const std::string& remoteName, const RemoteListing* listing) {
    FtpSession& session = context_.session;
    TransferOperation& operation = context_.operation;
    const TransferHooks& hooks = context_.hooks;
    const ProgramSettings& settings = TheProgramSettings();
    // The filter's date lookup asks the server for a file's time through this session.
    hooks.InstallDateLookup([&session](const std::string& name, double& date) {
        return session.FTP_FileDateTime(name, date);
    });
    // The per-file progress starts from zero for each file.
    operation.NextFile();
    operation.SetCurrentFileTotal(0);
    operation.SetResumeOffset(0);
    const int line = operation.AddReportLine(entry.FileName(), false);
    // A name that is already a zip is sent as it is.
    const bool compress = hooks.Compressing() && !IsZipName(entry.FileName());
    // Every check is made against the name that is sent: the filter may change its letter case.
    const std::string uploadName = UploadName(remoteName + (compress ? ".zip" : ""));
    if (hooks.FilterOn(true) &&
        !hooks.AcceptsUpload(entry, listing ? listing->Find(uploadName) : nullptr, uploadName)) {
        // A rejected file is taken off the total only when sizes were counted before the run.
        if (settings.PreCalcSize())
            operation.AdjustTotal(-entry.Size);
        return !operation.AbortRequested();
    }
    bool failed = false;
    std::optional<std::string> zip;
    CDataItem sent = entry;
    if (compress) {
        zip = hooks.CompressForUpload(entry.Path);
        // A failed compression, or a zip that cannot be read back, counts as a failed send.
        failed = !zip || !sent.FromPath(*zip);
        if (!failed)
            operation.GrowTotal(sent.Size - entry.Size);
    }
    if (!failed) {
        // A false decision skips the file without counting it as failed.
        if (!decisions_.DecideRemoteTarget(sent.Size, sent.Modified, uploadName, listing)) {
            if (settings.PreCalcSize())
                operation.AdjustTotal(-entry.Size);
        } else {
            operation.SetAction("Sending", uploadName);
            // The resume choice made by DecideRemoteTarget is passed on to PutFile.
            failed = !PutFile(context_, sent.Path, uploadName, decisions_.ResumeChosen());
            if (!failed && !operation.AbortRequested())
                operation.SetReportState(line, ReportState::Done);
        }
    }
    if (failed) {
        operation.SetReportState(line, ReportState::Failed);
        // The connection is restored before asking, so the remaining files can still go.
        session.EnsureConnected();
        // The question comes only when files remain and no abort is pending; answering Abort stops
        // the run.
        if (!operation.AbortRequested() && operation.FilesHandled() < operation.TotalFiles() &&
            !AskQuestion("Confirmation", "Continue to upload remaining files?", "&Continue", "&Abort"))
            operation.RequestAbort();
    }
    if (zip)
        std::remove(zip->c_str());
    return !failed && !operation.AbortRequested();
}

void UploadEngine::SkipShortcut(const std::string& name) {
    context_.operation.AddReportLine("Skipping shortcut: " + name, false);
}
