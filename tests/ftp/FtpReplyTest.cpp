/*
 * Checks that ReadReply builds an FtpReply from lines it pulls one at a time through a callback:
 * the numeric and text codes, the text of single-line and multi-line replies, and FormattedText.
 * ReadFromLines serves canned lines and throws ConnectionClosedError once they run out, so a case
 * that supplies too few lines fails. A seeded random run feeds garbled lines and accepts either a
 * reply or an FtpError.
 */
#include "ftp/FtpErrors.h"
#include "ftp/FtpReply.h"

#include <gtest/gtest.h>

#include <random>

namespace {

FtpReply ReadFromLines(std::vector<std::string> lines) {
    std::size_t next = 0;
    // The lambda captures next and lines by reference, so each call returns the following line;
    // both outlive the call because ReadReply returns before this function does.
    return ReadReply([&]() -> std::string {
        if (next >= lines.size())
            throw ConnectionClosedError();
        return lines[next++];
    });
}

TEST(FtpReplyReading, SingleAndMultiLineReplies) {
    struct Case {
        std::vector<std::string> lines;
        int code;
        std::string textCode;
        std::vector<std::string> text;
    };
    // Blank leading lines are skipped, and blanks, tabs and a trailing "\r" are trimmed. Lines
    // after the closing "220 last" stay unread. A non-numeric code such as "abc" gives NumericCode
    // 0 while TextCode keeps "abc".
    const Case cases[] = {
        {{"200 Fine"}, 200, "200", {"Fine"}},
        {{"  ", "\t200 Fine  \r"}, 200, "200", {"Fine"}},
        {{"230-Welcome", " continuation without code", "230 Ready"}, 230, "230",
         {"Welcome", "continuation without code", "Ready"}},
        {{"220-first", "220"}, 220, "220", {"first", ""}},
        {{"220-first", "", "220-second", "220 last", "not read"}, 220, "220", {"first", "second", "last"}},
        // A line without the code neither ends the reply nor loses its text.
        {{"220-mixed", "abc end", "220 done"}, 220, "220", {"mixed", "abc end", "done"}},
        {{"abc hello"}, 0, "abc", {"hello"}},
        {{"2"}, 2, "2", {""}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.lines.front());
        const FtpReply reply = ReadFromLines(test.lines);
        EXPECT_EQ(reply.NumericCode, test.code);
        EXPECT_EQ(reply.TextCode, test.textCode);
        EXPECT_EQ(reply.Text, test.text);
    }
    // FormattedText ends every text line with "\r\n", so "a" and "b" give "a\r\nb\r\n".
    EXPECT_EQ(ReadFromLines({"550-a", "550 b"}).FormattedText(), "a\r\nb\r\n");
}

TEST(FtpReplyReading, RandomLinesGiveAReplyOrAProtocolError) {
    std::mt19937 generator(11);
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::string> lines(generator() % 6);
        for (std::string& line : lines) {
            line.resize(generator() % 12);
            for (char& c : line)
                c = generator() % 3 == 0 ? "0123 -"[generator() % 6] : static_cast<char>(generator() & 0xff);
        }
        // Only FtpError is caught, so any other exception fails the test; seed 11 makes every run
        // identical.
        try {
            ReadFromLines(lines);
        } catch (const FtpError&) {
        }
    }
}

}  // namespace
