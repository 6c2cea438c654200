// The password change and the site window, in the whole window against a real server.
#include "config/ConnectionDetails.h"
#include "model/DataItem.h"
#include "remote/RemotePane.h"
#include "support/TestEnvironment.h"
#include "ui/TFormFTP.h"
#include "ui/TformPassword.h"
#include "ui/TformSite.h"
#include "ui/WindowFixture.h"
#include "ui/WindowParts.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class SiteCommandsTest : public WindowSessionTest {
protected:
    void Start() {
        server = std::make_unique<TestServer>(ServerKind::Pyftpdlib);
        UseServer(*server);
    }
    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (const auto& message : Messages())
            captions.push_back(message.caption);
        return captions;
    }
    bool Contains(const std::string& text, const std::string& part) const {
        return text.find(part) != std::string::npos;
    }

    std::unique_ptr<TestServer> server;
};

// A refused change leaves the session's password and the stored definition as they were. An
// accepted change updates both. Neither password appears in the debug log or the window's log.
TEST_F(SiteCommandsTest, PasswordIsSentAndStoredAlikeOnlyOnceTheServerAcceptsIt) {
    // Created before Start, so the whole test runs with it in place; its text is searched for both
    // passwords at the end.
    DebugLogFile debugLog;
    Start();
    details.Name = "password site";
    // Saved under a name so that LoadConnection can read back what was stored after each change.
    ASSERT_TRUE(SaveConnection(details));
    ConnectOrFail();
    // Recorded before any change: it is what the stored definition must still hold after the
    // refusal, and what the accepted change starts from.
    const std::string oldPassword = server->password;
    // The leading and trailing spaces are part of the password: the session and the stored copy
    // must hold them exactly.
    const std::string newPassword = " n3w pass ";
    // Answers the password form twice. The first entry differs only in letter case and must leave
    // the dialog open; the second matches and is returned to the script as the dialog's result.
    const auto answerDialog = [&](QDialog& dialog) {
        auto& form = dynamic_cast<TformPassword&>(dialog);
        form.editPassword1->setText(QString::fromStdString(newPassword));
        form.editPassword2->setText(" N3W pass ");
        form.accept();
        EXPECT_NE(form.result(), QDialog::Accepted) << "a mismatch keeps the dialog open";
        form.editPassword2->setText(QString::fromStdString(newPassword));
        form.accept();
        return form.result();
    };

    // Refused: nothing changes.
    EditDetails([](ConnectionDetails& edited) { edited.Password = "not the password"; });
    // The dialog is answered first, then Yes to the confirmation. With a wrong session password,
    // the captions expected below run: the mismatch error, the confirmation, then the server's
    // refusal.
    ui.QueueDialog(answerDialog);
    ui.QueueMessageAnswer(MessageAnswer::Yes);
    WindowPart(*form, "actionSitePassword")->trigger();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Password Error", "Are you absolutely sure", "FTP Error"}));
    // After the refusal, the session keeps the wrong password it was given, and the stored
    // definition keeps the old one.
    EXPECT_EQ(session->Details().Password, "not the password");
    ConnectionDetails stored;
    LoadConnection("password site", stored);
    EXPECT_EQ(stored.Password, oldPassword);

    // Restoring the real password lets the server accept the same change this time.
    EditDetails([&oldPassword](ConnectionDetails& edited) { edited.Password = oldPassword; });
    ui.QueueDialog(answerDialog);
    ui.QueueMessageAnswer(MessageAnswer::Yes);
    WindowPart(*form, "actionSitePassword")->trigger();
    // Every queued answer was consumed, so no dialog or message went unanswered.
    EXPECT_TRUE(ui.AllAnswersUsed());
    EXPECT_EQ(Captions().back(), "Password Updated");
    EXPECT_EQ(session->Details().Password, newPassword);
    LoadConnection("password site", stored);
    EXPECT_EQ(stored.Password, newPassword);
    // Both the old password and the inner text of the new one are looked for, so a trimmed copy in
    // a log is caught too.
    for (const std::string& secret : {oldPassword, std::string("n3w pass")}) {
        EXPECT_FALSE(Contains(debugLog.Text(), secret)) << secret;
        EXPECT_FALSE(Contains(LogText(), secret)) << secret;
    }

    // The stored definition logs in with what the server was sent.
    session->Disconnect();
    // Reloading the stored definition and connecting proves that the saved password is the one the
    // server now expects.
    LoadConnection("password site", details);
    ConnectOrFail();
    // Removed so that no saved connection outlives the test.
    DeleteConnection("password site");
}

