#include "app/DebugLog.h"
#include "app/LogSetup.h"
#include "ftp/FtpErrors.h"
#include "ftp/ListingParser.h"
#include "app/DateTime.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <ctime>
#include <random>

namespace {

struct Now {
    int year;
    int month;
    int day;
};

Now Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// The year a listing shows a time (not a year) for: this year, unless the month lies ahead.
int YearOfRecent(int month) { return month > Today().month ? Today().year - 1 : Today().year; }

ListingEntry ParseOne(const std::string& line, ListingFormat format) {
    ListingEntries entries;
    entries.ListFormat = format;
    ListingEntry entry;
    entry.RawLine = line;
    entries.ParseEntry(entry);
    return entry;
}

TEST(ListingFormatDetection, FirstLineDecides) {
    struct Case {
        std::string line;
        bool detailed;
        ListingFormat expected;
    };
    const Case cases[] = {
        {"drwxr-xr-x 2 a b 512 Jan 1 2000 x", true, ListingFormat::UnixFormat},
        {"drwxr-xr-x 2 a b 512 Jan 1 2000 x", false, ListingFormat::NamesOnly},
        {"total 24", true, ListingFormat::UnixFormat},
        {"-rwsr-Sr-T 1 a b 1 Jan 1 2000 x", true, ListingFormat::UnixFormat},
        {"USER:[DIR]FILE.TXT;1 DSK:", true, ListingFormat::VmsFormat},
        {"01-12-07  10:30AM       <DIR>          Docs", true, ListingFormat::DosFormat},
        {"01-12-07  10:30AM                1,234 file.txt", true, ListingFormat::DosFormat},
        {"01/12/07  10:30AM                 abc file.txt", true, ListingFormat::UnknownFormat},
        {"drwxr-xr-q 2 a b 512 Jan 1 2000 x", true, ListingFormat::UnknownFormat},
        {"short", true, ListingFormat::UnknownFormat},
        {"", true, ListingFormat::UnknownFormat},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.line);
        EXPECT_EQ(DetectFormat(test.line, test.detailed), test.expected);
    }
}

TEST(ListingFormatDetection, WindowRuleTurnsUndetectedIntoUnixOrDos) {
    struct Case {
        std::string line;
        ListingFormat detected;
        ListingFormat expected;
    };
    const Case cases[] = {
        {"drwxr-xr-q odd", ListingFormat::UnknownFormat, ListingFormat::UnixFormat},
        {"l???", ListingFormat::UnknownFormat, ListingFormat::UnixFormat},
        {"D upper case is not enough", ListingFormat::UnknownFormat, ListingFormat::DosFormat},
        {"weird", ListingFormat::UnknownFormat, ListingFormat::DosFormat},
        {"", ListingFormat::UnknownFormat, ListingFormat::UnknownFormat},
        {"drwx", ListingFormat::VmsFormat, ListingFormat::VmsFormat},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.line);
        ListingFormat format = test.detected;
        CheckListFormat(test.line, format);
        EXPECT_EQ(format, test.expected);
    }
}

struct Expected {
    ListingEntryType type;
    std::string name;
    std::int64_t size;
    double modified;
    std::string owner = "";
    std::string group = "";
    std::string target = "";
    int links = -1;
    std::string rights = "";  // owner, group and other letters joined
};

