// Every FTP operation of the window runs through one of these wrappers: they log,
// drain stale replies, convert paths to the server's form and turn failures into
// a boolean, asking or reporting as each operation's policy says.
#include "app/DebugLog.h"
#include "ftp/FtpErrors.h"
#include "ftp/RemotePath.h"
#include "ftp/ServerLogText.h"
#include "ftp/TextTrim.h"
#include "ftp/WrapperTexts.h"
#include "model/DataItem.h"
#include "ui/PromptForm.h"
#include "ui/TFormFTP.h"
#include "ui/TformCleanUp.h"
#include "ui/UiFacade.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

namespace {

// Blocks the calling thread, so the window handles no events during the wait unless the caller
// pumps them itself.
void Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// Gives the parent folder of a slash-separated path: "/tmp/a.txt" gives "/tmp", "/a.txt" gives
// "/", and a bare "a.txt" gives "." for the working directory.
std::string ParentOf(const std::string& localPath) {
    const std::size_t slash = localPath.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : localPath.substr(0, slash);
}

// Whether a download could create or replace the local file at all.
bool LocalFileCreatable(const std::string& localPath) {
    // An existing file must itself be writable, while a new file needs write and search rights on
    // its parent folder; access() checks against the real user ids of the process.
    if (::access(localPath.c_str(), F_OK) == 0)
        return ::access(localPath.c_str(), W_OK) == 0;
    return ::access(ParentOf(localPath).c_str(), W_OK | X_OK) == 0;
}

}  // namespace

// Switches only when the library's recorded type differs, so repeated calls with the same mode
// send nothing. A failure is logged and returned as false without a message box.
bool TFormFTP::SetTransferMode(bool binary) {
    const FtpTransferType wanted = binary ? ftBinary : ftASCII;
    if (oFtp.TransferType() == wanted)
        return true;
    try {
        oFtp.SetTransferType(wanted);
        return true;
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
        return false;
    }
}

// Discarding afterwards keeps a late reply to the failed command from being read as the answer to
// the next command.
void TFormFTP::FTP_Error(const std::string& title, const std::string& message) {
    LOG("FTP_Error (%s)", TrimBlanks(message).c_str());
    ErrorBox(FtpErrorText(title, message), "FTP Error");
    oFtp.DiscardPendingReplies();
}

// Returns true when the user picks Retry. Giving up also disconnects, so the caller's next
// Connected() check fails.
bool TFormFTP::AskRetry(const std::string& caption, const std::string& errorMessage) {
    if (AskQuestion(caption, ConnectionTroubleRetryMessage(errorMessage), "&Retry", "&Give up", this))
        return true;
    OnDisconnect();
    return false;
}

// The counter advances only while still connected, so a dropped connection goes straight to the
// report. With attempts 3, the first failure makes attempt 1 and asks, the second makes 2 and
// asks, and the third makes 3 and reports, so the user sees at most two retry questions.
bool TFormFTP::RetryAfterConnectionTrouble(int& attempt, int attempts, const std::string& caption,
                                           const std::string& title, const std::exception& error, bool report) {
    LOG_EXCEPTION(error);
    if (oFtp.Connected() && ++attempt < attempts)
        return AskRetry(caption, error.what());
    if (report)
        FTP_Error(title, error.what());
    return false;
}

void TFormFTP::FTP_ABORT(int operationKind) {
    LOG("FTP_ABORT");
    static_cast<void>(operationKind);  // every kind aborts the same way: the data connection closes
    try {
        // A failing abort is only logged, never shown.
        oFtp.Abort();
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
    }
}

void TFormFTP::ShowCleanUpNotice(bool shown) {
    // When the clean-up form does not exist, nothing is shown.
    if (formCleanUp)
        formCleanUp->setVisible(shown);
}

