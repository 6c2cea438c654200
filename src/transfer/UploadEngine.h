#pragma once

#include "transfer/OverwriteDecisions.h"
#include "transfer/TransferContext.h"

#include <cstdint>
#include <string>

class CDataItem;
class CDataItemList;
class RemoteListing;
class WalkGuard;

// Copies local files and folder trees to the server, inside one transfer operation.
class UploadEngine {
public:
    explicit UploadEngine(TransferContext context);

    // Every entry of selection (local entries) into remoteFolder, or into the current remote folder when empty.
    void UploadSelection(const CDataItemList& selection, const std::string& remoteFolder);
    // localParent/localName into the remote folder remoteName under the current one, recursively.
    bool UploadFolder(const std::string& localParent, const std::string& localName, const std::string& remoteName,
                      WalkGuard& walk);
    // One file under remoteName; listing is the receiving folder's, none to ask the server.
    bool SendAFile(const CDataItem& entry, const std::string& remoteName, const RemoteListing* listing);

private:
    struct Count {
        std::int64_t files = 0;
        std::int64_t bytes = 0;
    };
    // What UploadFolder will send below folder: the same files it walks.
    void CountFolder(const std::string& folder, WalkGuard& walk, Count& count) const;
    void SkipShortcut(const std::string& name);
    std::string UploadName(const std::string& target) const;

    TransferContext context_;
    OverwriteDecisions decisions_;
};
