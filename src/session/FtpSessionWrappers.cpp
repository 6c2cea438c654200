// Every FTP operation of the session runs through one of these wrappers: they log,
// drain stale replies, convert paths to the server's form and turn failures into
// a boolean, asking or reporting as each operation's policy says.
#include "session/FtpSession.h"

#include "app/DebugLog.h"
#include "app/TextTrim.h"
#include "facade/UiFacade.h"
#include "ftp/FtpErrors.h"
#include "ftp/RemotePath.h"
#include "session/ServerLogText.h"
#include "session/WrapperTexts.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QTimer>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

namespace {

// Blocks the calling thread without processing events; FTP_RecoverFromAbort calls processEvents
// itself between pauses.
void Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

}  // namespace

// Sends a type change only when the type ftp_ reports differs from the wanted one. A failure is
// logged and turned into false, never thrown.
bool FtpSession::SetTransferMode(bool binary) {
    const FtpTransferType wanted = binary ? ftBinary : ftASCII;
    if (ftp_.TransferType() == wanted)
        return true;
    try {
        ftp_.SetTransferType(wanted);
        return true;
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
        return false;
    }
}

// abandoned_ is set before the abort, so that FTP_Error and AskRetry stay silent and FTP_PUT and
// FTP_GET return false while the running operation unwinds. sessionDisconnecting is emitted before
// the disconnect, and only while still connected.
void FtpSession::AbandonOperation() {
    LOG("Abandon operation");
    abandoned_ = true;
    abortRequested_ = true;
    FTP_ABORT(0);
    if (ftp_.Connected()) {
        emit sessionDisconnecting();
        ftp_.Disconnect();
    }
}

// The message is always logged, but once abandoned_ is set no box appears. After the box, pending
// replies are drained so that a late reply to the failed command is not taken for the answer to
// the next one.
void FtpSession::FTP_Error(const std::string& title, const std::string& message) {
    LOG("FTP_Error (%s)", Trim(message).c_str());
    if (abandoned_)
        return;  // the user ended the operation by closing the program
    ErrorBox(FtpErrorText(title, message), "FTP Error");
    ftp_.DiscardPendingReplies();
}

// Returns true only for Retry; once abandoned_ is set it asks nothing and returns false.
bool FtpSession::AskRetry(const std::string& caption, const std::string& errorMessage) {
    if (abandoned_)
        return false;
    if (AskQuestion(caption, ConnectionTroubleRetryMessage(errorMessage), "&Retry", "&Give up"))
        return true;
    // Giving up ends the session even inside a running operation, where the command would refuse, and
    // nothing brings it back but the user's own connect.
    gaveUp_ = true;
    Disconnect();
    return false;
}

bool FtpSession::RetryAfterConnectionTrouble(int& attempt, int attempts, const std::string& caption,
                                           const std::string& title, const std::exception& error, bool report) {
    LOG_EXCEPTION(error);
    // attempt counts only while connected. With attempts 3, the first and second failures ask the
    // user and the third reports. A lost connection skips the question and reports at once. report
    // false suppresses only the error box.
    if (ftp_.Connected() && ++attempt < attempts)
        return AskRetry(caption, error.what());
    if (report)
        FTP_Error(title, error.what());
    return false;
}

void FtpSession::FTP_ABORT(int operationKind) {
    LOG("FTP_ABORT");
    static_cast<void>(operationKind);  // every kind aborts the same way: the data connection closes
    // Errors from Abort are logged and swallowed, so abandoning and transfer cleanup always go on.
    try {
        ftp_.Abort();
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
    }
}

// The same byte count is passed for both buffer sizes.
void FtpSession::SetTransferBufferSize(int bytes) { ftp_.SetBufferSizes(bytes, bytes); }

