#pragma once

#include "model/DataItem.h"

#include <string>

class ListingEntries;

// The entries of the remote folder that receives an upload, to find existing targets without
// asking the server for each file.
class RemoteListing {
public:
    // A listing of folder, in the server's form.
    static RemoteListing FromListing(const ListingEntries& listed, const std::string& folder);

    // The entry of exactly this name; letter case counts except on servers that ignore it (DOS listings).
    const CDataItem* Find(const std::string& name) const;

private:
    CDataItemList entries_;
    bool ignoreCase_ = false;
};
