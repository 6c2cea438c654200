/*
 * Tests the directory-listing parser at four levels: DetectFormat choosing a layout from one line,
 * CheckListFormat correcting a failed detection, ParseEntry on single lines, and LoadList on whole
 * listings, where unreadable lines are dropped and written to the debug log. Expected times come
 * from EncodeDateTime. A listing that shows a clock time instead of a year is dated by the local
 * clock, and YearOfRecent keeps those cases valid on any day. Seeded random edits of real lines
 * check that nothing malformed crashes or escapes LoadList.
 */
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

// Local calendar date with the month counted from 1 and the year in full.
struct Now {
    int year;
    int month;
    int day;
};

Now Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, hence the adjustments below; each call
    // reads the clock again.
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// The year a listing shows a time (not a year) for: this year, unless the month lies ahead.
int YearOfRecent(int month) { return month > Today().month ? Today().year - 1 : Today().year; }

// Uses a throwaway ListingEntries only to carry the layout; ParseEntry reads RawLine and fills the
// entry in place. Exceptions from ParseEntry reach the caller, which LayoutsWithoutParserFail
// relies on.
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
    // With detailed false the result is NamesOnly whatever the line holds. "total 24" counts as
    // Unix, and so do the setuid and sticky letters s, S and T. An unknown mode letter such as q,
    // or a DOS size column that is neither "<DIR>" nor a number, leaves the layout unknown.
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
    // In these cases an undetected line starting with lowercase d or l becomes Unix, any other
    // non-empty line becomes DOS, an empty line stays unknown, and a layout already detected is
    // left alone.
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

// Empty owner, group, target and rights, and links of -1, are defaults; the loops below treat -1
// links and empty rights as "do not check".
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
    // Worked cases. A time without a year gets YearOfRecent, so "Mar 3 14:07" falls in last year
    // once today's month is before March. A single word before the size is stored as Group with
    // Owner empty. A device's "4, 64" gives size 0. A missing link count gives 0. Only the one
    // blank after the date is dropped, so " leading blank" keeps its blank. DOS "12:05AM" is hour
    // 0 and "12:05PM" hour 12, year 99 is 1999 and 07 is 2007, and an impossible DOS date keeps
    // name and size with time 0.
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
        // Owner and Group are compared only for layouts that carry them, and there they must match
        // even when empty.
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
    // Layouts without a reader throw, while NoFormat leaves the entry as constructed: no name and
    // Owner at its default.
    EXPECT_THROW(ParseOne("anything", ListingFormat::UnknownFormat), ListingFormatError);
    EXPECT_THROW(ParseOne("anything", ListingFormat::CustomFormat), ListingFormatError);
    // The missing-group correction is for Unix listings only.
    EXPECT_THROW(ParseOne("-rw-r--r-- 1 owner 4096 Feb 28 2010 x", ListingFormat::VmsFormat), FtpError);
    const ListingEntry untouched = ParseOne("raw", ListingFormat::NoFormat);
    EXPECT_EQ(untouched.Name, "");
    EXPECT_EQ(untouched.Owner, "????????");
}

// Keeps listing order, so comparisons below also check that the surviving entries stay in
// sequence.
std::vector<std::string> Names(const ListingEntries& entries) {
    std::vector<std::string> names;
    for (const ListingEntry& entry : entries)
        names.push_back(entry.Name);
    return names;
}

