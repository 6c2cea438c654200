/*
 * Zips each file meant for upload into the temporary folder. After a download, it either unpacks a
 * zip that holds one entry named like the target, or keeps the zip under the target's name with a
 * ".zip" extension. Archive work reports through ShowProgress, which moves the file bar, runs the
 * event loop and returns false once abort is asked. Failures arrive as exceptions that each public
 * method catches and turns into a message box; a full disk while unpacking lets the user pick
 * another folder and retry. InstallCompression hands these methods to the engines through
 * TransferHooks, whose lambdas own the object through a shared pointer.
 */
#include "transfer/TransferCompression.h"

#include "app/DebugLog.h"
#include "app/PathParts.h"
#include "facade/UiFacade.h"
#include "local/LocalFill.h"
#include "session/EventPump.h"
#include "transfer/ArchiveErrors.h"
#include "transfer/LocalFileKind.h"
#include "transfer/OverwriteDecisions.h"
#include "transfer/ProgressBar64.h"
#include "transfer/TformProgress.h"
#include "transfer/TransferHooks.h"
#include "transfer/TransferOperation.h"
#include "transfer/ZipArchive.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// The name with its extension changed to ".zip"; a leading dot marks a hidden file, not an extension.
std::string WithZipExtension(const std::string& path) {
    // Only a dot after the last slash counts: "/d/report.txt" gives "/d/report.zip", "/d/.profile"
    // gives "/d/.profile.zip" and "/d.x/file" gives "/d.x/file.zip".
    const std::size_t slash = path.find_last_of('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > start;
    return (hasExtension ? path.substr(0, dot) : path) + ".zip";
}

// True for equal strings, or for two existing paths on the same device and inode, such as a hard
// link or another spelling of the path. If either stat fails and the strings differ, the paths
// count as different.
bool SameFile(const std::string& one, const std::string& other) {
    struct stat a{};
    struct stat b{};
    return one == other || (::stat(one.c_str(), &a) == 0 && ::stat(other.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
                            a.st_ino == b.st_ino);
}

[[noreturn]] void RaiseFileError(const std::string& entry, std::uint8_t errorClass, const std::string& what,
                                 const std::string& path) {
    // errno is read first, before building the message can change it.
    const int code = errno;
    throw CArchiveException(entry, ArchiveProcess::Extract, errorClass, code,
                            what + " '" + path + "': " + std::strerror(code));
}

// Writes the entry under a hidden name beside path and renames it over path once it is complete: a
// failure leaves neither a half-file nor a changed target.
void ExtractTo(const CZipReader& archive, const CZipReader::Entry& entry, const std::string& path,
               const ArchiveProgress& progress) {
    std::string partial = JoinLocalPath(ParentFolder(path), ".parvane-unzip-XXXXXX");
    // mkstemp replaces the X's in the buffer, so partial then names the created file. Keeping it
    // in the target's folder lets the final rename replace the target without crossing
    // filesystems.
    int fd = ::mkstemp(partial.data());
    if (fd < 0)
        RaiseFileError(entry.name, CArchiveException::FileCreateError, "Cannot create", partial);
    try {
        // mkstemp makes the file private; an unpacked file gets the usual permissions.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        // The umask can only be read by setting it, so the lines above set it to 0 and restore it
        // at once; a mask of 022 gives 0644.
        if (::fchmod(fd, 0666 & ~mask) != 0)
            RaiseFileError(entry.name, CArchiveException::FileCreateError, "Cannot set the permissions of", partial);
        // Entry index 0 is the only entry: the caller, UnpackIfOurs, has checked that Count() is
        // 1.
        archive.Extract(0, fd, progress);
        if (entry.modified > 0) {
            // UTIME_OMIT keeps the access time, and the modification time becomes the entry's
            // seconds; a failure to set it is only logged.
            const struct timespec times[2] = {{0, UTIME_OMIT}, {entry.modified, 0}};
            if (::futimens(fd, times) != 0)
                LOG("Error: cannot set the date of '%s'", path.c_str());
        }
        // close is checked because delayed write errors can surface there; fd is cleared before
        // the check so the catch block does not close it again.
        const int closed = ::close(fd);
        fd = -1;
        if (closed != 0)
            RaiseFileError(entry.name, CArchiveException::InputOutputError, "Cannot write", partial);
        if (::rename(partial.c_str(), path.c_str()) != 0)
            RaiseFileError(entry.name, CArchiveException::FileCreateError, "Cannot create", path);
    } catch (...) {
        // Any failure closes a still-open descriptor and removes the partial file before the
        // exception goes on.
        if (fd >= 0)
            ::close(fd);
        ::unlink(partial.c_str());
        throw;
    }
}

}  // namespace

TransferCompression::TransferCompression(FtpSession& session, TransferOperation& operation,
                                         const TransferHooks& hooks, std::string temporaryFolder)
    : session_(session), operation_(operation), hooks_(hooks), temporaryFolder_(std::move(temporaryFolder)) {}

bool TransferCompression::ShowProgress(int percent) {
    // CompressForUpload sets this bar to 0..100, matching the percent values.
    operation_.Window().progFile->SetValue64(percent);
    RunEventLoopPaced();
    return !operation_.AbortRequested();
}

std::optional<std::string> TransferCompression::CompressForUpload(const std::string& localPath) {
    const std::string name = BaseName(localPath);
    operation_.SetFileBar(TransferOperation::BarColour::Purple, "", 0, 100, TransferOperation::BarText::Percentage);
    operation_.SetAction("Compressing", name);
    // For "a.txt" the zip is temporaryFolder/a.txt.zip; any file already at that path is removed
    // first.
    const std::string zip = JoinLocalPath(temporaryFolder_, name + ".zip");
    ::unlink(zip.c_str());
    try {
        ZipSingleFile(zip, localPath, name, [this](int percent) { return ShowProgress(percent); });
        return zip;
    } catch (const CArchiveException& error) {
        LOG_EXCEPTION(error);
        LOG("Archive failure: %s", error.Details().c_str());
        std::string reason;
        // A library error has its own text, a filesystem fault is shown as a likely full disk, and
        // any other class is shown by its number.
        if (error.Class() == CArchiveException::LibraryError)
            reason = ArchiveErrorText(error.Code());
        else if (error.FileSystemFault())
            reason = "Disk Full? Input/output error. while compressing to file " + zip;
        else
            reason = "Unknown Error (Type=" + std::to_string(error.Class()) + ") while compressing to file " + zip;
        ErrorBox("The file could not be compressed due to the following error:\n\n" + reason,
                 "Error creating compressed file");
    } catch (const CArchiveAbort& error) {
        // An abort asked for by the user is only logged; no box follows.
        LOG_EXCEPTION(error);
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
        ErrorBox("An unexpected error occured while compressing file '" + name + "':\n\n" + error.what());
    }
    ::unlink(zip.c_str());
    return std::nullopt;
}

bool TransferCompression::HoldsOnly(const std::string& zipPath, const std::string& target) {
    try {
        const CZipReader archive(zipPath);
        // Both names are compared ignoring case, against the target's file name only, so an entry
        // "Report.TXT" matches a target ".../report.txt".
        return archive.Count() == 1 && ::strcasecmp(archive.EntryAt(0).name.c_str(), BaseName(target).c_str()) == 0;
    } catch (const std::exception& error) {
        LOG("'%s' is not unpacked: %s", zipPath.c_str(), error.what());
        // An unreadable or missing zip counts as not holding the file.
        return false;
    }
}

bool TransferCompression::Decompress(const std::string& zipPath, const std::string& target) {
    const std::string name = BaseName(target);
    std::string folder = ParentFolder(target);
    // Loops again only after a full disk and a newly chosen folder; the message is rebuilt on each
    // pass because every failure appends its reason to it.
    for (;;) {
        std::string message = "The file \"" + name + "\" could not be unzipped due to the following error:\n\n";
        try {
            // A zip that is not ours is kept under the zip name; after a successful unpack the zip
            // is removed.
            if (!UnpackIfOurs(zipPath, name, folder))
                return KeepUnderZipName(zipPath, target, message);
            ::unlink(zipPath.c_str());
            return true;
        } catch (const CArchiveException& error) {
            LOG_EXCEPTION(error);
            LOG("Archive failure: %s", error.Details().c_str());
            // Only a filesystem fault offers a retry; declining it returns false with no further
            // box.
            if (error.FileSystemFault()) {
                message += "Disk Full? Error creating or writing to file.\n\nDo you want to retry extracting to "
                           "another location?";
                const std::optional<std::string> chosen = RetryFolder(message, folder, name);
                if (!chosen)
                    return false;
                folder = *chosen;
                continue;
            }
            // Other archive errors fall through to the single error box below.
            message += error.Class() == CArchiveException::LibraryError
                           ? ArchiveErrorText(error.Code())
                           : "Unknown Error (Type=" + std::to_string(error.Class()) + ")";
        } catch (const CArchiveAbort& error) {
            LOG_EXCEPTION(error);
            // The user aborted, so no box is shown.
            return false;
        } catch (const CArchiveCorrupt& error) {
            LOG_EXCEPTION(error);
            message += "The file \"" + name + ".zip\" has been corrupted.";
        } catch (const std::exception& error) {
            LOG_EXCEPTION(error);
            message += "The following unexpected error has occurred: \"" + std::string(error.what()) +
                       "\"\n\nPlease try this operation again.";
        }
        ErrorBox(message, "Unzip Error");
        return false;
    }
}

bool TransferCompression::UnpackIfOurs(const std::string& zipPath, const std::string& name,
                                       const std::string& folder) {
    const CZipReader archive(zipPath);
    // The name check here is exact, unlike HoldsOnly's, so an entry that differs only in letter
    // case is kept under the zip name instead of being unpacked.
    if (archive.Count() != 1)
        return false;
    const CZipReader::Entry entry = archive.EntryAt(0);
    if (entry.name != name)
        return false;
    // The entry's own name is only compared: the file is written under the name asked for.
    ExtractTo(archive, entry, JoinLocalPath(folder, name), [this](int percent) { return ShowProgress(percent); });
    return true;
}

std::optional<std::string> TransferCompression::RetryFolder(const std::string& message, const std::string& folder,
                                                            const std::string& name) {
    // Three steps, each of which can decline: the retry question, the folder choice and, when a
    // file of that name already exists there, the overwrite decision.
    if (!AskQuestion("Disk Full Error", message, "&Retry Extraction", "&Cancel"))
        return std::nullopt;
    std::optional<std::string> chosen = ChooseFolder("Select target folder for extraction", folder);
    if (!chosen)
        return std::nullopt;
    const std::string target = JoinLocalPath(*chosen, name);
    if (PathExists(target) && !OverwriteDecisions(session_, operation_, hooks_).DecideLocalTarget(nullptr, target))
        return std::nullopt;
    return chosen;
}

bool TransferCompression::KeepUnderZipName(const std::string& zipPath, const std::string& target,
                                           std::string message) {
    // Not one of ours: it is kept as a zip named after the target.
    const std::string kept = WithZipExtension(target);
    // When zipPath already is the kept file, there is nothing to rename.
    if (SameFile(kept, zipPath)) {
        LOG("'%s' is kept as it arrived", zipPath.c_str());
        return true;
    }
    // Declining to overwrite an existing file still counts as success, and the zip stays where it
    // arrived.
    if (PathExists(kept) && !OverwriteDecisions(session_, operation_, hooks_).DecideLocalTarget(nullptr, kept)) {
        LOG("'%s' is kept: '%s' stays as it was", zipPath.c_str(), kept.c_str());
        return true;
    }
    if (::rename(zipPath.c_str(), kept.c_str()) == 0)
        return true;
    // errno is read right after the failed rename; the reason completes the message begun in
    // Decompress.
    const std::string reason = std::strerror(errno);
    message += reason;
    LOG("Error: cannot rename '%s' to '%s': %s", zipPath.c_str(), kept.c_str(), reason.c_str());
    ErrorBox(message, "Unzip Error");
    return false;
}

void InstallCompression(TransferHooks& hooks, std::shared_ptr<TransferCompression> compression,
                        std::function<bool()> toggle) {
    hooks.Compression = std::move(toggle);
    // Each lambda holds a copy of the shared pointer, so the compression object lives as long as
    // these hooks keep it.
    hooks.CompressForUpload = [compression](const std::string& localPath) {
        return compression->CompressForUpload(localPath);
    };
    // HoldsOnly is static and needs no object.
    hooks.HoldsOnly = &TransferCompression::HoldsOnly;
    hooks.Decompress = [compression](const std::string& zipPath, const std::string& target) {
        return compression->Decompress(zipPath, target);
    };
}