// Exercises the site window's typed commands: which replies count as done, a RETR that is blocked
// before sending, and whether the typed REST, TYPE and CWD leak into later work.
TEST_F(SiteCommandsTest, SiteWindowListsRefusesTransfersAndLeavesNoStaleTypeOffsetOrFolder) {
    Start();
    const std::string root = server->localFolder;
    // Written in binary mode, so the CRLF line ends stay byte for byte; the download at the end
    // compares against these exact bytes.
    std::ofstream(root + "/crlf.txt", std::ios::binary) << "ab\r\ncd\r\n";
    fs::create_directories(root + "/sub");
    std::ofstream(root + "/sub/inside.txt") << "i";
    ConnectOrFail();

    std::vector<bool> results;
    std::string memo;
    // Runs while the site window is open. Each Send result is recorded in command order, giving
    // the seven flags checked after the window closes.
    ui.QueueDialog([&](QDialog& dialog) {
        auto& site = dynamic_cast<TformSite&>(dialog);
        for (const char* command : {"list", "nlst sub", "retr crlf.txt", "noop"})
            results.push_back(site.Send(command));
        // The client now knows the server in binary, where a restart offset is accepted.
        EXPECT_GE(session->FTP_SIZE("/crlf.txt", false), 0);
        // REST gets a 350 reply, so it counts as false. TYPE A and CWD sub complete with 2xx
        // replies.
        for (const char* command : {"rest 3", "type a", "cwd sub"})
            results.push_back(site.Send(command));
        // Read before returning, because the memo is gone once the dialog closes.
        memo = site.memo->toPlainText().toStdString();
        return int(QDialog::Accepted);
    });
    WindowPart(*form, "actionViewSite")->trigger();

    // REST's 350 is no completion: only a 2xx reply counts as done.
    EXPECT_EQ(results, (std::vector<bool>{true, true, false, true, false, true, true}));
    EXPECT_EQ(ui.EventsOf(UiScript::Kind::Dialog).front().caption, "Site Commands");
    // Each typed command is echoed on its own line before its reply. The LIST line ends with the
    // bare name after a space, while NLST gives names alone on their lines.
    EXPECT_TRUE(Contains(memo, "list\n")) << memo;
    EXPECT_TRUE(Contains(memo, " crlf.txt\n")) << memo;
    EXPECT_TRUE(Contains(memo, "\ninside.txt\n")) << memo;
    EXPECT_TRUE(Contains(memo, "retr crlf.txt\nParvane: Command not available here")) << memo;
    EXPECT_TRUE(Contains(memo, "noop\n200 ")) << memo;
    // The refused RETR never reached the server.
    EXPECT_TRUE(LogLines("TX: RETR").empty());

    // Closing re-read the folder the typed CWD left the server in.
    EXPECT_EQ(session->Details().CurrentFolder, "/sub");
    // After closing, the listing of /sub holds two entries, and the second is the file made inside
    // it.
    ASSERT_EQ(form->Remote().Entries().Count(), 2);
    EXPECT_EQ(form->Remote().Entries().Item(1)->Name, "inside.txt");

    // Neither the typed TYPE nor the typed REST reaches the next binary transfer.
    const std::string local = testenv::MakeTempDir("site") + "/crlf.txt";
    // A binary download of the whole file must return the original bytes. A leaked TYPE A would
    // change the line ends, and a leaked REST 3 would drop the first three bytes.
    ASSERT_TRUE(session->FTP_GET("/crlf.txt", local, false, true, true, true));
    EXPECT_EQ(testenv::ReadFile(local), "ab\r\ncd\r\n");
}

}  // namespace