// After an aborted transfer, this reads and drops leftover replies until a PWD succeeds, then
// reconnects if the connection was lost. The read timeout is lowered to 2000 for the drain and
// restored at the end, like the cursor and the notice. Every std::exception is caught so that this
// restore always runs.
void TFormFTP::FTP_RecoverFromAbort() {
    LOG("Recover from abort");
    const int readTimeout = oFtp.ReadTimeout;
    ShowCleanUpNotice(true);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    oFtp.ReadTimeout = 2000;
    try {
        // Runs up to 10 passes of three drains, each drain pausing 200 ms, about 600 ms per pass
        // plus read time. Events are pumped so the window keeps drawing. A working PWD ends the
        // loop, an FtpError starts another pass, and any other exception leaves for the outer
        // catch.
        for (int pass = 0; pass < 10 && oFtp.Connected(); ++pass) {
            for (int drain = 0; drain < 3 && oFtp.Connected(); ++drain) {
                QCoreApplication::processEvents();
                Pause(200);
                oFtp.DiscardPendingReplies();
            }
            try {
                oFtp.RetrieveCurrentDir();
                break;
            } catch (const FtpError& error) {
                LOG_EXCEPTION(error);
            }
        }
        // When the peer closed the line, this reconnects and then waits up to 30 × 300 ms, about 9
        // seconds, for the login to set loggedIn.
        if (oFtp.ClosedByPeer()) {
            EnsureConnected();
            for (int step = 0; step < 30 && !loggedIn && oFtp.Connected(); ++step) {
                QCoreApplication::processEvents();
                Pause(300);
            }
        } else if (!oFtp.Connected()) {
            oFtp.ReadTimeout = readTimeout;
            EnsureConnected();
        }
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
    }
    ShowCleanUpNotice(false);
    oFtp.ReadTimeout = readTimeout;
    QGuiApplication::restoreOverrideCursor();
}

// A nonzero startOffset resumes the upload: the local file is opened as a stream, positioned at
// the offset and sent through the stream form of Put. Zero sends the whole file by path.
bool TFormFTP::FTP_PUT(const std::string& localPath, const std::string& remoteName, std::int64_t startOffset,
                       bool binary, bool report) {
    LOG("PUT(%s mode) '%s' to '%s' Pos(%lld)", binary ? "bin" : "text", localPath.c_str(), remoteName.c_str(),
        static_cast<long long>(startOffset));
    Pause(50);
    oFtp.DiscardPendingReplies();
    SetTransferMode(binary);
    bool uploaded = false;
    try {
        if (startOffset != 0) {
            std::ifstream file(localPath, std::ios::binary);
            // An unreadable local file raises FtpError, which the catch below logs and reports
            // like any transfer failure.
            if (!file)
                throw FtpError("Cannot open the local file \"" + localPath + "\"");
            file.seekg(startOffset);
            oFtp.Put(file, ToRemotePath(remoteName), true);
        } else {
            oFtp.Put(localPath, ToRemotePath(remoteName), false);
        }
        uploaded = true;
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
        // Once the user asked for an abort, the resulting failure is expected, so no box is shown.
        if (report && !abortRequested)
            FTP_Error("FTP Send File failed", error.what());
    }
    // The abort timer and abortSent are reset on every outcome so the next transfer does not
    // inherit them. abortRequested is left set here.
    AbortTimer->stop();
    abortSent = false;
    if (abortRequested) {
        // An aborted upload counts as failed even if Put returned. The partial remote file is
        // deleted only if the user agrees, and a failed delete is not reported.
        uploaded = false;
        if (AskQuestion("Confirm File Deletion",
                        "The upload has been aborted. Do you want to delete the\npartially uploaded file from the "
                        "remote system?",
                        "&Delete File", "&Keep File", this))
            FTP_DELETE(ToRemotePath(remoteName), false);
    }
    return uploaded;
}

bool TFormFTP::FTP_GET(const std::string& remoteName, const std::string& localPath, bool resume, bool binary,
                       bool overwrite, bool report) {
    // For example, binary with resume and without overwrite logs "bin resume ".
    const std::string modeText = std::string(binary ? "bin " : "text ") + (resume ? "resume " : "") +
                                 (overwrite ? "overwrite" : "");
    LOG("GET(%s) '%s' to '%s'", modeText.c_str(), remoteName.c_str(), localPath.c_str());
    oFtp.DiscardPendingReplies();
    SetTransferMode(binary);
    bool downloaded = false;
    // This is checked before the server is contacted, so a read-only target fails with a local
    // message instead of a transfer error.
    if (!LocalFileCreatable(localPath)) {
        LOG("Error: cannot create '%s'", localPath.c_str());
        ErrorBox("Download of file \"" + localPath +
                     "\" failed,  the file could not be created.\nThis error is often caused by the target being "
                     "a read-only file or directory.",
                 "FTP Error");
        oFtp.DiscardPendingReplies();
    } else {
        try {
            // Resume takes precedence: whenever resume is set, the overwrite flag passed to Get is
            // false.
            oFtp.Get(ToRemotePath(remoteName), localPath, overwrite && !resume, resume);
            downloaded = true;
        } catch (const std::exception& error) {
            LOG_EXCEPTION(error);
            if (report && !abortRequested)
                FTP_Error("FTP Receive File failed", error.what());
        }
    }
    AbortTimer->stop();
    abortSent = false;
    // The question comes first, then stale replies are drained, and only then is the local file
    // removed if the user chose to. A failing std::remove is ignored.
    if (abortRequested) {
        const bool deleteFile =
            AskQuestion("Confirm File Deletion",
                        "The download has been aborted. Do you want to delete the\npartially downloaded file from the "
                        "local system?",
                        "&Delete File", "&Keep File", this);
        FTP_RecoverFromAbort();
        downloaded = false;
        if (deleteFile)
            std::remove(localPath.c_str());
    }
    return downloaded;
}

