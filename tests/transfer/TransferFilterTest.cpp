// The filter's decision: sizes, masks, extension lists, dates and the time-zone shift.
#include "app/ConfigStore.h"
#include "app/DateTime.h"
#include "model/DataItem.h"
#include "support/TestEnvironment.h"
#include "transfer/FileMask.h"
#include "transfer/FilterDates.h"
#include "transfer/TransferFilter.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// k is 1024 and M is 1024000: "13M" is 13 × 1024000 = 13312000. Blank, malformed, fractional,
// G-suffixed and overflowing values give -1, while "-5" is kept as -5.
TEST(ParseSize, Table) {
    const struct {
        const char* text;
        std::int64_t expected;
    } cases[] = {
        {"", -1},           {"   ", -1},          {"13M", 13312000},  {"100k", 102400},
        {" 100K ", 102400}, {"7", 7},             {"+4k", 4096},      {"0", 0},
        {"-5", -5},         {"3000M", 3072000000}, {"2G", -1},        {"abc", -1},
        {"k", -1},          {"1.5M", -1},         {"12 34", -1},      {"99999999999999999999", -1},
        {"9223372036854775807M", -1},
    };
    // The text is printed in quotes so blank cases can be told apart in a failure.
    for (const auto& c : cases)
        EXPECT_EQ(ParseSize(c.text), c.expected) << '"' << c.text << '"';
}

TEST(FileMask, Table) {
    const struct {
        const char* name;
        const char* mask;
        bool matches;
    } cases[] = {
        {"aa1.doc", "aa*.doc", true},   {"AA1.DOC", "aa*.doc", true}, {"report.doc", "aa*.doc", false},
        {"aa.doc.bak", "aa*.doc", false}, {"a.txt", "?.txt", true},  {"ab.txt", "?.txt", false},
        {"é.txt", "?.txt", true},       {"", "*", true},            {"", "?", false},
        {"abcbc", "a*bc", true},        {"abcbd", "a*bc", false},   {"b.txt", "[abc].txt", true},
        {"B.TXT", "[a-c].txt", true},   {"d.txt", "[a-c].txt", false}, {"d.txt", "[!a-c].txt", true},
        {"a.txt", "[!a-c].txt", false}, {"a-b", "a[x-]b", true},    {"a]b", "a]b", true},
        {"x.zip", "*.zip", true},       {"x.zip.part", "*.zip", false},
    };
    // Matching ignores case, "?" takes one character even when it is two bytes as in "é", "*" may
    // match nothing, and "a*bc" must retry past the first "bc".
    for (const auto& c : cases)
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << c.name << " / " << c.mask;
    // A bad mask is refused whatever name it meets, even one that differs at the first character.
    for (const char* mask : {"[abc", "x[", "[]", "[!]", "[z-a]"})
        EXPECT_THROW(MatchesMask("y", mask), InvalidMaskError) << mask;
}

TEST(FilterDates, PackingRangeAndTwoSecondSlots) {
    const auto pack = [](int y, int mo, int d, int h, int mi, int s) {
        return PackDosDateTime(EncodeDateTime(y, mo, d, h, mi, s, 0));
    };
    // Times before 1980 and after 2107 both pack to 0, as does the date 0.
    EXPECT_EQ(pack(1979, 12, 31, 23, 59, 59), 0u);
    EXPECT_EQ(pack(1980, 1, 1, 0, 0, 0), 0x00210000u);
    EXPECT_EQ(pack(2107, 12, 31, 23, 59, 59), 0xFF9FBF7Du);
    EXPECT_EQ(pack(2108, 1, 1, 0, 0, 0), 0u);
    EXPECT_EQ(PackDosDateTime(0), 0u);
    // Seconds are kept in two-second slots, so :00 and :01 pack the same while :02 is later.
    EXPECT_EQ(pack(2024, 6, 1, 12, 0, 0), pack(2024, 6, 1, 12, 0, 1));
    EXPECT_LT(pack(2024, 6, 1, 12, 0, 1), pack(2024, 6, 1, 12, 0, 2));
    // The packed values must be compared as unsigned, or later years would sort first.
    EXPECT_LT(pack(2020, 1, 1, 0, 0, 0), pack(2050, 1, 1, 0, 0, 0)) << "years with the top bit set come later";
}