TEST(ListingLoading, TotalBlankAndOddLines) {
    const std::string logPath = testenv::MakeTempDir("listing-log") + "/parvane.log";
    // The log must be open before LoadList, or skipped lines leave no trace to check.
    ASSERT_TRUE(OpenDebugLog(logPath, false));
    ListingEntries entries;
    // entries is never given a layout here, so the default one must read these Unix lines. The
    // "total" header and blank lines vanish without being logged as skipped, while the unknown
    // month and 30 February are dropped and logged.
    entries.LoadList({"total 24", "-rw-r--r-- 1 a b 1 Jan 1 2000 first", "  \t ",
                      "-rw-r--r-- 1 a b 1 Xyz 1 2000 odd month", "-rw-r--r-- 1 a b 1 Feb 30 2000 impossible day", "",
                      "drwxr-xr-x 2 a b 512 Mar 1 2000 last"});
    // Only the lines that cannot be read are left out; the rest of the folder stays visible.
    EXPECT_EQ(Names(entries), (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(entries[0].RawLine, "-rw-r--r-- 1 a b 1 Jan 1 2000 first");
    // Closed before reading so that everything logged is in the file.
    TheDebugLog().Close();
    const std::string log = testenv::ReadFile(logPath);
    EXPECT_NE(log.find("Skipped LIST line: -rw-r--r-- 1 a b 1 Xyz 1 2000 odd month\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Skipped LIST line: -rw-r--r-- 1 a b 1 Feb 30 2000 impossible day\r\n"), std::string::npos);

    entries.ListFormat = ListingFormat::UnknownFormat;
    // The same object is reused: the two entries from before must be gone, so LoadList replaces
    // earlier contents, and an unknown layout reads nothing.
    entries.LoadList({"one", "two"});
    EXPECT_EQ(entries.Count(), 0);

    entries.ListFormat = ListingFormat::NoFormat;
    // NoFormat keeps every line as a raw entry, header included, so three lines give three
    // entries.
    entries.LoadList({"total 3", "one", "two"});
    ASSERT_EQ(entries.Count(), 3);
    EXPECT_EQ(entries[2].RawLine, "two");
    // Delete shifts later entries down, so index 1 then holds "two".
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
    // Each round applies up to five edits to a real line: inserted blanks, an erased span, one
    // random byte, or cutting the line short. Seed 7 makes every run identical.
    for (int round = 0; round < 3000; ++round) {
        std::string line = seeds[generator() % seeds.size()];
        const int edits = static_cast<int>(generator() % 6);
        for (int i = 0; i < edits; ++i) {
            // Guards the modulo: after a cut to zero length, line.size() would be 0.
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
        // One input line can give at most one entry; DetectFormat runs outside any try block, so a
        // throw from it also fails the test.
        EXPECT_LE(entries.Count(), 1);
        DetectFormat(line, true);
    }
}


// Lines as real servers send them, read the way the program reads a listing: the first line
// picks the layout, and each line that layout cannot read finds its own.
ListingEntries LoadAsProgram(const std::vector<std::string>& lines) {
    ListingEntries entries;
    // lines.front() needs a non-empty list; every caller passes at least one line.
    entries.ListFormat = DetectFormat(lines.front(), true);
    CheckListFormat(lines.front(), entries.ListFormat);
    entries.LoadList(lines);
    return entries;
}

struct ServerCase {
    // expected describes the one entry the lines must give.
    std::vector<std::string> lines;  // headers and footers around one entry
    Expected expected;
};

// ASSERT_EQ returns from this whole function, so a case that gives no entry, or more than one,
// also skips the cases after it in the same list.
void ExpectOneEntryEach(const std::vector<ServerCase>& cases) {
    for (const ServerCase& test : cases) {
        SCOPED_TRACE(test.lines.back());
        const ListingEntries entries = LoadAsProgram(test.lines);
        ASSERT_EQ(entries.Count(), 1);
        const ListingEntry& entry = entries[0];
        EXPECT_EQ(entry.EntryType, test.expected.type);
        EXPECT_EQ(entry.Name, test.expected.name);
        EXPECT_EQ(entry.Size, test.expected.size);
        EXPECT_DOUBLE_EQ(entry.Modified, test.expected.modified);
        EXPECT_EQ(entry.LinkTarget, test.expected.target);
        // Owner and group are checked only when a case names one, so cases can leave them out.
        if (!test.expected.owner.empty() || !test.expected.group.empty()) {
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

// Unix time, a Unix-style stamp carries 999 ms.
double U(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return EncodeDateTime(year, month, day, hour, minute, second, 999);
}

// For DOS, VMS and other layouts that store milliseconds as given, 0 unless stated.
double At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0) {
    return EncodeDateTime(year, month, day, hour, minute, second, millisecond);
}

TEST(ServerListings, UnixVariants) {
    using T = ListingEntryType;
    // Worked dates: "02-07-12" is month, day, year, while "07.02.2012" is day, month, year, both
    // giving 7 February 2012. The nanosecond stamp keeps 123 ms and ignores "+0100". "24:00" rolls
    // over, so 31 December of YearOfRecent(12) becomes 1 January of the year after. With a blank
    // in a name column, the last word before the size is the group: "owner Domain Users" gives
    // owner "owner Domain" and group "Users". A "+" or "." after the mode does not disturb the
    // fields.
    ExpectOneEntryEach({
        {{"-rw-r--r--   1 user     group        1234 2012-02-07 00:31 iso.txt"},
         {T::File, "iso.txt", 1234, U(2012, 2, 7, 0, 31), "user", "group", "", 1, "rw-r--r--"}},
        {{"-rw-r--r-- 1 user group 1234 02-07-12 00:31 us date.txt"}, {T::File, "us date.txt", 1234, U(2012, 2, 7, 0, 31)}},
        {{"-rw-r--r--   1 root     other        531 09-26  2000 README2"}, {T::File, "README2", 531, U(2000, 9, 26)}},
        {{"-rw-r--r--   1 root     other        531 09-26 13:45 README3"},
         {T::File, "README3", 531, U(YearOfRecent(9), 9, 26, 13, 45)}},
        {{"-rw-r--r-- 1 user group 77 07.02.2012 dotted"}, {T::File, "dotted", 77, U(2012, 2, 7)}},
        {{"-rw-r--r--   1 root     other        531 3 29 03:26 numbers"},
         {T::File, "numbers", 531, U(YearOfRecent(3), 3, 29, 3, 26)}},
        // A date that could also be owner, group and size: the named month wins.
        {{" -rw-r--r-- 2 1 1 2000 Jan 5 2001 x"}, {T::File, "x", 2000, U(2001, 1, 5), "1", "1", "", 2}},
        {{"-rw-r--r--    1 user01   group01       1  2009年11月29日 chinese date"},
         {T::File, "chinese date", 1, U(2009, 11, 29)}},
        {{"-rw-r--r-- 1 user group 1234 2012-02-07 00:31:05.123456789 +0100 full time"},
         {T::File, "full time", 1234, EncodeDateTime(2012, 2, 7, 0, 31, 5, 123)}},
        // Day before month (AIX, HP-UX and many European locales).
        {{"drwxr-xr-x   3 root     system        512 01 Sep 2001 aix dir"},
         {T::Directory, "aix dir", 512, U(2001, 9, 1), "root", "system"}},
        {{"-rw-r--r-- 1 ftp ftp 10 17. Mär 09:00 tag.txt"}, {T::File, "tag.txt", 10, U(YearOfRecent(3), 3, 17, 9, 0)}},
        // ls -T on BSD and HP-UX: seconds, then the year.
        {{"-rw-r--r--   1 user  group 1234 Jan  5 12:34:56 2001 seconds"},
         {T::File, "seconds", 1234, U(2001, 1, 5, 12, 34, 56)}},
        {{"-rw-r--r-- 1 a b 5 Jan 1 24:00 midnight"}, {T::File, "midnight", 5, U(YearOfRecent(1), 1, 2)}},
        {{"-rw-r--r-- 1 a b 5 Dec 31 24:00 x"},
         {T::File, "x", 5, U(YearOfRecent(12) + 1, 1, 1)}},
        // Owner or group holding a blank, or missing.
        {{"-rw-r--r-- 1 John Doe staff 1234 Jan 1 2000 owner blank"},
         {T::File, "owner blank", 1234, U(2000, 1, 1), "John Doe", "staff"}},
        {{"-rw-r--r-- 1 owner Domain Users 1234 Jan 1 2000 group blank"},
         {T::File, "group blank", 1234, U(2000, 1, 1), "owner Domain", "Users"}},
        {{"-rw-r--r-- 1 1234 Jan 5 2001 no owner"}, {T::File, "no owner", 1234, U(2001, 1, 5), "", "", "", 1}},
        {{"-rw-r--r-- 1 1234 Jan 5 12:34:56 2001 no owner"}, {T::File, "no owner", 1234, U(2001, 1, 5, 12, 34, 56)}},
        // A device without a blank after the major number.
        {{"brw-rw----   1 root     disk       8,0 Jun  1  2020 sda"}, {T::File, "sda", 0, U(2020, 6, 1), "root", "disk"}},
        // A blank before the mode, and names that begin or end with blanks.
        {{" -rw-r--r-- 1 a b 5 Jan 5 2001 lead"}, {T::File, "lead", 5, U(2001, 1, 5)}},
        {{"-rw-r--r-- 1 a b 7 2012-02-07 00:31  two blanks  "}, {T::File, " two blanks  ", 7, U(2012, 2, 7, 0, 31)}},
        {{"-rw-r--r-- 1 a b 7 Jan 5 2001 trailing  "}, {T::File, "trailing  ", 7, U(2001, 1, 5)}},
        {{"lrwxrwxrwx 1 u g 11 2012-02-07 00:31 link -> /var/target"},
         {T::SymbolicLink, "link", 11, U(2012, 2, 7, 0, 31), "u", "g", "/var/target"}},
        {{"-rw-r--r--+  1 user group 1234 Jan 5 2001 acl"}, {T::File, "acl", 1234, U(2001, 1, 5)}},
        {{"-rw-r--r--. 1 user group 1234 2001-01-05 10:00 selinux"}, {T::File, "selinux", 1234, U(2001, 1, 5, 10, 0)}},
    });
}

TEST(ServerListings, UnixMonthNamesInOtherLanguages) {
    struct Case {
        std::string month;
        int number;
    };
    // Cases with number 0 must give no entry: "jui" matches both juin and juillet, and an unknown
    // word is not guessed. Uppercase Cyrillic is accepted, as "ДЕК" shows.
    const Case cases[] = {
        {"Mär", 3},   {"Mrz", 3},  {"Mai", 5},   {"Okt", 10},  {"Dez", 12},   // German
        {"janv.", 1}, {"févr.", 2}, {"avril", 4}, {"juin", 6},  {"juil.", 7}, {"août", 8}, {"déc.", 12},  // French
        {"ene", 1},   {"abr", 4},  {"ago", 8},   {"dic", 12},  // Spanish
        {"gen", 1},   {"mag", 5},  {"giu", 6},   {"lug", 7},   {"set", 9},   {"ott", 10},  // Italian
        {"mrt", 3},   {"mei", 5},  // Dutch
        {"maj", 5},   {"juni", 6}, // Swedish, Danish
        {"fev", 2},   {"out", 10}, // Portuguese
        {"paź", 10},  {"gru", 12}, // Polish
        {"окт", 10},  {"ДЕК", 12}, {"ÄUG", 0},  // Russian; an unknown word stays unknown
        {"2月", 2},    {"11월", 11}, // Chinese and Japanese, Korean
        {"jui", 0},   // juin or juillet: no guess
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.month);
        ListingEntries entries =
            LoadAsProgram({"-rw-r--r--   1 ftp      ftp          1234 " + test.month + " 17  2011 datei.txt"});
        if (test.number == 0) {
            EXPECT_EQ(entries.Count(), 0);
            continue;
        }
        ASSERT_EQ(entries.Count(), 1);
        EXPECT_EQ(entries[0].Name, "datei.txt");
        EXPECT_EQ(entries[0].Size, 1234);
        EXPECT_DOUBLE_EQ(entries[0].Modified, U(2011, test.number, 17));
    }
}

TEST(ServerListings, DosAndIisVariants) {
    using T = ListingEntryType;
    // A year of four digits, a 24-hour clock, "PM" after a blank, and ISO dates are all read.
    // "25-12-13" is read day first because 25 cannot be a month.
    ExpectOneEntryEach({
        {{"02-05-2013  09:38PM       <DIR>          dir four"}, {T::Directory, "dir four", 0, At(2013, 2, 5, 21, 38)}},
        {{"02-05-2013  09:38PM                 1234 file4.txt"}, {T::File, "file4.txt", 1234, At(2013, 2, 5, 21, 38)}},
        {{"02-05-13  21:38       <DIR>          dir24"}, {T::Directory, "dir24", 0, At(2013, 2, 5, 21, 38)}},
        {{"02-05-13  09:38 PM            1,234 blank pm.txt"}, {T::File, "blank pm.txt", 1234, At(2013, 2, 5, 21, 38)}},
        {{"2013-02-05  21:38    <DIR>          iso dir"}, {T::Directory, "iso dir", 0, At(2013, 2, 5, 21, 38)}},
        {{"25-12-13  10:00AM                  123 day first"}, {T::File, "day first", 123, At(2013, 12, 25, 10, 0)}},
        {{"01-12-07  10:30AM                  10  trail.txt  "}, {T::File, " trail.txt  ", 10, At(2007, 1, 12, 10, 30)}},
        // A Unix first line does not stop a DOS line further down.
        {{"total 3", "01-12-07  10:30AM       <DIR>          Docs"}, {T::Directory, "Docs", 0, At(2007, 1, 12, 10, 30)}},
    });
}

TEST(ServerListings, Vms) {
    using T = ListingEntryType;
    // VMS sizes are used blocks times 512, so "213/216" gives 109056 bytes and "2" gives 1024.
    // Header and "Total of" lines give no entry, and ".12" seconds become 120 ms. A line with only
    // a name and an error message keeps the name with size and time 0.
    ExpectOneEntryEach({
        {{"CII-MANUAL.TEX;1  213/216  29-JAN-1996 03:33:12  [ANONYMOU,ANONYMOUS]   (RWED,RWED,,)"},
         {T::File, "CII-MANUAL.TEX;1", 213 * 512, At(1996, 1, 29, 3, 33, 12)}},
        // A folder is entered by its name without ".DIR;1".
        {{"CORE.DIR;1          1  8-SEP-1996 16:09 [SYSTEM] (RWE,RWE,RE,RE)"},
         {T::Directory, "CORE", 512, At(1996, 9, 8, 16, 9)}},
        {{"Directory DISK$ANON:[ANONYMOUS]", "", "FOO.BAR;3   1/3  2-FEB-2001 10:00:00.00  [ANON]  (RWED,RWED,,)", "",
          "Total of 1 file, 1/3 blocks."},
         {T::File, "FOO.BAR;3", 512, At(2001, 2, 2, 10, 0)}},
        // Too long a name pushes the details onto the next line.
        {{"A_VERY_LONG_FILE_NAME_INDEED.TXT;12", "                      12/15  5-MAR-1993 18:09:01.12  [ANONYMOUS]"},
         {T::File, "A_VERY_LONG_FILE_NAME_INDEED.TXT;12", 12 * 512, At(1993, 3, 5, 18, 9, 1, 120)}},
        {{"DISK$USER:[ANONYMOUS]", "FOO.TXT;1  2  1-JAN-2000 00:00"}, {T::File, "FOO.TXT;1", 1024, At(2000, 1, 1)}},
        {{"SECRET.TXT;1  %RMS-E-PRV, insufficient privilege or file protection violation"},
         {T::File, "SECRET.TXT;1", 0, 0}},
    });
}

TEST(ServerListings, FactLinesEplfAndMlsd) {
    using T = ListingEntryType;
    // The EPLF "m" fact is seconds since 1970 compared without local-time shift, "/" marks a
    // folder and "s" the size, and the name follows the tab. For MLSD, the "cdir" line for "."
    // gives no entry, a ".5" fraction becomes 500 ms, and "OS.unix=slink:" carries the link
    // target.
    ExpectOneEntryEach({
        {{"+i8388621.48594,m825718503,r,s280,\tdjb.html"}, {T::File, "djb.html", 280, At(1996, 3, 1, 22, 15, 3)}},
        {{"+i8388621.50690,m824255907,/,\t514"}, {T::Directory, "514", 0, At(1996, 2, 13, 23, 58, 27)}},
        {{"type=file;size=1024;modify=20120207003100;UNIX.mode=0644; fact file.txt"},
         {T::File, "fact file.txt", 1024, At(2012, 2, 7, 0, 31)}},
        {{"type=cdir;modify=20120207003100; .", "type=dir;modify=20120207003100.5; sub"},
         {T::Directory, "sub", 0, At(2012, 2, 7, 0, 31, 0, 500)}},
        {{"type=OS.unix=slink:/target;size=6;modify=20120207003100; link"},
         {T::SymbolicLink, "link", 6, At(2012, 2, 7, 0, 31), "", "", "/target"}},
    });
}

TEST(ServerListings, OtherSystems) {
    using T = ListingEntryType;
    // OS/2 counts years from 1900, so 103 is 2003. AS/400 "*DIR" marks a folder and its trailing
    // "/" is removed. MVS "PO" gives a folder and "PS" a file, a member line uses its Changed
    // date, and a migrated dataset keeps only its name. OS-9 reads "87/06/16 1300" as 16 June
    // 1987, 13:00, with the d attribute marking a folder.
    ExpectOneEntryEach({
        // NetWare
        {{"d [R----F--] supervisor            512       Jan 16 18:53    login"},
         {T::Directory, "login", 512, U(YearOfRecent(1), 1, 16, 18, 53)}},
        {{"- [RWCEAFMS] rhesus             214059       Oct 20  2003    cx.dll"},
         {T::File, "cx.dll", 214059, U(2003, 10, 20)}},
        // OS/2
        {{"           0           DIR   05-12-97   16:44  PSFONTS"}, {T::Directory, "PSFONTS", 0, At(1997, 5, 12, 16, 44)}},
        {{"       36611      A    04-23-103   10:57  OS2 test1.file"},
         {T::File, "OS2 test1.file", 36611, At(2003, 4, 23, 10, 57)}},
        // AS/400
        {{"QSYS            77824 02/23/00 15:09:55 *DIR       QSYS.LIB/"},
         {T::Directory, "QSYS.LIB", 77824, At(2000, 2, 23, 15, 9, 55)}},
        {{"MYUSER         123456 01/12/07 14:30:22 *STMF      my file.txt"},
         {T::File, "my file.txt", 123456, At(2007, 1, 12, 14, 30, 22)}},
        {{"QPGMR                                   *MEM       MYLIB.FILE/MBR1.MBR"},
         {T::File, "MYLIB.FILE/MBR1.MBR", 0, 0}},
        // MVS datasets and members
        {{"Volume Unit    Referred Ext Used Recfm Lrecl BlkSz Dsorg Dsname",
          "WYOSPT 3420   2003/05/21  1  200  FB      80  8053  PS  48-MVS.FILE"},
         {T::File, "48-MVS.FILE", 0, At(2003, 5, 21)}},
        {{"WPTA01 3290   2004/03/04  1    3  FB      80  3125  PO  49-MVS.DATASET"},
         {T::Directory, "49-MVS.DATASET", 0, At(2004, 3, 4)}},
        {{"Migrated\t\t\t\tSOME.DATASET"}, {T::File, "SOME.DATASET", 0, 0}},
        {{"  Name     VV.MM   Created       Changed      Size  Init   Mod   Id",
          " MEMBER1   01.03 2002/09/12 2002/10/11 09:37    11    11     0 USER01"},
         {T::File, "MEMBER1", 0, At(2002, 10, 11, 9, 37)}},
        // VxWorks
        {{"  size          date       time       name", "--------       ------     ------    --------",
          "    6008      JUN-08-2001  13:25:12   vxWorks.st"},
         {T::File, "vxWorks.st", 6008, At(2001, 6, 8, 13, 25, 12)}},
        {{"     512      JAN-01-1980  00:00:00   TEST          <DIR>"}, {T::Directory, "TEST", 512, At(1980, 1, 1)}},
        // OS-9
        {{"Owner    Last modified  Attributes Sector Bytecount Name",
          "-----    -------------  ---------- ------ --------- ----",
          "0.0      87/06/16 1300   d-ewrewr    1e          120   CMDS"},
         {T::Directory, "CMDS", 120, At(1987, 6, 16, 13, 0)}},
    });
}

TEST(ServerListings, MixedListingSkipsOnlyWhatNoReaderKnows) {
    const std::string logPath = testenv::MakeTempDir("listing-mixed") + "/parvane.log";
    ASSERT_TRUE(OpenDebugLog(logPath, false));
    // The "Directory" header makes the first line pick VMS, yet the Unix, DOS and EPLF lines below
    // still give entries.
    const ListingEntries entries = LoadAsProgram({
        "Directory DISK$ANON:[ANONYMOUS]",
        "FOO.TXT;1  2/4  12-JAN-2001 10:00 [U] (RWED,,,)",
        "-rw-r--r-- 1 a b 5 Jan 5 2001 unix.txt",
        "01-12-07  10:30AM       <DIR>          dosdir",
        "+i1.2,m825718503,r,s280,\teplf.txt",
        "garbage line here",
        "-rw-r--r-- 1 a b 5 Feb 30 2001 impossible day",
        "-rw-r--r-- 1 a b 5 Xyz 5 2001 unknown month",
        "01-12-07  25:30AM       <DIR>          bad hour",
        "BAD.TXT;1  2/4  31-FEB-2001 10:00",
    });
    // Readable lines keep their order, and every line with an impossible date, unknown month or
    // bad hour is dropped whatever its layout.
    EXPECT_EQ(Names(entries), (std::vector<std::string>{"FOO.TXT;1", "unix.txt", "dosdir", "eplf.txt"}));
    TheDebugLog().Close();
    const std::string log = testenv::ReadFile(logPath);
    for (const char* skipped : {"garbage line here", "-rw-r--r-- 1 a b 5 Feb 30 2001 impossible day",
                                "-rw-r--r-- 1 a b 5 Xyz 5 2001 unknown month",
                                "01-12-07  25:30AM       <DIR>          bad hour", "BAD.TXT;1  2/4  31-FEB-2001 10:00"})
        EXPECT_NE(log.find(std::string("Skipped LIST line: ") + skipped + "\r\n"), std::string::npos) << skipped;
    // The VMS header is expected and must not be logged as a skipped line.
    EXPECT_EQ(log.find("Skipped LIST line: Directory"), std::string::npos);
}

}  // namespace
