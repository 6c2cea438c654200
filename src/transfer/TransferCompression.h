#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

class FtpSession;
class TransferOperation;
struct TransferHooks;

// Packs each uploaded file into its own zip and unpacks downloaded zips that hold one file named like
// themselves, with the purple percentage bar, the abort and the failure boxes.
class TransferCompression {
public:
    // Zips are made in temporaryFolder, the program's private one.
    TransferCompression(FtpSession& session, TransferOperation& operation, const TransferHooks& hooks,
                        std::string temporaryFolder);

    // The path of a new zip holding the file as its one entry, or none once the failure was shown (or
    // the user aborted). Nothing is left behind on failure.
    std::optional<std::string> CompressForUpload(const std::string& localPath);
    // The zip holds exactly one entry named like target's file name, letters compared without regard
    // to case; a zip that cannot be read does not.
    static bool HoldsOnly(const std::string& zipPath, const std::string& target);
    // Unpacks the zip's one entry to target (or to a folder chosen after a full disk) and removes the
    // zip. A zip whose entry is named otherwise is renamed to target with the extension ".zip". False
    // once the failure was shown or answered; the zip then stays as it arrived.
    bool Decompress(const std::string& zipPath, const std::string& target);

private:
    // The archive's progress: the bar follows, the window stays responsive; false once abort is asked.
    bool ShowProgress(int percent);
    // Unpacks the zip into folder when it holds just the entry name; false when it holds anything else.
    bool UnpackIfOurs(const std::string& zipPath, const std::string& name, const std::string& folder);
    // After a full disk: the folder the user chose to unpack into instead; none when declined.
    std::optional<std::string> RetryFolder(const std::string& message, const std::string& folder,
                                           const std::string& name);
    bool KeepUnderZipName(const std::string& zipPath, const std::string& target, std::string message);

    FtpSession& session_;
    TransferOperation& operation_;
    const TransferHooks& hooks_;
    std::string temporaryFolder_;
};

// Lends the engines compression through hooks; toggle reads the "Compression" switch.
void InstallCompression(TransferHooks& hooks, std::shared_ptr<TransferCompression> compression,
                        std::function<bool()> toggle);
