/*
 * Exercises CDataItem and its owning CDataItemList: joining a folder and a name into Path,
 * deriving the file name and extension, lookup and sorting in the list, and building items from
 * local paths and from parsed listing entries. Items made by AddNew and AddCopy belong to the list
 * until Clear. Links from either source are flagged by what their target is, and a listing link
 * takes its target as its Path.
 */
#include "app/TextTrim.h"
#include "ftp/ListingParser.h"
#include "model/DataItem.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

TEST(DataItem, SetPathJoinsWithSlashes) {
    struct Case {
        const char* folder;
        const char* name;
        const char* path;
    };
    // An empty folder gives the bare name, and a root or trailing-slash folder adds no second
    // slash. A backslash in the name is kept as an ordinary character.
    const Case cases[] = {
        {"/pub/docs", "a.txt", "/pub/docs/a.txt"},
        {"", "a.txt", "a.txt"},
        {"/", "a.txt", "/a.txt"},
        {"/old", "a\\b.txt", "/old/a\\b.txt"},
        {"/pub/", "b", "/pub/b"},
    };
    for (const auto& c : cases) {
        CDataItem item;
        item.SetPath(c.folder, c.name);
        EXPECT_EQ(item.Path, c.path) << c.folder;
    }
}

// A Path ending in a slash is its own file name. After that, each SetPath changes the name, and a
// copy made by construction or by assignment keeps a name of its own.
TEST(DataItem, FileNameIsCachedAndNotCopied) {
    CDataItem item;
    item.Path = "/pub/";
    EXPECT_EQ(item.FileName(), "/pub/");
    item.SetPath("/pub", "a.txt");
    EXPECT_EQ(item.FileName(), "a.txt");
    CDataItem copy(item);
    copy.SetPath("/pub", "b.txt");
    EXPECT_EQ(copy.FileName(), "b.txt");
    copy.SetPath("/pub", "old\\report.txt");  // "\\" is legal in Unix names: the name stays whole
    EXPECT_EQ(copy.FileName(), "old\\report.txt");
    EXPECT_EQ(item.FileName(), "a.txt");
    copy = item;
    EXPECT_EQ(copy.FileName(), "a.txt");
    CDataItem local;
    local.Path = "/home/user/notes.md";
    EXPECT_EQ(local.FileName(), "notes.md");
}

// Only the last dot of the last path component counts. A dot in a folder name, or a dot followed
// later by a colon, gives no extension.
TEST(DataItem, ExtensionRule) {
    EXPECT_EQ(ExtensionOf("a.txt"), ".txt");
    EXPECT_EQ(ExtensionOf("archive.tar.gz"), ".gz");
    EXPECT_EQ(ExtensionOf("/pub.d/run"), "");
    EXPECT_EQ(ExtensionOf("c.d:x"), "");
    EXPECT_EQ(ExtensionOf("/opt/app.d/run"), "");
    EXPECT_EQ(ExtensionOf("old\\report.txt"), ".txt");
    EXPECT_EQ(ExtensionOf("README"), "");
}