TEST(ListingEntryParsing, LinesOfEachLayout) {
    using T = ListingEntryType;
    struct Case {
        std::string line;
        ListingFormat format;
        Expected expected;
    };
    const Case cases[] = {
        {"-rw-r--r--   1 ftp  ftp  1048576 Mar  3 14:07 my file.txt", ListingFormat::UnixFormat,
         {T::File, "my file.txt", 1048576, EncodeDateTime(YearOfRecent(3), 3, 3, 14, 7, 0, 999), "ftp", "ftp", "", 1,
          "rw-r--r--"}},
        {"-rw-r--r--   1 ftp  ftp  1048576 Mar  3  2005 my file.txt", ListingFormat::UnixFormat,
         {T::File, "my file.txt", 1048576, EncodeDateTime(2005, 3, 3, 0, 0, 0, 999), "ftp", "ftp"}},
        {"lrwxrwxrwx 1 root root 11 Jan 5 2001 link -> /var/target", ListingFormat::UnixFormat,
         {T::SymbolicLink, "link", 11, EncodeDateTime(2001, 1, 5, 0, 0, 0, 999), "root", "root", "/var/target"}},
        {"lrwxrwxrwx 1 root root 11 Jan 5 2001 arrowless", ListingFormat::UnixFormat,
         {T::SymbolicLink, "arrowless", 11, EncodeDateTime(2001, 1, 5, 0, 0, 0, 999), "root", "root"}},
        {"-rw-r--r-- 1 owner 4096 Feb 28 2010 nogroup", ListingFormat::UnixFormat,
         {T::File, "nogroup", 4096, EncodeDateTime(2010, 2, 28, 0, 0, 0, 999), "", "owner"}},
        {"crw-rw---- 1 root tty 4, 64 Jun 1 2020 tty0", ListingFormat::UnixFormat,
         {T::File, "tty0", 0, EncodeDateTime(2020, 6, 1, 0, 0, 0, 999), "root", "tty"}},
        {"drwxr-xr-x folder 0 Jul 4 1999 Mac Folder", ListingFormat::UnixFormat,
         {T::Directory, "Mac Folder", 0, EncodeDateTime(1999, 7, 4, 0, 0, 0, 999), "", "", "", 0}},
        {"-rw-r--r-- 01234owner group 10 Jul 4 1999 joined", ListingFormat::UnixFormat,
         {T::File, "joined", 10, EncodeDateTime(1999, 7, 4, 0, 0, 0, 999), "1234owner", "group", "", 0}},
        {"-rw-r--r-- 1 a b 7 Jan 5 2001  leading blank", ListingFormat::UnixFormat,
         {T::File, " leading blank", 7, EncodeDateTime(2001, 1, 5, 0, 0, 0, 999), "a", "b"}},
        {"-rw-r--r-- 1 owner group 4096 Feb 28 2010 vms", ListingFormat::VmsFormat,
         {T::File, "vms", 4096, EncodeDateTime(2010, 2, 28, 0, 0, 0, 999), "owner", "group"}},
        // Captured from pyftpdlib and vsftpd.
        {"crw-r--r--   1 root     root            0 Dec 12 23:17 dev", ListingFormat::UnixFormat,
         {T::File, "dev", 0, EncodeDateTime(YearOfRecent(12), 12, 12, 23, 17, 0, 999), "root", "root"}},
        {"-rw-r--r--    1 0        0        3000000000 Dec 12 23:17 huge.bin", ListingFormat::UnixFormat,
         {T::File, "huge.bin", 3000000000LL, EncodeDateTime(YearOfRecent(12), 12, 12, 23, 17, 0, 999), "0", "0"}},
        {"lrwxrwxrwx    1 0        0              11 Dec 12 23:17 link -> /etc/target", ListingFormat::UnixFormat,
         {T::SymbolicLink, "link", 11, EncodeDateTime(YearOfRecent(12), 12, 12, 23, 17, 0, 999), "0", "0",
          "/etc/target"}},
        {"-rw-r--r--   1 root     root            3 Dec 12 23:17 name with  blanks.txt", ListingFormat::UnixFormat,
         {T::File, "name with  blanks.txt", 3, EncodeDateTime(YearOfRecent(12), 12, 12, 23, 17, 0, 999), "root",
          "root"}},
        {"-rw-r--r--   1 root     root            0 Mar 03  2005 old.txt", ListingFormat::UnixFormat,
         {T::File, "old.txt", 0, EncodeDateTime(2005, 3, 3, 0, 0, 0, 999), "root", "root"}},
        {"drwxr-xr-x    2 0        0              40 Dec 12 23:17 sub dir", ListingFormat::UnixFormat,
         {T::Directory, "sub dir", 40, EncodeDateTime(YearOfRecent(12), 12, 12, 23, 17, 0, 999), "0", "0", "", 2,
          "rwxr-xr-x"}},
        // DOS layout.
        {"01-12-07  10:30AM       <DIR>          Docs", ListingFormat::DosFormat,
         {T::Directory, "Docs", 0, EncodeDateTime(2007, 1, 12, 10, 30, 0, 0)}},
        {"01-12-07  10:30AM       <DIR> Short Pad", ListingFormat::DosFormat,
         {T::Directory, "Short Pad", 0, EncodeDateTime(2007, 1, 12, 10, 30, 0, 0)}},
        {"01-12-07  12:05AM                1,234 file name.txt", ListingFormat::DosFormat,
         {T::File, "file name.txt", 1234, EncodeDateTime(2007, 1, 12, 0, 5, 0, 0)}},
        {"01-12-07  12:05PM                  10 noon.txt", ListingFormat::DosFormat,
         {T::File, "noon.txt", 10, EncodeDateTime(2007, 1, 12, 12, 5, 0, 0)}},
        {"12-31-99  03:15PM                  10 last.txt", ListingFormat::DosFormat,
         {T::File, "last.txt", 10, EncodeDateTime(1999, 12, 31, 15, 15, 0, 0)}},
        {"13-45-07  10:30AM                  10 baddate.txt", ListingFormat::DosFormat,
         {T::File, "baddate.txt", 10, 0}},
        {"  my name  ", ListingFormat::NamesOnly, {T::File, "my name", 0, 0}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.line);
        const ListingEntry entry = ParseOne(test.line, test.format);
        EXPECT_EQ(entry.EntryType, test.expected.type);
        EXPECT_EQ(entry.Name, test.expected.name);
        EXPECT_EQ(entry.Size, test.expected.size);
        EXPECT_DOUBLE_EQ(entry.Modified, test.expected.modified);
        EXPECT_EQ(entry.LinkTarget, test.expected.target);
        if (test.format == ListingFormat::UnixFormat || test.format == ListingFormat::VmsFormat) {
            EXPECT_EQ(entry.Owner, test.expected.owner);
            EXPECT_EQ(entry.Group, test.expected.group);
        }
        if (test.expected.links >= 0) {
            EXPECT_EQ(entry.LinkCount, test.expected.links);
        }
        if (!test.expected.rights.empty()) {
            EXPECT_EQ(entry.OwnerRights + entry.GroupRights + entry.OtherRights, test.expected.rights);
        }
    }
}

