#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct ListingEntry;

// The record of one file, folder, parent entry or link, on either side.
class CDataItem {
public:
    enum : int {
        FolderFlag = 1,  // also a link that points to a folder
        ParentFlag = 2,  // the ".." entry at the top of a remote list
        FileFlag = 4,    // also a link that points to a file
        LinkFlag = 8,    // a symbolic link
    };

    // Local attribute bits in the layout the local pane tests.
    enum : std::uint32_t {
        ShellCanRename = 0x00000010,
        ShellLink = 0x00010000,
        ShellRemovable = 0x02000000,
        ShellFileSysAncestor = 0x10000000,
        ShellFolder = 0x20000000,
        ShellFileSystem = 0x40000000,
    };


    std::string Name;
    std::string Path;        // "/" separators on both sides
    std::string TypeText;
    std::string Attributes;  // nine permission letters, or empty
    std::string Owner;
    std::string Group;
    std::int64_t Size = 0;
    double Modified = 0;  // days since 30 December 1899
    int Flags = 0;
    std::uint32_t ShellAttributes = 0;
    int ImageIndex = -1;
    int OverlayIndex = -1;
    bool HasDate = true;

    bool IsFolder() const { return (Flags & FolderFlag) != 0; }
    bool IsParent() const { return (Flags & ParentFlag) != 0; }
    bool IsFile() const { return (Flags & FileFlag) != 0; }
    bool IsLink() const { return (Flags & LinkFlag) != 0; }

    // Assigning Path directly is fine before the first FileName call; afterwards use SetPath.
    void SetPath(const std::string& folder, const std::string& name);
    const std::string& FileName() const;

    // A remote item from a listing line; a link's kind is guessed from its target's extension.
    void FromListingEntry(const ListingEntry& entry, const std::string& remoteFolder);
    static std::unique_ptr<CDataItem> NewFromListingEntry(const ListingEntry& entry, const std::string& remoteFolder);

    bool FromPath(const std::string& localPath);
    static std::unique_ptr<CDataItem> NewFromPath(const std::string& localPath);

private:
    // Copies start empty: the name is rebuilt from Path on demand.
    struct EmptyWhenCopied {
        std::string text;
        EmptyWhenCopied() = default;
        EmptyWhenCopied(const EmptyWhenCopied&) {}
        EmptyWhenCopied& operator=(const EmptyWhenCopied&) {
            text.clear();
            return *this;
        }
    };
    mutable EmptyWhenCopied fileNameCache;
};


// An ordered list that owns its items.
class CDataItemList {
public:
    // Three-way: negative, zero or positive.
    using CompareFunction = std::function<int(const CDataItem&, const CDataItem&)>;

    CDataItemList() = default;
    CDataItemList(const CDataItemList&) = delete;
    CDataItemList& operator=(const CDataItemList&) = delete;
    CDataItemList(CDataItemList&&) = default;
    CDataItemList& operator=(CDataItemList&&) = default;

    int Count() const { return static_cast<int>(items.size()); }
    CDataItem* Item(int index) const;
    CDataItem* Add(std::unique_ptr<CDataItem> item);
    CDataItem* AddCopy(const CDataItem& item);
    CDataItem* AddNew();
    void Clear() { items.clear(); }
    void SetCapacity(int capacity) { items.reserve(static_cast<std::size_t>(capacity)); }
    void Sort(const CompareFunction& compare);
    // Puts the items in a new order: order[i] is the present index of the item that goes to position i.
    // Large lists sort a permutation over precomputed keys and apply it here.
    void Reorder(const std::vector<int>& order);
    CDataItem* FindByName(const std::string& name) const;
    CDataItem* FindByNameNoCase(const std::string& name) const;

    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }

private:
    std::vector<std::unique_ptr<CDataItem>> items;
};
