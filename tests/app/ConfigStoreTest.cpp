/*
 * Tests ConfigStore's INI reading and writing. The cases cover defaults for a missing file, a
 * private new file, names that ignore case, foreign lines that survive, the three line ends, names
 * that could change the structure, section names with brackets, failed writes, ParseInteger's
 * range and random file contents. StoreFixture gives each test a fresh temporary folder with
 * store.ini inside, and the file does not exist until the first write.
 */
#include "app/ConfigStore.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <random>

namespace {

void WriteAll(const std::string& path, const std::string& content) {
    // Binary mode, so "\r\n" and a lone "\r" reach the file unchanged.
    std::ofstream(path, std::ios::binary) << content;
}

struct StoreFixture : ::testing::Test {
    std::string folder = testenv::MakeTempDir("ini");
    std::string path = folder + "/store.ini";
    // Built after folder and path, since members initialise in declaration order.
    ConfigStore store{path};
};

using ConfigStoreTest = StoreFixture;

TEST_F(ConfigStoreTest, MissingFileGivesDefaultsAndFirstWriteCreatesItPrivate) {
    EXPECT_EQ(store.ReadString("General", "Text", "dflt"), "dflt");
    EXPECT_EQ(store.ReadInteger("General", "Count", 7), 7);
    EXPECT_TRUE(store.ReadBool("General", "On", true));
    EXPECT_TRUE(store.ReadSections().empty());

    ASSERT_TRUE(store.WriteString("General", "Text", "hello world"));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // Only the owner may read or write the new file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(testenv::ReadFile(path), "[General]\nText=hello world\n");
}

TEST_F(ConfigStoreTest, RoundTripsEveryKindAndKeepsOrder) {
    ASSERT_TRUE(store.WriteString("Zeta", "b", "two"));
    ASSERT_TRUE(store.WriteInteger("Alpha", "n", -42));
    ASSERT_TRUE(store.WriteBool("Zeta", "a", true));
    ASSERT_TRUE(store.WriteBool("Alpha", "off", false));
    ASSERT_TRUE(store.WriteString("Zeta", "b", "changed"));

    // Sections keep the order in which they were first written, not sorted, and rewriting "b"
    // leaves it before "a".
    EXPECT_EQ(store.ReadSections(), (std::vector<std::string>{"Zeta", "Alpha"}));
    EXPECT_EQ(store.ReadSectionValues("Zeta"), (ConfigStore::KeyValues{{"b", "changed"}, {"a", "1"}}));
    EXPECT_EQ(store.ReadInteger("Alpha", "n", 0), -42);
    EXPECT_FALSE(store.ReadBool("Alpha", "off", true));
    // Booleans are stored as "1" and "0".
    EXPECT_EQ(store.ReadString("Alpha", "off", ""), "0");
}

TEST_F(ConfigStoreTest, SectionsAndKeysIgnoreLetterCaseAndKeepTheirSpelling) {
    ASSERT_TRUE(store.WriteString("My Site", "Server", "a"));
    ASSERT_TRUE(store.WriteString("MY SITE", "SERVER", "b"));
    EXPECT_EQ(store.ReadString("my site", "server", ""), "b");
    // The second write, in other letter case, updated the same entry, and the first spelling is
    // the one kept.
    EXPECT_EQ(store.ReadSections(), std::vector<std::string>{"My Site"});
    EXPECT_EQ(store.ReadSectionValues("my SITE"), (ConfigStore::KeyValues{{"Server", "b"}}));

    ASSERT_TRUE(store.DeleteKey("my site", "sErVeR"));
    EXPECT_TRUE(store.ReadSectionValues("My Site").empty());
    ASSERT_TRUE(store.WriteString("Other", "k", "v"));
    ASSERT_TRUE(store.EraseSection("my SITE"));
    EXPECT_EQ(store.ReadSections(), std::vector<std::string>{"Other"});
}

TEST_F(ConfigStoreTest, ForeignLinesSurviveAndMalformedOnesAreSkipped) {
    WriteAll(path,
             "; kept comment\r\n"
             "[General]\r\n"
             "  Text = spaced value  \r\n"
             "garbage line without equals\r\n"
             "=no key\r\n"
             "Number=12abc\r\n"
             "Big=99999999999\r\n"
             "[Broken\r\n"
             "Later=1\r\n");
    // The padded key and value read back trimmed. "12abc" and the 11-digit number fail to parse
    // and give the default. "[Broken" has no closing bracket, so it starts no section and "Later"
    // stays in General. The four values are Text, Number, Big and Later; the line without "=" and
    // the line with no key are not counted.
    EXPECT_EQ(store.ReadString("General", "Text", ""), "spaced value");
    EXPECT_EQ(store.ReadInteger("General", "Number", 5), 5);
    EXPECT_EQ(store.ReadInteger("General", "Big", 5), 5);
    EXPECT_EQ(store.ReadString("General", "Later", ""), "1");
    EXPECT_EQ(store.ReadSectionValues("General").size(), 4u);

    ASSERT_TRUE(store.WriteString("General", "New", "x"));
    const std::string content = testenv::ReadFile(path);
    EXPECT_NE(content.find("; kept comment\n"), std::string::npos);
    EXPECT_NE(content.find("garbage line without equals\n"), std::string::npos);
    // The new key goes after General's last key, foreign lines are kept, and CR LF is written back
    // as LF.
    EXPECT_NE(content.find("Later=1\nNew=x\n"), std::string::npos);
}

TEST_F(ConfigStoreTest, CrLfAndCrAloneAllEndALine) {
    for (const std::string& eol : std::vector<std::string>{"\n", "\r\n", "\r"}) {
        // In "A=1\ro" the lone CR also ends a line, so "o" is a line without "=" and yields no
        // key, whichever line end the rest uses.
        WriteAll(path, "[site]" + eol + "Server=host" + eol + "Port=21" + eol + "[a]" + eol + "A=1\ro" + eol);
        EXPECT_EQ(store.ReadString("site", "Server", ""), "host") << testing::PrintToString(eol);
        EXPECT_EQ(store.ReadInteger("site", "Port", 0), 21) << testing::PrintToString(eol);
        EXPECT_EQ(store.ReadString("a", "A", ""), "1") << testing::PrintToString(eol);
        EXPECT_EQ(store.ReadString("a", "o", "none"), "none");
        ASSERT_TRUE(store.WriteString("a", "B", "2"));
        EXPECT_EQ(store.ReadString("a", "A", ""), "1");
        EXPECT_EQ(store.ReadString("site", "Port", ""), "21");
        // After a write no CR remains in the file.
        EXPECT_EQ(testenv::ReadFile(path).find('\r'), std::string::npos);
    }
}

TEST_F(ConfigStoreTest, NamesAndValuesCannotChangeTheFileStructure) {
    ASSERT_TRUE(store.WriteString("Site", "Comment", "line one\r\n[Injected]\nServer=evil"));
    EXPECT_EQ(store.ReadSections(), std::vector<std::string>{"Site"});
    // CR and LF each become a space, so "\r\n" gives two spaces and the value stays on one line
    // without creating an "[Injected]" section.
    EXPECT_EQ(store.ReadString("Site", "Comment", ""), "line one  [Injected] Server=evil");

    for (const auto& [section, key] : std::vector<std::pair<std::string, std::string>>{
             {"a\nb", "k"}, {"", "k"}, {"S", "k=v"}, {"S", "k\nx"}, {"S", ""}, {"S", "[k"}}) {
        // Refused: line breaks in names, an empty section or key, "=" in a key, and a key starting
        // with "[". Every refusal sets LastError.
        EXPECT_FALSE(store.WriteString(section, key, "v")) << section << "/" << key;
        EXPECT_FALSE(store.LastError().empty());
    }
    EXPECT_EQ(store.ReadSections(), std::vector<std::string>{"Site"});
}

TEST_F(ConfigStoreTest, SectionNamesMayHoldBrackets) {
    const std::vector<std::string> names = {"Home [NAS]", "a]b", "]", "[x]", "x] = y", "[[", "tail]"};
    for (const std::string& name : names)
        ASSERT_TRUE(store.WriteString(name, "Server", name + " host")) << name << ": " << store.LastError();
    EXPECT_EQ(store.ReadSections(), names);
    for (const std::string& name : names)
        EXPECT_EQ(store.ReadString(name, "Server", ""), name + " host") << name;
    // Erasing "a]b" must leave the section "]" intact.
    ASSERT_TRUE(store.EraseSection("a]b"));
    EXPECT_EQ(store.ReadString("]", "Server", ""), "] host");
    EXPECT_EQ(store.ReadSections().size(), names.size() - 1);

    // A header followed by other text still ends at its first "]".
    WriteAll(path, "[Site] ; note\nServer=s\n");
    EXPECT_EQ(store.ReadString("Site", "Server", ""), "s");
}

TEST_F(ConfigStoreTest, FailedWriteLeavesTheFileAndSaysWhy) {
    ConfigStore nowhere(folder + "/missing/folder/x.ini");
    // The missing folders are not created, and the error names the file.
    EXPECT_FALSE(nowhere.WriteString("a", "b", "c"));
    EXPECT_NE(nowhere.LastError().find("x.ini"), std::string::npos);
    EXPECT_EQ(nowhere.ReadString("a", "b", "dflt"), "dflt");

    // A folder where the file should be: reads give defaults, writes fail, even for root.
    ::mkdir((folder + "/folder.ini").c_str(), 0700);
    ::mkdir((folder + "/folder.ini/x").c_str(), 0700);
    ConfigStore folderStore(folder + "/folder.ini");
    EXPECT_EQ(folderStore.ReadInteger("a", "b", 3), 3);
    EXPECT_FALSE(folderStore.WriteInteger("a", "b", 4));

    ASSERT_TRUE(store.WriteString("General", "Text", "old"));
    ::chmod(folder.c_str(), 0500);
    const bool written = store.WriteString("General", "Text", "new");
    ::chmod(folder.c_str(), 0700);
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    EXPECT_FALSE(written);
    EXPECT_NE(store.LastError().find("store.ini"), std::string::npos);
    EXPECT_EQ(store.ReadString("General", "Text", ""), "old");
}

TEST(ParseInteger, AcceptsOnlyDecimal32BitNumbers) {
    // Surrounding blanks and a leading sign are accepted up to 2147483647. Hex, fractions, a blank
    // after the sign, and values one past either end are refused.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"0", true},      {"-12", true},  {" 42 ", true},       {"+7", true},        {"2147483647", true},
        {"", false},      {"abc", false}, {"12abc", false},     {"2147483648", false}, {"0x10", false},
        {"1.5", false},   {"- 1", false}, {"-2147483649", false}};
    for (const auto& [text, ok] : cases) {
        int value = 0;
        EXPECT_EQ(ParseInteger(text, value), ok) << "'" << text << "'";
    }
}

TEST_F(ConfigStoreTest, RandomBytesNeverBreakTheReaderOrTheNextWrite) {
    // A fixed seed, so every run checks the same 300 files.
    std::mt19937 random(20261212);
    const std::string alphabet = "[]=;#\r\n \tabcAB\0\x80\xff";
    for (int round = 0; round < 300; ++round) {
        std::string content;
        const int length = static_cast<int>(random() % 400);
        for (int i = 0; i < length; ++i) {
            // Half the bytes come from the INI-significant alphabet and half from any byte value.
            content += random() % 2 == 0 ? alphabet[random() % alphabet.size()] : static_cast<char>(random() % 256);
        }
        WriteAll(path, content);
        for (const std::string& section : store.ReadSections()) {
            for (const auto& [key, value] : store.ReadSectionValues(section))
                store.ReadInteger(section, key, 0);
        }
        // Whatever the file held, a write must succeed and read back under other letter case.
        ASSERT_TRUE(store.WriteString("General", "Key", "value"));
        EXPECT_EQ(store.ReadString("general", "key", ""), "value");
    }
}

}  // namespace