void FtpSession::FTP_RecoverFromAbort() {
    LOG("Recover from abort");
    // The normal read timeout is saved here and put back at the end, whatever was thrown in
    // between.
    const int readTimeout = ftp_.CurrentOptions().ReadTimeout;
    ShowCleanUpNotice(true);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // With a 2000 ms timeout, each drain and the current-folder query give up quickly while the
    // control connection may still carry replies from the aborted transfer.
    ftp_.SetReadTimeout(2000);
    try {
        // Up to 10 passes, each made of three drains 200 ms apart followed by a current-folder
        // query. The first query that succeeds shows that replies are in step again and ends the
        // loop.
        for (int pass = 0; pass < 10 && ftp_.Connected(); ++pass) {
            for (int drain = 0; drain < 3 && ftp_.Connected(); ++drain) {
                QCoreApplication::processEvents();
                Pause(200);
                ftp_.DiscardPendingReplies();
            }
            try {
                ftp_.RetrieveCurrentDir();
                break;
            } catch (const FtpError& error) {
                LOG_EXCEPTION(error);
            }
        }
        // A server that closed the connection is reconnected and then given up to 30 × 300 ms = 9
        // s, with events processed, for loggedIn_ to be set.
        if (ftp_.ClosedByPeer()) {
            EnsureConnected();
            for (int step = 0; step < 30 && !loggedIn_ && ftp_.Connected(); ++step) {
                QCoreApplication::processEvents();
                Pause(300);
            }
        } else if (!ftp_.Connected()) {
            // The normal timeout is restored before this reconnect, so that the new connection
            // does not run with the 2000 ms one.
            ftp_.SetReadTimeout(readTimeout);
            EnsureConnected();
        }
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
    }
    ShowCleanUpNotice(false);
    ftp_.SetReadTimeout(readTimeout);
    QGuiApplication::restoreOverrideCursor();
}

// A nonzero startOffset sends the local file from that byte on, through a stream with the third
// Put argument true; zero sends the whole file by path. Errors are shown only when report is set
// and no abort was asked for, because an abort makes the transfer fail on purpose.
bool FtpSession::FTP_PUT(const std::string& localPath, const std::string& remoteName, std::int64_t startOffset,
                       bool binary, bool report) {
    LOG("PUT(%s mode) '%s' to '%s' Pos(%lld)", binary ? "bin" : "text", localPath.c_str(), remoteName.c_str(),
        static_cast<long long>(startOffset));
    // The pause gives replies still on their way time to arrive before the drain discards them.
    Pause(50);
    ftp_.DiscardPendingReplies();
    bool uploaded = false;
    try {
        // A refused TYPE would send the bytes in the mode the server was left in.
        ftp_.SetTransferType(binary ? ftBinary : ftASCII);
        if (startOffset != 0) {
            std::ifstream file(localPath, std::ios::binary);
            if (!file)
                throw FtpError("Cannot open the local file \"" + localPath + "\"");
            file.seekg(startOffset);
            ftp_.Put(file, remoteName, true);
        } else {
            ftp_.Put(localPath, remoteName, false);
        }
        uploaded = true;
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
        if (report && !abortRequested_)
            FTP_Error("FTP Send File failed", error.what());
    }
    // The abort timer and abortSent_ are reset on every outcome, success or failure.
    abortTimer_->stop();
    abortSent_ = false;
    // An abandoned upload always returns false. After an abort, the upload counts only if Put
    // finished and the transfer reports completion; otherwise the user may delete the partial
    // remote file.
    if (abandoned_) {
        uploaded = false;
    } else if (abortRequested_ && !(uploaded && ftp_.TransferCompleted())) {
        uploaded = false;
        if (AskQuestion("Confirm File Deletion",
                        "The upload has been aborted. Do you want to delete the\npartially uploaded file from the "
                        "remote system?",
                        "&Delete File", "&Keep File")) {
            // An abort the server did not answer has cost the connection.
            if (!ftp_.Connected())
                EnsureConnected();
            FTP_DELETE(remoteName, false);
        }
    }
    return uploaded;
}

