/*
 * Keeps folder listings keyed by folder and hidden-entry flag, plus marks of (folder, flag, name)
 * for names changed since their listing was stored. Find withholds a listing only for a marked
 * name, so other names in the same folder are still answered from it. Store replaces a listing and
 * drops its marks, and NoteChange marks a name only under listings already kept.
 */
#include "session/RemoteFolderCache.h"

#include "app/TextTrim.h"

const ListingEntries* RemoteFolderCache::Find(const std::string& folder, const std::string& name,
                                              bool withHidden) const {
    if (changed_.count({folder, withHidden, name}))
        return nullptr;
    const auto kept = listings_.find({folder, withHidden});
    return kept == listings_.end() ? nullptr : &kept->second;
}

void RemoteFolderCache::Store(const std::string& folder, bool withHidden, ListingEntries entries) {
    listings_[{folder, withHidden}] = std::move(entries);
    // The empty name sorts first, so lower_bound lands on this folder and flag's first mark; the
    // loop stops at the next folder or flag.
    for (auto name = changed_.lower_bound({folder, withHidden, std::string()});
         name != changed_.end() && std::get<0>(*name) == folder && std::get<1>(*name) == withHidden;)
        name = changed_.erase(name);
}

void RemoteFolderCache::NoteChange(const std::string& folder, const std::string& name) {
    for (const bool withHidden : {false, true})
        if (listings_.count({folder, withHidden}))
            changed_.insert({folder, withHidden, name});
}

void RemoteFolderCache::Clear() {
    listings_.clear();
    changed_.clear();
}

const ListingEntry* RemoteFolderCache::FindName(const ListingEntries& entries, const std::string& name) {
    // In DOS listings both names go through AsciiUpper, so "Readme.TXT" matches "README.txt".
    const bool ignoreCase = entries.ListFormat == ListingFormat::DosFormat;
    for (const ListingEntry& entry : entries)
        if (ignoreCase ? AsciiUpper(entry.Name) == AsciiUpper(name) : entry.Name == name)
            return &entry;
    return nullptr;
}