TEST(DataItemList, OwnsSortsAndFinds) {
    CDataItemList list;
    for (const char* name : {"b.txt", "A.txt", "c.txt"})
        list.AddNew()->SetPath("/pub", name);
    EXPECT_EQ(list.Count(), 3);
    // Item gives null outside 0 to Count-1. FindByName matches case exactly, so only the no-case
    // search finds A.txt.
    EXPECT_EQ(list.Item(3), nullptr);
    EXPECT_EQ(list.Item(-1), nullptr);
    EXPECT_EQ(list.FindByName("a.txt"), nullptr);
    ASSERT_NE(list.FindByNameNoCase("a.txt"), nullptr);
    EXPECT_EQ(list.FindByNameNoCase("a.txt")->FileName(), "A.txt");

    // The comparator returns b compared with a, which sorts by descending byte order: c.txt,
    // b.txt, then A.txt, since uppercase bytes are lower.
    list.Sort([](const CDataItem& a, const CDataItem& b) { return b.FileName().compare(a.FileName()); });
    EXPECT_EQ(list.Item(0)->FileName(), "c.txt");
    EXPECT_EQ(list.Item(2)->FileName(), "A.txt");

    CDataItem* copy = list.AddCopy(*list.Item(0));
    EXPECT_NE(copy, list.Item(0));
    EXPECT_EQ(copy->Path, "/pub/c.txt");
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(DataItem, FromPathReadsLocalFilesFoldersAndLinks) {
    const std::string folder = testenv::MakeTempDir("dataitem");
    std::ofstream(folder + "/notes.txt") << "12345";
    ASSERT_EQ(::mkdir((folder + "/sub").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((folder + "/packed.zip").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("sub", (folder + "/tosub").c_str()), 0);
    ASSERT_EQ(::symlink("missing", (folder + "/dangling").c_str()), 0);

    struct Case {
        const char* name;
        int flags;
        const char* typeText;
    };
    // The rows expect a folder ending in .zip to be reported as a ZIP file, and a dangling link to
    // read as a plain file.
    const Case cases[] = {
        {"notes.txt", CDataItem::FileFlag, "TXT File"},
        {"sub", CDataItem::FolderFlag, "Folder"},
        {"packed.zip", CDataItem::FileFlag, "ZIP File"},
        {"tosub", CDataItem::FolderFlag | CDataItem::LinkFlag, "Folder"},
        {"dangling", CDataItem::FileFlag | CDataItem::LinkFlag, "File"},
    };
    for (const auto& c : cases) {
        const auto item = CDataItem::NewFromPath(folder + "/" + c.name);
        ASSERT_NE(item, nullptr) << c.name;
        EXPECT_EQ(item->Name, c.name);
        EXPECT_EQ(item->FileName(), c.name);
        EXPECT_EQ(item->Path, folder + "/" + c.name);
        EXPECT_EQ(item->Flags, c.flags) << c.name;
        EXPECT_EQ(item->TypeText, c.typeText) << c.name;
        // Links get overlay 1 and the ShellLink attribute; other items have overlay -1.
        EXPECT_EQ(item->OverlayIndex, item->IsLink() ? 1 : -1);
        EXPECT_EQ((item->ShellAttributes & CDataItem::ShellLink) != 0, item->IsLink());
        EXPECT_TRUE(item->HasDate);
        EXPECT_GT(item->Modified, 40000.0);  // after 2009
    }
    EXPECT_EQ(CDataItem::NewFromPath(folder + "/notes.txt")->Size, 5);
    EXPECT_EQ(CDataItem::NewFromPath(folder + "/nothing-here"), nullptr);
}

TEST(DataItem, FromListingEntryGuessesWhatLinksPointTo) {
    struct Case {
        ListingEntryType type;
        const char* name;
        const char* target;
        int flags;
        const char* path;
        const char* typeText;
    };
    // Flags are written as numbers: the directory row gives 1 and the file row 4, so each link row
    // adds 8 to what its target is guessed to be. A target with an extension counts as a file,
    // with that extension upper-cased as its type; one without an extension counts as a folder.
    const Case cases[] = {
        {ListingEntryType::SymbolicLink, "www", "/var/www", 9, "/var/www", ""},
        {ListingEntryType::SymbolicLink, "motd", "/etc/motd.txt", 12, "/etc/motd.txt", ".TXT"},
        {ListingEntryType::SymbolicLink, "run", "/opt/app.d/run", 9, "/opt/app.d/run", ""},
        {ListingEntryType::Directory, "docs", "", 1, "/pub/docs", ""},
        {ListingEntryType::File, "a.tar.gz", "", 4, "/pub/a.tar.gz", ".GZ"},
    };
    for (const auto& c : cases) {
        ListingEntry entry;
        entry.EntryType = c.type;
        entry.Name = c.name;
        entry.LinkTarget = c.target;
        entry.OwnerRights = "rwx";
        entry.GroupRights = "r-x";
        entry.OtherRights = "r--";
        entry.Size = 42;
        const auto item = CDataItem::NewFromListingEntry(entry, "/pub");
        EXPECT_EQ(item->Flags, c.flags) << c.name;
        EXPECT_EQ(item->Path, c.path) << c.name;
        EXPECT_EQ(item->TypeText, c.typeText) << c.name;
        EXPECT_EQ(item->Name, c.name);
        EXPECT_EQ(item->Attributes, "rwxr-xr--");
        EXPECT_EQ(item->Size, 42);
    }

    ListingEntry dos;  // a DOS line leaves the parser's defaults in place
    dos.Name = "report.doc";
    CDataItem item;
    item.FromListingEntry(dos, "/");
    // Empty rights give an empty Attributes, and owner and group fall back to question marks. The
    // root folder plus a name keeps a single slash.
    EXPECT_EQ(item.Attributes, "");
    EXPECT_EQ(item.Owner, "????????");
    EXPECT_EQ(item.Group, "????????");
    EXPECT_EQ(item.Path, "/report.doc");
}