// The third Get argument asks for overwriting only when not resuming. A local create failure is
// always shown, whatever report says, and drains replies. Other errors follow report and stay
// silent after an abort.
bool FtpSession::FTP_GET(const std::string& remoteName, const std::string& localPath, bool resume, bool binary,
                       bool overwrite, bool report, std::int64_t expectedSize) {
    const std::string modeText = std::string(binary ? "bin " : "text ") + (resume ? "resume " : "") +
                                 (overwrite ? "overwrite" : "");
    LOG("GET(%s) '%s' to '%s'", modeText.c_str(), remoteName.c_str(), localPath.c_str());
    ftp_.DiscardPendingReplies();
    bool downloaded = false;
    // An overwrite goes into a new copy that replaces the file only when complete.
    const bool replacing = overwrite && !resume && ::access(localPath.c_str(), F_OK) == 0;
    try {
        // A refused TYPE would bring the bytes in the mode the server was left in.
        ftp_.SetTransferType(binary ? ftBinary : ftASCII);
        ftp_.Get(remoteName, localPath, overwrite && !resume, resume, expectedSize);
        downloaded = true;
    } catch (const LocalFileCreateError& error) {
        LOG_EXCEPTION(error);
        LOG("Error: cannot create '%s'", localPath.c_str());
        ErrorBox("Download of file \"" + localPath +
                     "\" failed,  the file could not be created.\nThis error is often caused by the target being "
                     "a read-only file or directory.",
                 "FTP Error");
        ftp_.DiscardPendingReplies();
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
        if (report && !abortRequested_)
            FTP_Error("FTP Receive File failed", error.what());
    }
    abortTimer_->stop();
    abortSent_ = false;
    // An abandoned download always returns false. After an abort, a download the transfer reports
    // complete stays true. With replacing, only the recovery runs. Otherwise the user is asked
    // before the recovery, and the partial file is removed after it.
    if (abandoned_) {
        downloaded = false;
    } else if (abortRequested_ && downloaded && ftp_.TransferCompleted()) {
        // The whole file had arrived before the abort took effect: there is no partial file.
    } else if (abortRequested_ && replacing) {
        // The old file is still whole and there is no partial copy to ask about.
        FTP_RecoverFromAbort();
        downloaded = false;
    } else if (abortRequested_) {
        const bool deleteFile =
            AskQuestion("Confirm File Deletion",
                        "The download has been aborted. Do you want to delete the\npartially downloaded file from the "
                        "local system?",
                        "&Delete File", "&Keep File");
        FTP_RecoverFromAbort();
        downloaded = false;
        if (deleteFile)
            std::remove(localPath.c_str());
    }
    return downloaded;
}

bool FtpSession::RetryOnConnectionTrouble(const std::string& caption, const std::string& title, bool report,
                                          bool logRefusal, const std::function<void()>& step) {
    // step runs once per attempt after a drain, and false comes back without calling step when
    // disconnected. A reply error is final: it is logged only with logRefusal and shown only with
    // report. Other exceptions go through RetryAfterConnectionTrouble with 3 attempts, so the user
    // is asked at most twice.
    for (int attempt = 0;;) {
        try {
            ftp_.DiscardPendingReplies();
            if (!ftp_.Connected())
                return false;
            step();
            return true;
        } catch (const FtpReplyError& error) {
            if (logRefusal)
                LOG_EXCEPTION(error);
            if (report)
                FTP_Error(title, error.what());
            return false;
        } catch (const std::exception& error) {
            if (RetryAfterConnectionTrouble(attempt, 3, caption, title, error, report))
                continue;
            return false;
        }
    }
}