// Dates are read day first: 29/2/2024 is valid, 29/2/2023 and 31/4/2024 are not. Two-digit years
// 24 and 99 become 2024 and 1999.
TEST(FilterDates, ReadAndWriteBack) {
    const struct {
        const char* text;
        const char* shown;  // nullptr: not a date
    } cases[] = {
        {"1/2/2024", "01/02/2024"},
        {" 01-02-24 ", "01/02/2024"},
        {"1.2.99", "01/02/1999"},
        {"29/2/2024", "29/02/2024"},
        {"1/2/2024 13:45", "01/02/2024 13:45:00"},
        {"1/2/2024  13:45:10", "01/02/2024 13:45:10"},
        {"29/2/2023", nullptr},
        {"31/4/2024", nullptr},
        {"0/1/2024", nullptr},
        {"1/13/2024", nullptr},
        {"1/2/2024 24:00", nullptr},
        {"1/2/2024 12", nullptr},
        {"1/2", nullptr},
        {"1/2/3/4", nullptr},
        {"1//2024", nullptr},
        {"abc", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<double> date = ParseFilterDate(c.text);
        ASSERT_EQ(date.has_value(), c.shown != nullptr) << c.text;
        if (date) {
            // A date given with a time is written back with seconds; a date alone is written
            // without a time.
            EXPECT_EQ(FormatFilterDate(*date), c.shown) << c.text;
        }
    }
}

TEST(FilterSettingsStore, DefaultsKeysAndStandardLists) {
    // A fresh, empty store, so Load returns the defaults.
    ConfigStore store(testenv::MakeTempDir("filterini") + "/filter.ini");
    const FilterSettings defaults = FilterSettings::Load(store);
    EXPECT_EQ(defaults.TZDiff, "0.0");
    EXPECT_TRUE(defaults.Overwrite);
    EXPECT_FALSE(defaults.UseDate);
    EXPECT_EQ(defaults.FilerType, FilterSettings::TransferFile);

    FilterSettings set;
    set.MaskYes = "  a*.txt ";
    set.FilerType = FilterSettings::SkipFile;
    set.DateType = FilterSettings::SpecifiedDates;
    set.TZMethod = FilterSettings::ManualZone;
    set.NameCase = FilterSettings::UpperCase;
    set.UseExtNo = true;
    set.Overwrite = false;
    // Save trims the mask's spaces, stores the filter type as a number and Overwrite as "0".
    ASSERT_TRUE(set.Save(store));
    EXPECT_EQ(store.ReadString("Default", "MaskYes", ""), "a*.txt");
    EXPECT_EQ(store.ReadInteger("Default", "FilerType", -1), 1);
    EXPECT_EQ(store.ReadString("Default", "Overwrite", ""), "0");
    const FilterSettings back = FilterSettings::Load(store);
    EXPECT_EQ(back.MaskYes, "a*.txt");
    EXPECT_EQ(back.DateType, FilterSettings::SpecifiedDates);
    EXPECT_EQ(back.TZMethod, FilterSettings::ManualZone);
    EXPECT_EQ(back.NameCase, FilterSettings::UpperCase);
    EXPECT_TRUE(back.UseExtNo);
    EXPECT_FALSE(back.Overwrite);

    store.WriteInteger("Default", "DateType", 7);  // not one of the choices
    // A stored DateType outside the choices loads as NewerFiles.
    EXPECT_EQ(FilterSettings::Load(store).DateType, FilterSettings::NewerFiles);

    const StandardExtensionList& archive = kStandardExtensionLists[0];
    // With nothing stored the first list reads as its built-in extensions; once a value is stored
    // it replaces them.
    EXPECT_EQ(ReadStandardExtensionList(store, archive), "zip;rar;cab;lzh;ace;tar;");
    store.WriteString("StdFilters", "Archive", "7z");
    EXPECT_EQ(ReadStandardExtensionList(store, archive), "7z");
    EXPECT_EQ(ReadStandardExtensionList(store, kStandardExtensionLists[5]), "");
}

// One file on each side, and the filter between them.
class TransferFilterTest : public testing::Test {
protected:
    // A plain file item whose Name is the part after the last '/'.
    static CDataItem File(const std::string& path, std::int64_t size = 100, double modified = 0) {
        CDataItem item;
        item.Path = path;
        item.Name = path.substr(path.find_last_of('/') + 1);
        item.Size = size;
        item.Modified = modified;
        item.Flags = CDataItem::FileFlag;
        return item;
    }
    // Every time falls on 1 June 2024, so only the time of day changes between cases.
    static double At(int hour, int minute = 0, int second = 0) {
        return EncodeDateTime(2024, 6, 1, hour, minute, second, 0);
    }
    // Settings are reapplied on every call because the tests change them between calls.
    bool Accepts(const CDataItem& source) {
        filter.SetSettings(settings);
        return filter.AcceptsDownload(source, "/local/" + source.Name);
    }
    // The date condition on its own, with the target's date from the lookup (none: no such file).
    bool DateAccepts(double source, std::optional<double> target, bool upload) {
        settings.UseDate = true;
        filter.SetSettings(settings);
        // Records each looked-up name; returning false tells the filter there is no such target
        // file.
        filter.SetDateLookup([target, this](const std::string& name, double& date) {
            lookedUp.push_back(name);
            if (target)
                date = *target;
            return target.has_value();
        });
        const CDataItem file = File("/files/a.txt", 100, source);
        // The upload passes no listed remote item, so the target's date comes from the lookup.
        return upload ? filter.AcceptsUpload(file, nullptr, "a.txt") : filter.AcceptsDownload(file, "/local/a.txt");
    }

    FilterSettings settings;
    TransferFilter filter;
    std::vector<std::string> lookedUp;
};

TEST_F(TransferFilterTest, NoConditionMeansEveryFileMatches) {
    EXPECT_TRUE(Accepts(File("/a/x.bin")));
    settings.FilerType = FilterSettings::SkipFile;
    // SkipFile turns a match into a skip, so the same file is now refused.
    EXPECT_FALSE(Accepts(File("/a/x.bin")));
}

// Both bounds are strict, and an empty, zero, negative or unreadable bound is ignored.
TEST_F(TransferFilterTest, SizeLimits) {
    const struct {
        const char* less;
        const char* more;
        std::int64_t size;
        bool matches;
    } cases[] = {
        {"0", "", 5000, true},         {"abc", "", 5000, true},        {"-3", "", 5000, true},
        {"1M", "", 1024000, false},    {"", "1M", 1024000, false},     {"1M", "", 1023999, true},
        {"", "1M", 1024001, true},     {"3000M", "", 3071999999, true}, {"3000M", "", 3072000000, false},
        {"10k", "2k", 5000, true},     {"10k", "5k", 5120, false},
    };
    for (const auto& c : cases) {
        settings.UseSizeLess = *c.less != '\0';
        settings.SizeLess = c.less;
        settings.UseSizeMore = *c.more != '\0';
        settings.SizeMore = c.more;
        EXPECT_EQ(Accepts(File("/a/x.bin", c.size)), c.matches) << c.less << " " << c.more << " " << c.size;
    }
}

TEST_F(TransferFilterTest, ExtensionListsAndMasks) {
    const struct {
        bool withList;  // else the without-extension list
        const char* list;
        const char* path;
        bool matches;
    } cases[] = {
        {true, "zip;rar", "/a/a.ZIP", true},    {true, "zip;rar", "/a/a.tar.zip", true},
        {true, "zip;rar", "/a/archive", false}, {true, "zip;rar", "/a/a.txt", false},
        {true, ".zip", "/a/a.zip", false},      {true, "zip;rar;", "/a/file.", false},
        {true, "zip", "/a.d/archive", false},   {false, "zip;rar", "/a/a.txt", true},
        {false, "zip;rar", "/a/a.Rar", false},  {false, "zip;rar", "/a/archive", false},
    };
    for (const auto& c : cases) {
        settings = {};
        (c.withList ? settings.UseExtYes : settings.UseExtNo) = true;
        (c.withList ? settings.ExtYes : settings.ExtNo) = c.list;
        EXPECT_EQ(Accepts(File(c.path)), c.matches) << c.withList << " " << c.list << " " << c.path;
    }
    settings = {};
    settings.UseMaskYes = true;
    settings.MaskYes = "*.txt";
    settings.UseMaskNo = true;
    settings.MaskNo = "secret*";
    // The masks ignore case, and MaskNo refuses even a file MaskYes accepts.
    EXPECT_TRUE(Accepts(File("/a/notes.TXT")));
    EXPECT_FALSE(Accepts(File("/a/secret.txt")));
    EXPECT_FALSE(Accepts(File("/a/notes.doc")));
}

TEST_F(TransferFilterTest, ConditionsRunInOrderAndStopAtTheFirstFailure) {
    settings.UseMaskYes = true;
    settings.MaskYes = "*.txt";
    settings.UseMaskNo = true;
    settings.MaskNo = "[oops";
    // a.doc fails MaskYes first, so the broken MaskNo is never parsed; a.txt reaches it and
    // throws.
    EXPECT_FALSE(Accepts(File("/a/a.doc"))) << "the bad mask is never read";
    EXPECT_THROW(Accepts(File("/a/a.txt")), InvalidMaskError);

    settings = {};
    settings.UseExtYes = true;
    settings.ExtYes = "zip";
    // The extension condition fails first, so the date lookup is never called.
    EXPECT_FALSE(DateAccepts(At(12), At(10), false));
    EXPECT_TRUE(lookedUp.empty()) << "no date is looked up for a file already failed";
}

TEST_F(TransferFilterTest, NewerAndOlderAgainstTheTarget) {
    const struct {
        int dateType;
        double source;
        std::optional<double> target;
        bool matches;
    } cases[] = {
        {FilterSettings::NewerFiles, At(12), std::nullopt, true},  // no target: the epoch
        {FilterSettings::NewerFiles, At(12, 0, 2), At(12), true},
        {FilterSettings::NewerFiles, At(12, 0, 1), At(12), false},  // same two seconds
        {FilterSettings::NewerFiles, At(11), At(12), false},
        {FilterSettings::OlderFiles, At(11), At(12), true},
        {FilterSettings::OlderFiles, At(12), At(12, 0, 1), false},
        {FilterSettings::OlderFiles, At(12), std::nullopt, false},
        {FilterSettings::NewerFiles, EncodeDateTime(1979, 1, 1, 0, 0, 0, 0), std::nullopt, false},
    };
    for (const auto& c : cases) {
        settings.DateType = c.dateType;
        EXPECT_EQ(DateAccepts(c.source, c.target, false), c.matches)
            << c.dateType << " " << c.source << " " << c.target.value_or(-1);
    }
    EXPECT_EQ(lookedUp.front(), "/local/a.txt") << "the download looks up the local path";

    // A listed target brings its own date; one without a date lets every file through.
    settings.DateType = FilterSettings::NewerFiles;
    filter.SetSettings(settings);
    lookedUp.clear();
    CDataItem listed = File("/remote/a.txt", 1, At(13));
    EXPECT_FALSE(filter.AcceptsUpload(File("/l/a.txt", 1, At(12)), &listed, "a.txt"));
    // Without a date on the target, the date condition lets the file through.
    listed.HasDate = false;
    EXPECT_TRUE(filter.AcceptsUpload(File("/l/a.txt", 1, At(12)), &listed, "a.txt"));
    EXPECT_TRUE(lookedUp.empty());
}

TEST_F(TransferFilterTest, TimeZoneShiftBothWays) {
    // The server is two hours ahead. Upload: remote 12:00 is 10:00 here, so a local 11:00 is newer.
    // Download: local 12:00 is 14:00 on the server, so a remote 13:00 is older.
    const struct {
        int method;
        const char* manual;
        bool upload;
        double source;
        double target;
        bool newer;
    } cases[] = {
        {FilterSettings::IgnoreZone, "2", true, At(11), At(12), false},
        {FilterSettings::ManualZone, "2", true, At(11), At(12), true},
        {FilterSettings::ZoneFromSettings, "0", true, At(11), At(12), true},
        {FilterSettings::ManualZone, "abc", true, At(11), At(12), false},
        {FilterSettings::IgnoreZone, "2", false, At(13), At(12), true},
        {FilterSettings::ManualZone, "2", false, At(13), At(12), false},
        {FilterSettings::ManualZone, "-2.5", false, At(10), At(12), true},
        {FilterSettings::ZoneFromSettings, "0", false, At(15), At(12), true},
    };
    // The zone from settings is two hours, matching the manual "2" cases.
    filter.SetSettingsTimeZoneDifference(2);
    for (const auto& c : cases) {
        settings.TZMethod = c.method;
        settings.TZDiff = c.manual;
        EXPECT_EQ(DateAccepts(c.source, c.target, c.upload), c.newer)
            << c.method << " " << c.manual << " upload " << c.upload << " " << c.source;
    }
}

TEST_F(TransferFilterTest, SpecifiedDates) {
    settings.DateType = FilterSettings::SpecifiedDates;
    const struct {
        bool useEarlier;
        const char* earlier;
        bool useLater;
        const char* later;
        const char* zone;
        bool upload;
        double source;
        bool matches;
    } cases[] = {
        {false, "", false, "", "0", false, At(12), true},
        {true, "1/6/2024 12:00", false, "", "0", false, At(11), true},
        {true, "1/6/2024 12:00", false, "", "0", false, At(12), false},
        {true, "1/6/2024 12:00", false, "", "0", false, At(12, 0, 1), false},  // same two seconds
        {false, "", true, "1/6/2024 12:00", "0", false, At(12, 0, 2), true},
        {false, "", true, "1/6/2024 12:00", "0", false, At(12), false},
        {true, "not a date", true, "1/6/2024 10:00", "0", false, At(11), true},
        {true, "1/6/2024 14:00", true, "1/6/2024 10:00", "0", false, At(15), false},
        // The dates move like the target: onto the server's clock for a download ...
        {false, "", true, "1/6/2024 12:00", "2", false, At(13), false},
        {false, "", true, "1/6/2024 12:00", "2", false, At(15), true},
        // ... and onto the computer's clock for an upload.
        {false, "", true, "1/6/2024 12:00", "2", true, At(11), true},
    };
    settings.TZMethod = FilterSettings::ManualZone;
    for (const auto& c : cases) {
        settings.UseDateLess = c.useEarlier;
        settings.DateLess = c.earlier;
        settings.UseDateMore = c.useLater;
        settings.DateMore = c.later;
        settings.TZDiff = c.zone;
        // The target date is passed but not used when the dates are specified.
        EXPECT_EQ(DateAccepts(c.source, At(0), c.upload), c.matches)
            << c.earlier << " / " << c.later << " zone " << c.zone << " upload " << c.upload;
    }
}

TEST_F(TransferFilterTest, OptionsCarriedByTheFilter) {
    // The overwrite prompt is skipped while Overwrite is on, its default.
    EXPECT_TRUE(filter.NoOverwritePrompt());
    EXPECT_EQ(filter.UploadNameCase(), "");
    settings.UseCase = true;
    filter.SetSettings(settings);
    // With UseCase on, the default name case is lowercase.
    EXPECT_EQ(filter.UploadNameCase(), "lowercase");
    settings.NameCase = FilterSettings::UpperCase;
    settings.Overwrite = false;
    filter.SetSettings(settings);
    EXPECT_EQ(filter.UploadNameCase(), "UPPERCASE");
    EXPECT_FALSE(filter.NoOverwritePrompt());
}

}  // namespace
