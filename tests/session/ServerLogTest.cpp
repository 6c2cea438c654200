// The server log pane: tags, secrets kept out of the pane and the debug log, quota lines, saving.
#include "ftp/FtpTestHelpers.h"
#include "session/SessionFixture.h"
#include "support/ScriptedServer.h"
#include "support/TestEnvironment.h"

#include <QPushButton>

#include <chrono>
#include <thread>

using testenv::ReadFile;

namespace {

// The session logs in with the password "secret", then sends SITE PSWD and ACCT carrying it. Both
// the pane and the debug log file must hold neither secret and must still show the filtered PASS
// line, so filtering happens before either one is written.
TEST_F(SessionTest, NoSecretReachesThePaneOrTheDebugLog) {
    DebugLogFile debugLog;
    TestServer server(ServerKind::Pyftpdlib);
    UseServer(server.port, server.user, "secret");
    ConnectOrFail();
    session->FTP_SITE("PSWD secret n3wpass", false);
    session->FTP_SendCommand("ACCT secret", false);

    const std::string pane = LogText();
    // Each sink gets the same three checks; only the first check prints the whole text when it
    // fails.
    for (const std::string& text : {pane, debugLog.Text()}) {
        EXPECT_EQ(text.find("secret"), std::string::npos) << text;
        EXPECT_EQ(text.find("n3wpass"), std::string::npos);
        EXPECT_NE(text.find("PASS (* content filtered *)"), std::string::npos);
    }
    EXPECT_FALSE(LogLines("TX: SITE PSWD (* content filtered *)").empty());
    EXPECT_NE(debugLog.Text().find("Site (PSWD (* content filtered *))"), std::string::npos);
}

TEST_F(SessionTest, RepliesAreSplitIntoTaggedLinesAndQuotaGoesToTheStatusBar) {
    ScriptedServer server([](ScriptedSession& session) {
        session.Send("220-Welcome\r\n220-Your quota is 10 MB\r\n220 ready\r\n");
        session.Answer("250-1000 of 5000 authorized bytes used\r\n250 ok");
        session.ReadLine(5000);
    });
    ConnectClientOnly(server.Port());
    // The greeting's quota line reaches status panel 0 with its reply code removed and no prefix
    // added.
    EXPECT_EQ(Status(0), "Your quota is 10 MB");
    const std::vector<std::string> lines = session->ServerLogLines();
    const auto greeting = std::find(lines.begin(), lines.end(), "RX: 220-Welcome");
    ASSERT_NE(greeting, lines.end());
    // Both greeting lines come from one write, so the second line does not start at the first byte
    // of a chunk and gets no tag.
    EXPECT_EQ(*(greeting + 1), "220-Your quota is 10 MB") << "only the first line of a chunk is tagged";

    session->FTP_CHDIR("/", false);
    // CHDIR's reply is the one the script answers. Its authorized-bytes line replaces the
    // greeting's text in panel 0, with "Quota: " put in front.
    EXPECT_EQ(Status(0), "Quota: 1000 of 5000 authorized bytes used");
    session->Client().Disconnect();
    server.Finish();
}

// The greeting's last line is split across two writes 300 ms apart. After NOOP the peer sends a
// reply with no line feed and closes, so the log must join the split line and still show the
// unterminated tail.
TEST_F(SessionTest, AReplyCutAcrossTwoReadsKeepsItsBeginning) {
    ScriptedServer server([](ScriptedSession& session) {
        session.Send("220-Welcome\r\n220 rea");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        session.Send("dy\r\n");
        session.ReadLine(5000);
        session.Send("200 last words without a line feed");
        session.Control().Close();
    });
    ConnectClientOnly(server.Port());
    session->Client().SendCommand("NOOP");
    server.Finish();
    const std::vector<std::string> lines = session->ServerLogLines();
    const auto greeting = std::find(lines.begin(), lines.end(), "RX: 220-Welcome");
    ASSERT_NE(greeting, lines.end()) << LogText();
    // At least five entries from the greeting on are needed before greeting + 4 is dereferenced.
    ASSERT_GE(lines.end() - greeting, 5) << LogText();
    // The rest of this line arrives in a later read. The line began in the same chunk as
    // "220-Welcome", not at that chunk's first byte, so it stays untagged.
    EXPECT_EQ(*(greeting + 1), "220 ready") << LogText();
    EXPECT_EQ(*(greeting + 2), "TX: NOOP") << LogText();
    // An unfinished line goes out before anything else is logged.
    EXPECT_EQ(*(greeting + 3), "RX: 200 last words without a line feed") << LogText();
    EXPECT_EQ(*(greeting + 4), "ST: Disconnected.") << LogText();
}

TEST_F(SessionTest, ClearAndSave) {
    session->AddLogText("ST: one\r\ntwo\r\n");
    session->AddLogText("three  ");
    // Trailing spaces and line endings are trimmed. "three  " has no line feed, yet AddLogText
    // still keeps it as a line, unlike SplitLogLines, which drops an unfinished tail.
    EXPECT_EQ(session->ServerLogLines(), (std::vector<std::string>{"ST: one", "two", "three"}));

    // The dialog adds the extension (and asks about overwriting that name): the name it gives is used as it is.
    const std::string path = testenv::MakeTempDir("savelog") + "/pane";
    ui.QueueFiles({path});
    session->SaveServerLog();
    // The saved file joins the lines with CR LF and ends the last line with CR LF as well.
    EXPECT_EQ(ReadFile(path), "ST: one\r\ntwo\r\nthree\r\n");
    const UiScript::Event dialog = ui.EventsOf(UiScript::Kind::Files).back();
    EXPECT_EQ(dialog.caption, "Save log file");
    EXPECT_EQ(dialog.choices.at(2), "txt");

    session->ClearServerLog();
    // Clearing leaves no lines at all, not one empty line.
    EXPECT_TRUE(session->ServerLogLines().empty());
}

}  // namespace