std::optional<FtpListing> FtpSession::FTP_LIST(const std::string& path, bool report, bool details) {
    LOG("FTP_LIST (%s) details(%s)", path.c_str(), details ? "yes" : "no");
    std::optional<FtpListing> listing;
    const bool listed =
        RetryOnConnectionTrouble("Retry failed LIST operation?", "Failed to get file listing", report, true, [&] {
            // Listings always run in ASCII type, whatever the previous transfer left.
            ftp_.SetTransferType(ftASCII);
            std::vector<std::string> lines;
            ftp_.List(&lines, ListArgument(details_.ListOptions, path), details);
            // emplace starts a fresh listing on each attempt, so a retry after a partial failure
            // keeps no old lines. When every attempt fails, the listing is reset below and nullopt
            // comes back.
            listing.emplace();
            listing->Lines = std::move(lines);
            listing->Entries = std::move(ftp_.DirectoryListing());
            ListingEntries& entries = listing->Entries;
            // The walk runs from the end, so Delete does not shift entries still to be checked.
            // Only directory entries named . or .. are removed; a file with such a name stays.
            for (int index = entries.Count() - 1; index >= 0; --index)
                if (entries[index].EntryType == ListingEntryType::Directory &&
                    (entries[index].Name == "." || entries[index].Name == ".."))
                    entries.Delete(index);
        });
    if (!listed)
        listing.reset();
    return listing;
}

// Reads the server's current folder into folder and details_.CurrentFolder in a single try. When
// disconnected or on failure, both stay unchanged and false comes back.
bool FtpSession::FTP_CWD(std::string& folder, bool report) {
    LOG("CWD ...");
    bool read = false;
    if (ftp_.Connected()) {
        try {
            ftp_.DiscardPendingReplies();
            folder = ftp_.RetrieveCurrentDir();
            details_.CurrentFolder = folder;
            read = true;
        } catch (const std::exception& error) {
            if (report)
                FTP_Error("GetCWD failed", error.what());
        }
    }
    LOG("FTP_CWD (%s)", folder.c_str());
    return read;
}

bool FtpSession::FTP_CHDIR(const std::string& path, bool report) {
    LOG("Chdir (%s)", path.c_str());
    // Refusals are not logged here. details_.CurrentFolder changes only after the server accepted
    // the change, worked out by FolderAfterChange from the old folder and path.
    return RetryOnConnectionTrouble("Retry failed CHDIR operation?", "Change dir failed", report, false, [&] {
        ftp_.DiscardPendingReplies();
        ftp_.ChangeDir(path);
        details_.CurrentFolder = FolderAfterChange(details_.CurrentFolder, path);
    });
}

// The folder is changed on the server only while connected; otherwise only the recorded folder is
// set, without any command.
void FtpSession::EndWalkIn(const std::string& folder) {
    if (ftp_.Connected())
        FTP_CHDIR(folder, true);
    else
        details_.CurrentFolder = folder;
}

bool FtpSession::FTP_RMDIR(const std::string& path, bool report) {
    LOG("Rmdir (%s)", path.c_str());
    // NoteRemoteChange runs before trying, so it happens even when the removal fails. With report,
    // the first two refusals retry silently after 300 and 400 ms (attempt × 100 + 200), and every
    // later refusal asks the user, with the pause growing 100 ms each time. Without report, a
    // refusal returns false at once. Connection trouble shares the same counter and allows 5
    // attempts.
    NoteRemoteChange(path);
    for (int attempt = 0;;) {
        try {
            ftp_.DiscardPendingReplies();
            if (attempt > 0)
                Pause(attempt * 100 + 200);
            ftp_.RemoveDir(path);
            return true;
        } catch (const FtpReplyError& error) {
            if (!report)
                return false;
            // Slow servers often refuse right after the last file inside went away.
            if (++attempt < 3)
                continue;
            if (AskQuestion("Retry failed folder removal?", FolderRemovalRetryMessage(path, error.what()), "&Retry",
                            "&Give up"))
                continue;
            return false;
        } catch (const std::exception& error) {
            if (RetryAfterConnectionTrouble(attempt, 5, "Retry failed RMDIR operation?", "Remove dir failed", error,
                                            report))
                continue;
            return false;
        }
    }
}

