#pragma once

#include "transfer/OverwriteDecisions.h"
#include "transfer/TransferContext.h"

#include <cstdint>
#include <string>

class CDataItem;
class CDataItemList;
class WalkGuard;

// Copies remote files and folder trees into a local folder, inside one transfer operation.
class DownloadEngine {
public:
    explicit DownloadEngine(TransferContext context);

    // Every entry of selection into localFolder.
    void DownloadSelection(const CDataItemList& selection, const std::string& localFolder);
    // The remote folder (relative to the current one, or absolute) into localParent + its name, recursively.
    bool GetFolder(const std::string& localParent, const std::string& remoteFolder, WalkGuard& walk);
    // One file; checkExisting asks the overwrite decision first.
    bool DownloadFile(const CDataItem& entry, const std::string& localPath, bool decompress, bool checkExisting);
    bool GetFile(const std::string& remotePath, const std::string& localPath, std::int64_t size, bool resume);

private:
    // The entries of the folder the session is in, links classified as folder or file links.
    void ReadFolder(CDataItemList& entries, const std::string& here, const WalkGuard& walk);
    // A name that would write outside the chosen folder: a failed report line, nothing written.
    void RefuseName(const std::string& name);
    bool Unpack(const std::string& zipPath, bool checkExisting);
    void AskContinue();

    TransferContext context_;
    OverwriteDecisions decisions_;
};