// With a null target the listing goes into the library's DirectoryListing, which is cleared first.
// A server refusal (FtpReplyError) fails at once. Other errors count as connection trouble and are
// retried with the user's consent, for at most three attempts.
bool TFormFTP::FTP_LIST(std::vector<std::string>* target, const std::string& path, bool report, bool details) {
    LOG("FTP_LIST (%s) details(%s)", path.c_str(), details ? "yes" : "no");
    if (target)
        target->clear();
    else
        oFtp.DirectoryListing().Clear();
    for (int attempt = 0;;) {
        try {
            oFtp.DiscardPendingReplies();
            // A lost connection returns false without a message.
            if (!oFtp.Connected())
                return false;
            // Listings always use ASCII mode.
            SetTransferMode(false);
            oFtp.List(target, ListArgument(connectionDetails.ListOptions, ToRemotePath(path)), details);
            ListingEntries& listing = oFtp.DirectoryListing();
            // Walks backwards so that deleting the "." and ".." folder entries does not shift
            // indexes still to be visited.
            for (int index = listing.Count() - 1; index >= 0; --index)
                if (listing[index].EntryType == ListingEntryType::Directory &&
                    (listing[index].Name == "." || listing[index].Name == ".."))
                    listing.Delete(index);
            return true;
        } catch (const FtpReplyError& error) {
            LOG_EXCEPTION(error);
            if (report)
                FTP_Error("Failed to get file listing", error.what());
            return false;
        } catch (const std::exception& error) {
            if (RetryAfterConnectionTrouble(attempt, 3, "Retry failed LIST operation?", "Failed to get file listing",
                                            error, report))
                continue;
            return false;
        }
    }
}

// Lists only the entries that match a pattern built from name. It returns the first entry whose
// name matches, either exactly or ignoring ASCII case. The pointer points into DirectoryListing
// and is valid only until the next listing. Exceptions go to the caller.
const ListingEntry* TFormFTP::ListOneName(const std::string& name, bool matchCase) {
    oFtp.DiscardPendingReplies();
    SetTransferMode(false);
    oFtp.List(nullptr, ListArgument(connectionDetails.ListOptions, ToRemotePath(ListPatternFor(name))), true);
    for (const ListingEntry& entry : oFtp.DirectoryListing())
        if (matchCase ? entry.Name == name : AsciiUpper(entry.Name) == AsciiUpper(name))
            return &entry;
    return nullptr;
}

// Matching is case-sensitive. Any error reads as "not there", logged but not shown, and item is
// filled only when the name is found.
bool TFormFTP::FTP_Exists(const std::string& name, CDataItem* item) {
    LOG("Exists (%s)", name.c_str());
    try {
        const ListingEntry* entry = ListOneName(name, true);
        if (entry && item)
            item->FromListingEntry(*entry, connectionDetails.CurrentFolder);  // SetPath adds the separator
        return entry != nullptr;
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
        return false;
    }
}

// Matching ignores case. date stays unchanged when the name is not found or the listing fails, and
// errors are not logged.
bool TFormFTP::FTP_FileDateTime(const std::string& name, double& date) {
    LOG("FileDateTime (%s)", name.c_str());
    try {
        const ListingEntry* entry = ListOneName(name, false);
        if (entry)
            date = entry->Modified;
        return entry != nullptr;
    } catch (const std::exception&) {
        return false;
    }
}