bool FtpSession::FTP_DELETE(const std::string& path, bool report) {
    LOG("Delete (%s)", path.c_str());
    NoteRemoteChange(path);
    // Every retry first calls EnsureConnected. Without report, any failure returns false at once.
    // With report, a refusal is retried silently twice and shown on the third. Other errors ask
    // the user on the first two, where giving up disconnects through AskRetry, and are shown on
    // the third. Both kinds share one counter.
    for (int attempt = 0;;) {
        try {
            ftp_.DiscardPendingReplies();
            if (attempt > 0)
                EnsureConnected();
            ftp_.Delete(path);
            return true;
        } catch (const FtpReplyError& error) {
            if (!report)
                return false;
            if (++attempt < 3)
                continue;
            FTP_Error("Delete failed", error.what());
            return false;
        } catch (const std::exception& error) {
            LOG_EXCEPTION(error);
            if (!report)
                return false;
            if (++attempt < 3) {
                if (AskRetry("Retry failed DELETE operation?", error.what()))
                    continue;
                return false;
            }
            FTP_Error("Delete failed", error.what());
            return false;
        }
    }
}

bool FtpSession::FTP_MKDIR(const std::string& path, bool report, bool mustBeNew) {
    LOG("Mkdir (%s)", path.c_str());
    NoteRemoteChange(path);
    // Creation is tried once, with no retries. For example, 550 "File exists" with the folder
    // present returns true with no box, or false with an "already exists" box when mustBeNew is
    // set; with the folder absent, the server's text is shown. Without report, every error returns
    // false, even for an existing folder.
    try {
        ftp_.DiscardPendingReplies();
        ftp_.MakeDir(path);
        return true;
    } catch (const FtpReplyError& error) {
        if (!report)
            return false;
        MakeDirVerdict verdict = JudgeMakeDirRefusal(error.NumericCode, error.what());
        // Servers give the same 550 for "exists" and for a missing parent; only the folder itself can tell.
        if (verdict.created && !FolderIsThere(path))
            verdict = {false, error.what()};
        else if (verdict.created && mustBeNew)
            verdict = {false, "A folder named \"" + RemoteBaseName(path) + "\" already exists."};
        if (!verdict.message.empty())
            FTP_Error("MakeDir failed", verdict.message);
        return verdict.created;
    } catch (const std::exception& error) {
        if (report)
            FTP_Error("MakeDir failed", error.what());
        return false;
    }
}

bool FtpSession::FTP_REN(const std::string& oldName, const std::string& newName, bool report) {
    LOG("Rename from(%s) to(%s)", oldName.c_str(), newName.c_str());
    // Both names are noted as changed before the single attempt.
    NoteRemoteChange(oldName);
    NoteRemoteChange(newName);
    try {
        ftp_.DiscardPendingReplies();
        ftp_.Rename(oldName, newName);
        return true;
    } catch (const std::exception& error) {
        if (report)
            FTP_Error("Rename failed", error.what());
        return false;
    }
}

namespace {

// 2xx codes are FTP positive completion replies.
bool IsPositiveCompletion(int code) { return code >= 200 && code <= 299; }

}  // namespace

bool FtpSession::FTP_SITE(const std::string& command, bool report) {
    LOG("Site (%s)", FilterSecrets(command).c_str());
    try {
        ftp_.DiscardPendingReplies();
        ftp_.Site(command);
        return true;
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
        // Only this command's own reply counts: a reply left from an earlier command says nothing.
        const auto* refusal = dynamic_cast<const FtpReplyError*>(&error);
        // A reply error that carries a 2xx code still counts as success.
        if (refusal && IsPositiveCompletion(refusal->NumericCode))
            return true;
        if (report)
            FTP_Error("Site command failed", error.what());
        return false;
    }
}

bool FtpSession::FTP_SendCommand(const std::string& line, bool report) {
    LOG("SendCommand (%s)", FilterSecrets(line).c_str());
    // code stays 0 when sending throws, which is not 2xx, so the exception text is shown. A reply
    // that came back but is not 2xx shows the last reply's formatted text instead.
    int code = 0;
    std::string failure;
    try {
        ftp_.DiscardPendingReplies();
        code = ftp_.SendCommand(line);
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
        failure = error.what();
    }
    if (IsPositiveCompletion(code))
        return true;
    if (report)
        FTP_Error("Site command failed", failure.empty() ? ftp_.LastReply().FormattedText() : failure);
    return false;
}

