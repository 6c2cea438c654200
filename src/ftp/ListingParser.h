#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ListingEntryType { Directory, File, SymbolicLink };

enum class ListingFormat { NoFormat, DosFormat, UnixFormat, VmsFormat, NamesOnly, UnknownFormat, CustomFormat };

// One parsed line of a directory listing.
struct ListingEntry {
    std::string RawLine;
    ListingEntryType EntryType = ListingEntryType::File;
    std::string OwnerRights = "???";
    std::string GroupRights = "???";
    std::string OtherRights = "???";
    int LinkCount = 0;
    std::string Owner = "????????";
    std::string Group = "????????";
    std::int64_t Size = 0;
    // Days since 30 December 1899, time of day as fraction, as the server shows it.
    double Modified = 0;
    std::string Name;
    std::string LinkTarget;
};

// The parsed lines of one listing, in order, with the layout they were parsed by.
class ListingEntries {
public:
    ListingFormat ListFormat = ListingFormat::UnixFormat;

    ListingEntry& Add();
    int Count() const { return static_cast<int>(entries_.size()); }
    ListingEntry& operator[](int index) { return entries_.at(static_cast<std::size_t>(index)); }
    const ListingEntry& operator[](int index) const { return entries_.at(static_cast<std::size_t>(index)); }
    void Delete(int index);
    void Clear() { entries_.clear(); }

    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    // Fills the list from raw listing lines with the current ListFormat. A line that cannot be
    // parsed is left out; with a layout that has no parser the list stays empty.
    void LoadList(const std::vector<std::string>& lines);
    // Parses entry.RawLine by ListFormat; throws ListingFormatError or FtpError when it cannot.
    void ParseEntry(ListingEntry& entry) const;

private:
    std::vector<ListingEntry> entries_;
};

ListingFormat DetectFormat(const std::string& firstLine, bool detailed);

// The main window's correction of an undetected layout: a first line that fits no known layout
// is read as Unix when it starts like a Unix mode field, otherwise as DOS.
void CheckListFormat(const std::string& firstLine, ListingFormat& format);
