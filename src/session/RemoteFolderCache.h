#pragma once

#include "ftp/ListingParser.h"

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>

// Listings of remote folders kept for one operation, so that the look-ups of many names in one folder
// list it once. A name the operation has changed since sends its next look-up to the server again.
class RemoteFolderCache {
public:
    // The kept listing of folder (absolute) that still tells about name; nullptr when there is none.
    // withHidden: the listing asked for hidden entries too.
    const ListingEntries* Find(const std::string& folder, const std::string& name, bool withHidden) const;
    void Store(const std::string& folder, bool withHidden, ListingEntries entries);
    void NoteChange(const std::string& folder, const std::string& name);
    void Clear();

    // The entry of exactly this name; letter case counts except in DOS listings (Windows servers ignore it).
    static const ListingEntry* FindName(const ListingEntries& entries, const std::string& name);

private:
    std::map<std::pair<std::string, bool>, ListingEntries> listings_;
    std::set<std::tuple<std::string, bool, std::string>> changed_;  // folder, withHidden, name
};