bool FtpSession::FTP_CanResume(bool report) {
    LOG("CanResume()");
    try {
        // Some servers (pyftpdlib) refuse REST in ASCII mode, and resumed transfers run in binary anyway.
        SetTransferMode(true);
        ftp_.DiscardPendingReplies();
        return ftp_.CanResume();
    } catch (const std::exception& error) {
        if (report)
            FTP_Error("Error while determining Resume capability", error.what());
        return false;
    }
}

// -1 stands for any failure, a refused SIZE included; FTP_SIZE takes it as the cue for its
// fallback.
std::int64_t FtpSession::FTP_SIZE1(const std::string& path, bool report) {
    LOG("Size1 (%s)", path.c_str());
    try {
        ftp_.DiscardPendingReplies();
        // Servers such as proftpd and pyftpdlib refuse SIZE in ASCII mode; the listing fallback costs far more.
        SetTransferMode(true);
        return ftp_.Size(path);
    } catch (const std::exception& error) {
        if (report)
            FTP_Error("Could not fetch file size", error.what());
        return -1;
    }
}

std::int64_t FtpSession::FTP_SIZE(const std::string& path, bool report) {
    // SIZE cannot give 2 GiB or more; the listing can.
    const std::int64_t size = FTP_SIZE1(path, report);
    return size != -1 ? size : FTP_SIZE2(path);
}

// remoteFolder is tried first, then details_.CurrentFolder made absolute ("pub" becomes "/pub",
// empty becomes "/"). When neither can be entered, the connection is closed and false comes back.
// Every error is logged and none is thrown.
bool FtpSession::ReturnToFolder(const std::string& remoteFolder) {
    try {
        ftp_.ChangeDir(remoteFolder);
        return true;
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
    }
    std::string ownFolder = details_.CurrentFolder;
    if (ownFolder.empty() || ownFolder.front() != '/')
        ownFolder.insert(0, "/");
    try {
        if (ftp_.Connected()) {
            ftp_.ChangeDir(ownFolder);
            return true;
        }
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
    }
    // Every later relative name would act in the wrong folder.
    LOG("Error: cannot return to '%s', closing the connection", ownFolder.c_str());
    if (ftp_.Connected())
        ftp_.Disconnect();
    return false;
}

// A folder is tested by entering it. A reply error means it is not there and the current folder
// did not move. Success goes back to the folder saved first (details_.CurrentFolder when the
// server gave an empty one) and answers true even if that return closed the connection. Any other
// error, including one from the saved-folder query, gives false.
bool FtpSession::FolderIsThere(const std::string& remotePath) {
    try {
        const std::string here = ftp_.RetrieveCurrentDir();
        try {
            ftp_.ChangeDir(remotePath);
        } catch (const FtpReplyError& error) {
            LOG_EXCEPTION(error);
            return false;
        }
        ReturnToFolder(here.empty() ? details_.CurrentFolder : here);
        return true;
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
        return false;
    }
}

bool FtpSession::FTP_TESTDIR(const std::string& folder, const std::string& name) {
    LOG("Testdir (%s)", name.c_str());
    // A folder and name tested before are answered from linkList_. Otherwise name is entered
    // relative to the current folder: success means a folder, and ReturnToFolder goes back; a
    // reply error means not a folder. Either answer is stored only while still connected.
    const int known = linkList_.FindLink(folder, name);
    if (known >= 0)
        return linkList_.IsLinkFolder(known);
    bool isFolder = false;
    try {
        ftp_.ChangeDir(name);
        isFolder = true;
        ReturnToFolder(folder);
    } catch (const FtpReplyError& error) {
        LOG_EXCEPTION(error);
    } catch (const std::exception& error) {
        // A time-out or a lost connection is no answer; the next listing asks again.
        LOG_EXCEPTION(error);
        return false;
    }
    if (ftp_.Connected())
        linkList_.AddLink(folder, name, isFolder);
    return isFolder;
}