// folder keeps its input value unless PWD succeeds. On success, CurrentFolder also takes the local
// form of the server's answer.
bool TFormFTP::FTP_CWD(std::string& folder, bool report) {
    LOG("CWD ...");
    bool read = false;
    if (oFtp.Connected()) {
        try {
            oFtp.DiscardPendingReplies();
            folder = oFtp.RetrieveCurrentDir();
            connectionDetails.CurrentFolder = ToLocalPath(folder);
            read = true;
        } catch (const std::exception& error) {
            if (report)
                FTP_Error("GetCWD failed", error.what());
        }
    }
    LOG("FTP_CWD (%s)", folder.c_str());
    return read;
}

// CurrentFolder changes only after the server accepts the change, and the new value is worked out
// from the old folder and path. Refusals fail at once, while connection trouble may be retried for
// up to three attempts.
bool TFormFTP::FTP_CHDIR(const std::string& path, bool report) {
    LOG("Chdir (%s)", path.c_str());
    for (int attempt = 0;;) {
        try {
            oFtp.DiscardPendingReplies();
            if (!oFtp.Connected())
                return false;
            oFtp.DiscardPendingReplies();
            oFtp.ChangeDir(ToRemotePath(path));
            connectionDetails.CurrentFolder = FolderAfterChange(connectionDetails.CurrentFolder, path);
            return true;
        } catch (const FtpReplyError& error) {
            if (report)
                FTP_Error("Change dir failed", error.what());
            return false;
        } catch (const std::exception& error) {
            if (RetryAfterConnectionTrouble(attempt, 3, "Retry failed CHDIR operation?", "Change dir failed", error,
                                            report))
                continue;
            return false;
        }
    }
}

bool TFormFTP::FTP_RMDIR(const std::string& path, bool report) {
    LOG("Rmdir (%s)", path.c_str());
    for (int attempt = 0;;) {
        try {
            oFtp.DiscardPendingReplies();
            // Each retry waits longer: 300 ms on the first, 400 ms on the second, and 100 ms more
            // each time after that.
            if (attempt > 0)
                Pause(attempt * 100 + 200);
            oFtp.RemoveDir(ToRemotePath(path));
            return true;
        } catch (const FtpReplyError& error) {
            // Without reporting, a refusal fails at once. With reporting, the first two refusals
            // retry silently, and because attempt keeps growing past 3, every later refusal asks
            // the user.
            if (!report)
                return false;
            // Slow servers often refuse right after the last file inside went away.
            if (++attempt < 3)
                continue;
            if (AskQuestion("Retry failed folder removal?", FolderRemovalRetryMessage(path, error.what()), "&Retry",
                            "&Give up", this))
                continue;
            return false;
        } catch (const std::exception& error) {
            // Shares attempt with the refusal retries above, allowing up to five attempts in all.
            if (RetryAfterConnectionTrouble(attempt, 5, "Retry failed RMDIR operation?", "Remove dir failed", error,
                                            report))
                continue;
            return false;
        }
    }
}

