#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class ListingEntryType { Directory, File, SymbolicLink };

enum class ListingFormat { NoFormat, DosFormat, UnixFormat, VmsFormat, NamesOnly, UnknownFormat, CustomFormat };

// Up to three permission letters, kept inside the entry: listings hold many entries, and
// separate strings for them made parsing slower and every entry larger.
class RightsText {
public:
    RightsText& operator=(std::string_view text) {
        size_ = static_cast<unsigned char>(std::min(text.size(), sizeof letters_));
        std::copy_n(text.data(), size_, letters_);
        return *this;
    }
    bool empty() const { return size_ == 0; }
    char operator[](std::size_t index) const { return letters_[index]; }
    std::string_view View() const { return {letters_, size_}; }
    friend std::string operator+(const RightsText& left, const RightsText& right) {
        return std::string(left.View()).append(right.View());
    }
    friend std::string operator+(std::string left, const RightsText& right) { return left.append(right.View()); }

private:
    char letters_[3] = {'?', '?', '?'};
    unsigned char size_ = 3;
};

// One parsed line of a directory listing.
struct ListingEntry {
    std::string RawLine;
    ListingEntryType EntryType = ListingEntryType::File;
    RightsText OwnerRights;
    RightsText GroupRights;
    RightsText OtherRights;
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
