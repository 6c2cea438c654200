#pragma once

#include "model/DataItem.h"

#include <string>

class FtpSession;

// The entries of the remote folder that receives an upload, to find existing targets without
// asking the server for each file.
class RemoteListing {
public:
    // The client's latest listing, which must be of the folder the session is in now.
    static RemoteListing FromSession(FtpSession& session);

    // The entry of exactly this name; letter case counts except on servers that ignore it (DOS listings).
    const CDataItem* Find(const std::string& name) const;

private:
    CDataItemList entries_;
    bool ignoreCase_ = false;
};