TEST(ListingEntryParsing, LayoutsWithoutParserFail) {
    EXPECT_THROW(ParseOne("anything", ListingFormat::UnknownFormat), ListingFormatError);
    EXPECT_THROW(ParseOne("anything", ListingFormat::CustomFormat), ListingFormatError);
    // The missing-group correction is for Unix listings only.
    EXPECT_THROW(ParseOne("-rw-r--r-- 1 owner 4096 Feb 28 2010 x", ListingFormat::VmsFormat), FtpError);
    const ListingEntry untouched = ParseOne("raw", ListingFormat::NoFormat);
    EXPECT_EQ(untouched.Name, "");
    EXPECT_EQ(untouched.Owner, "????????");
}

std::vector<std::string> Names(const ListingEntries& entries) {
    std::vector<std::string> names;
    for (const ListingEntry& entry : entries)
        names.push_back(entry.Name);
    return names;
}

TEST(ListingLoading, TotalBlankAndOddLines) {
    const std::string logPath = testenv::MakeTempDir("listing-log") + "/parvane.log";
    ASSERT_TRUE(OpenDebugLog(logPath, false));
    ListingEntries entries;
    entries.LoadList({"total 24", "-rw-r--r-- 1 a b 1 Jan 1 2000 first", "  \t ",
                      "-rw-r--r-- 1 a b 1 Okt 1 2000 odd month", "-rw-r--r-- 1 a b 1 Feb 30 2000 impossible day", "",
                      "drwxr-xr-x 2 a b 512 Mar 1 2000 last"});
    // Only the lines that cannot be read are left out; the rest of the folder stays visible.
    EXPECT_EQ(Names(entries), (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(entries[0].RawLine, "-rw-r--r-- 1 a b 1 Jan 1 2000 first");
    TheDebugLog().Close();
    const std::string log = testenv::ReadFile(logPath);
    EXPECT_NE(log.find("Skipped LIST line: -rw-r--r-- 1 a b 1 Okt 1 2000 odd month\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Skipped LIST line: -rw-r--r-- 1 a b 1 Feb 30 2000 impossible day\r\n"), std::string::npos);

    entries.ListFormat = ListingFormat::UnknownFormat;
    entries.LoadList({"one", "two"});
    EXPECT_EQ(entries.Count(), 0);

    entries.ListFormat = ListingFormat::NoFormat;
    entries.LoadList({"total 3", "one", "two"});
    ASSERT_EQ(entries.Count(), 3);
    EXPECT_EQ(entries[2].RawLine, "two");
    entries.Delete(1);
    EXPECT_EQ(entries[1].RawLine, "two");
}

// Whatever a server sends, parsing must neither crash nor throw out of LoadList.
TEST(ListingLoading, RandomInputNeverCrashes) {
    const std::vector<std::string> seeds = {
        "-rw-r--r--   1 ftp  ftp  1048576 Mar  3 14:07 my file.txt",
        "lrwxrwxrwx 1 root root 11 Jan 5 2001 link -> /var/target",
        "crw-rw---- 1 root tty 4, 64 Jun 1 2020 tty0",
        "01-12-07  10:30AM       <DIR>          Docs",
        "01-12-07  12:05PM                1,234 file.txt",
    };
    std::mt19937 generator(7);
    const ListingFormat formats[] = {ListingFormat::UnixFormat, ListingFormat::VmsFormat, ListingFormat::DosFormat,
                                     ListingFormat::NamesOnly};
    for (int round = 0; round < 3000; ++round) {
        std::string line = seeds[generator() % seeds.size()];
        const int edits = static_cast<int>(generator() % 6);
        for (int i = 0; i < edits; ++i) {
            const std::size_t at = line.empty() ? 0 : generator() % line.size();
            switch (generator() % 4) {
            case 0: line.insert(at, std::string(generator() % 4 + 1, ' ')); break;
            case 1: line.erase(at, generator() % 8); break;
            case 2: line.insert(at, 1, static_cast<char>(generator() & 0xff)); break;
            default: line = line.substr(0, at); break;
            }
        }
        ListingEntries entries;
        entries.ListFormat = formats[generator() % 4];
        entries.LoadList({line});
        EXPECT_LE(entries.Count(), 1);
        DetectFormat(line, true);
    }
}

}  // namespace
