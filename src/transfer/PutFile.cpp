/*
 * Uploads one file, trying again while the connection can be brought up and the user agrees. Each
 * try rewinds the operation's byte count. A failure that is not an abort asks whether to send the
 * file again from its beginning. After the loop the per-file progress state is cleared, and a
 * binary upload on a connection with Check set has its size on the server compared with the local
 * one.
 */
#include "transfer/PutFile.h"

#include "app/DebugLog.h"
#include "config/Config.h"
#include "facade/UiFacade.h"
#include "session/FtpSession.h"
#include "transfer/TransferContext.h"
#include "transfer/TransferOperation.h"

#include <sys/stat.h>

#include <cstdint>

namespace {

std::int64_t LocalSize(const std::string& path) {
    struct stat info{};
    // A file that cannot be stat'ed counts as 0 bytes, which then serves as both the progress
    // total and the size checked against.
    return ::stat(path.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
}

// After a binary upload the server must hold as many bytes as the local file. A server that cannot
// tell leaves the copy unchecked, not failed.
bool SizeCheckPassed(TransferContext& context, const std::string& remoteName, std::int64_t localSize) {
    const std::int64_t remoteSize = context.session.FTP_SIZE(remoteName, false);
    if (remoteSize < 0) {
        LOG("Error: the size of '%s' could not be checked", remoteName.c_str());
        context.operation.AddReportLine("Could not check the size of " + remoteName + " on the server", false);
        return true;
    }
    if (remoteSize == localSize)
        return true;
    LOG("Error: '%s' has %lld bytes on the server, %lld here", remoteName.c_str(), static_cast<long long>(remoteSize),
        static_cast<long long>(localSize));
    ErrorBox("A check of the file '" + remoteName +
                 "' determined that it did not copy successfully.\nThis may be caused by running out of assigned "
                 "storage space on the server.",
             "File copy error");
    return false;
}

}  // namespace

bool PutFile(TransferContext& context, const std::string& localPath, const std::string& remoteName, bool resume) {
    FtpSession& session = context.session;
    TransferOperation& operation = context.operation;
    operation.SetSpeedLimit(TheProgramSettings().UploadLimit());
    const std::int64_t localSize = LocalSize(localPath);
    operation.SetCurrentFileTotal(localSize);
    const std::int64_t bytesBefore = operation.BytesDone();
    // Files the settings take as text are sent in text mode, and only binary uploads get the size
    // check at the end.
    const bool binary = !TheProgramSettings().IsTextFile(remoteName);
    bool done = false;
    // If EnsureConnected fails, the loop ends with done still false.
    while (!done && session.EnsureConnected()) {
        // A file sent again is counted once.
        operation.SetBytesDone(bytesBefore);
        operation.SetResuming(resume);
        if (!resume)
            operation.SetResumeOffset(0);  // the bars start at 0
        done = session.FTP_PUT(localPath, remoteName, operation.ResumeOffset(), binary, true);
        // Noted after every try, a failed one included.
        session.NoteRemoteChange(remoteName);
        if (done || operation.AbortRequested())
            break;
        const bool again =
            resume ? AskQuestion("Resume failed",
                                 "The attempt to resume uploading '" + remoteName +
                                     "' seems to have failed.  Would you like to try uploading this file from its "
                                     "beginning?",
                                 "&Upload again", "&Skip file")
                   : AskQuestion("Upload failed", "Would you like to try uploading '" + remoteName + "' again?",
                                 "&Upload again", "&Skip file");
        if (!again) {
            session.StopAppending();
            break;
        }
        // A retry after a failed resume sends from the beginning, as the question offers.
        resume = false;
    }
    if (!done)
        operation.CountOnlyWhatMoved();
    // Cleared whether or not the file went, so the next file starts with no resume state and no
    // per-file total.
    operation.SetResuming(false);
    operation.SetCurrentFileTotal(0);
    if (done && binary && session.Details().Check)
        done = SizeCheckPassed(context, remoteName, localSize);
    return done;
}
