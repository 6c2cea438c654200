#include "transfer/RemoteListing.h"

#include "ftp/ListingParser.h"

#include <algorithm>
#include <cctype>

RemoteListing RemoteListing::FromListing(const ListingEntries& listed, const std::string& folder) {
    RemoteListing listing;
    const std::string parent = folder.empty() || folder.back() != '/' ? folder + '/' : folder;
    for (const ListingEntry& entry : listed)
        listing.entries_.Add(CDataItem::NewFromListingEntry(entry, parent));
    listing.ignoreCase_ = listed.ListFormat == ListingFormat::DosFormat;
    return listing;
}

const CDataItem* RemoteListing::Find(const std::string& name) const {
    // Unix servers keep "Readme" and "README" apart; only Windows servers treat them as one file.
    // The listed name counts, also for a link, whose Path is its target.
    const auto same = [this, &name](const std::string& listed) {
        if (!ignoreCase_)
            return listed == name;
        return std::equal(listed.begin(), listed.end(), name.begin(), name.end(), [](char a, char b) {
            return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        });
    };
    for (const auto& item : entries_)
        if (same(item->Name))
            return item.get();
    return nullptr;
}