bool TFormFTP::FTP_DELETE(const std::string& path, bool report) {
    LOG("Delete (%s)", path.c_str());
    for (int attempt = 0;;) {
        try {
            oFtp.DiscardPendingReplies();
            // Each retry first makes sure the connection is up.
            if (attempt > 0)
                EnsureConnected();
            oFtp.Delete(ToRemotePath(path));
            return true;
        } catch (const FtpReplyError& error) {
            // When reporting, a refusal is retried silently for three tries in all and then shown.
            // Without reporting it fails at once.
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
            // Other errors ask the user on the first two failures, where giving up disconnects,
            // and are reported on the third. No connected check comes before the question.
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

bool TFormFTP::FTP_MKDIR(const std::string& path, bool report) {
    LOG("Mkdir (%s)", path.c_str());
    try {
        oFtp.DiscardPendingReplies();
        oFtp.MakeDir(ToRemotePath(path));
        return true;
    } catch (const FtpReplyError& error) {
        if (!report)
            return false;
        // The verdict from the reply code and text decides both the result and whether a message
        // appears, so a refusal can still count as created. Without reporting, every refusal
        // simply gives false.
        const MakeDirVerdict verdict = JudgeMakeDirRefusal(error.NumericCode, error.what());
        if (!verdict.message.empty())
            FTP_Error("MakeDir failed", verdict.message);
        return verdict.created;
    } catch (const std::exception& error) {
        if (report)
            FTP_Error("MakeDir failed", error.what());
        return false;
    }
}

// Both names are converted to the remote form, and nothing is retried.
bool TFormFTP::FTP_REN(const std::string& oldName, const std::string& newName, bool report) {
    LOG("Rename from(%s) to(%s)", oldName.c_str(), newName.c_str());
    try {
        oFtp.DiscardPendingReplies();
        oFtp.Rename(ToRemotePath(oldName), ToRemotePath(newName));
        return true;
    } catch (const std::exception& error) {
        if (report)
            FTP_Error("Rename failed", error.what());
        return false;
    }
}

bool TFormFTP::FTP_SITE(const std::string& command, bool report) {
    // Only the output of FilterSecrets reaches the log.
    LOG("Site (%s)", FilterSecrets(command).c_str());
    try {
        oFtp.DiscardPendingReplies();
        oFtp.Site(command);
        return true;
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
        // An exception while the last reply is in the 2xx range still counts as success.
        const int code = oFtp.LastReply().NumericCode;
        if (code >= 200 && code <= 299)
            return true;
        if (report)
            FTP_Error("Site command failed", error.what());
        return false;
    }
}

// Success depends only on the last reply code being 200–299, whether or not SendCommand threw. The
// report prefers the exception text and otherwise uses the reply's formatted text; for example, a
// 550 without an exception shows the server's words.
bool TFormFTP::FTP_SendCommand(const std::string& line, bool report) {
    LOG("SendCommand (%s)", FilterSecrets(line).c_str());
    std::string failure;
    try {
        oFtp.DiscardPendingReplies();
        oFtp.SendCommand(line);
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
        failure = error.what();
    }
    const FtpReply& reply = oFtp.LastReply();
    if (reply.NumericCode >= 200 && reply.NumericCode <= 299)
        return true;
    if (report)
        FTP_Error("Site command failed", failure.empty() ? reply.FormattedText() : failure);
    return false;
}

bool TFormFTP::FTP_CanResume(bool report) {
    LOG("CanResume()");
    try {
        // The transfer type is set to ASCII before the check.
        SetTransferMode(false);
        oFtp.DiscardPendingReplies();
        return oFtp.CanResume();
    } catch (const std::exception& error) {
        if (report)
            FTP_Error("Error while determining Resume capability", error.what());
        return false;
    }
}

// Returns -1 on failure, while 0 is a valid size.
std::int64_t TFormFTP::FTP_SIZE1(const std::string& path, bool report) {
    LOG("Size1 (%s)", path.c_str());
    try {
        oFtp.DiscardPendingReplies();
        return oFtp.Size(ToRemotePath(path));
    } catch (const std::exception& error) {
        if (report)
            FTP_Error("Could not fetch file size", error.what());
        return -1;
    }
}

// Fallback that reads the size from a pattern listing. It compares base names ignoring ASCII case
// and returns the first match's size. It reports nothing and returns -1 when no entry matches or
// any step fails.
std::int64_t TFormFTP::FTP_SIZE2(const std::string& path) {
    LOG("FTP_SIZE2 (%s)", path.c_str());
    try {
        const std::string wanted = AsciiUpper(RemoteBaseName(path));
        oFtp.DiscardPendingReplies();
        SetTransferMode(false);
        oFtp.List(nullptr, ListArgument(connectionDetails.ListOptions, ToRemotePath(ListPatternFor(path))), true);
        for (const ListingEntry& entry : oFtp.DirectoryListing())
            if (AsciiUpper(RemoteBaseName(entry.Name)) == wanted)
                return entry.Size;
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
    }
    return -1;
}

std::int64_t TFormFTP::FTP_SIZE(const std::string& path, bool report) {
    // SIZE cannot give 2 GiB or more; the listing can.
    const std::int64_t size = FTP_SIZE1(path, report);
    // With report set, a SIZE failure has already shown its box before the listing fallback runs.
    return size != -1 ? size : FTP_SIZE2(path);
}

// Results are cached in linkList per folder and name. Otherwise the name counts as a folder if the
// server accepts a change into it, after which the server is changed back to folder; a failure to
// return is only logged. A failure from any cause, a lost connection included, is cached as "not a
// folder".
bool TFormFTP::FTP_TESTDIR(const std::string& folder, const std::string& name) {
    LOG("Testdir (%s)", name.c_str());
    const int known = linkList.FindLink(folder, name);
    if (known >= 0)
        return linkList.IsLinkFolder(known);
    bool isFolder = false;
    try {
        oFtp.ChangeDir(ToRemotePath(name));
        isFolder = true;
        try {
            oFtp.ChangeDir(ToRemotePath(folder));
        } catch (const std::exception& error) {
            LOG_EXCEPTION(error);
        }
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
    }
    linkList.AddLink(folder, name, isFolder);
    return isFolder;
}
