/*
 * Tests the log text helpers on their own. They split pane text into trimmed lines, rebuild whole
 * received lines from chunks cut at any byte, hide the arguments of commands that carry secrets,
 * and pick quota announcements out of replies.
 */
#include "session/ServerLogText.h"

#include <gtest/gtest.h>

using Lines = std::vector<std::string>;

// A carriage return with no line feed still ends a line, and trailing spaces are trimmed. A lone
// "\n" gives one empty line rather than none.
TEST(ServerLogText, SplitsAtLineFeedsAndDropsTheUnfinishedTail) {
    EXPECT_EQ(SplitLogLines("RX: 220 Hello\r\n230 Ok\r\n"), (Lines{"RX: 220 Hello", "230 Ok"}));
    EXPECT_EQ(SplitLogLines("ST: Connected  \r"), (Lines{"ST: Connected"}));
    EXPECT_EQ(SplitLogLines("a\nb\ntail"), (Lines{"a", "b"}));
    EXPECT_EQ(SplitLogLines("\n"), (Lines{""}));
}

TEST(ServerLogText, ReceivedChunksCutAnywhereGiveWholeLines) {
    struct Case {
        std::vector<std::string> chunks;
        Lines lines;    // what the chunks add
        Lines flushed;  // the unfinished rest
    };
    // A line gets the tag only when it begins at the first byte of a chunk. "220 b" after a
    // leading line feed stays bare, while the same text opening its own chunk gets "RX: ". Add
    // returns only finished lines, and Flush hands back the unfinished rest under the same tagging
    // rule.
    const Case cases[] = {
        {{"220 Hel", "lo\r\n"}, {"RX: 220 Hello"}, {}},
        {{"220-a\r\n220 Hel", "lo\r\n"}, {"RX: 220-a", "220 Hello"}, {}},
        {{"220-a\r", "\n220 b\r\n"}, {"RX: 220-a", "220 b"}, {}},
        {{"220-a\r\n", "220 b\r\n"}, {"RX: 220-a", "RX: 220 b"}, {}},
        {{"2", "2", "0 ok\r\n150 go"}, {"RX: 220 ok"}, {"150 go"}},
        {{"421 bye"}, {}, {"RX: 421 bye"}},
    };
    for (const Case& test : cases) {
        ReceivedLogText received("RX: ");
        Lines lines;
        for (const std::string& chunk : test.chunks)
            for (const std::string& line : received.Add(chunk))
                lines.push_back(line);
        EXPECT_EQ(lines, test.lines) << test.chunks.front();
        EXPECT_EQ(received.Flush(), test.flushed) << test.chunks.front();
        // A second Flush returns nothing, so Flush empties whatever it hands back.
        EXPECT_TRUE(received.Flush().empty());
    }
}

// The command word matches whatever its case and is shown upper-cased, and everything after it,
// line ending included, is replaced. "USERS", which only begins like USER, passes through byte for
// byte, as does a command with no secret. SITE PSWD keeps both words, while SITE CHMOD is
// untouched.
TEST(ServerLogText, SecretArgumentsAreFiltered) {
    struct Case {
        const char* sent;
        const char* shown;
    };
    const Case cases[] = {
        {"user bob\r\n", "USER (* content filtered *)"},
        {"PASS s3cret\r\n", "PASS (* content filtered *)"},
        {"USERS list\r\n", "USERS list\r\n"},
        {"ACCT billing\r\n", "ACCT (* content filtered *)"},
        {"site pswd old new\r\n", "SITE PSWD (* content filtered *)"},
        {"PSWD old new", "PSWD (* content filtered *)"},
        {"SITE CHMOD 644 a", "SITE CHMOD 644 a"},
        {"PASV\r\n", "PASV\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilterSecrets(c.sent), c.shown) << c.sent;
}

// std::nullopt means the reply announces no quota. Reply codes are stripped, and an
// authorized-bytes line gains "Quota: " even when it already starts with "Quota:". Several quota
// lines are joined by two spaces. "authorized" and "bytes" on separate lines give an empty string
// rather than nullopt.
TEST(ServerLogText, QuotaAnnouncements) {
    struct Case {
        const char* reply;
        std::optional<std::string> quota;
    };
    const Case cases[] = {
        {"226-Quota: 1000 of 5000 authorized bytes used\r\n226 Done\r\n",
         "Quota: Quota: 1000 of 5000 authorized bytes used"},
        {"Authorized: 12 bytes", "Quota: Authorized: 12 bytes"},
        {"226-authorized\r\n226 bytes\r\n", ""},
        {"250-Quota exceeded soon\r\n250 Ok\r\n", "Quota exceeded soon"},
        {"230-Your quota is 10MB\r\n230-quota used 1MB\r\n230 Ok", "Your quota is 10MB  quota used 1MB"},
        {"226 Transfer complete\r\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuotaAnnouncement(c.reply), c.quota) << c.reply;
}
