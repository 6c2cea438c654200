// What only the window wires together around a connection: the connect command and the recent
// folders after a reconnection.
#include "config/Config.h"
#include "config/ConnectionDetails.h"
#include "model/FolderHistory.h"
#include "remote/RemotePane.h"
#include "session/FtpSession.h"
#include "support/DroppingRelay.h"
#include "support/SettingsGuard.h"
#include "ui/PromptForm.h"
#include "ui/TFormFTP.h"
#include "ui/WindowFixture.h"

#include <filesystem>

namespace {

// Each test gets its own pyftpdlib server, and a SettingsGuard lives for the test while the tests
// below change program settings.
class WindowConnectOnPyftpdlib : public WindowSessionTest {
protected:
    TestServer server{ServerKind::Pyftpdlib};
    SettingsGuard settings;
};

TEST_F(WindowConnectOnPyftpdlib, ConnectCommandOpensTheStoredDefinition) {
    // The store is emptied so the Connect command finds exactly one definition and opens it
    // without asking.
    for (const std::string& name : ListConnections())
        DeleteConnection(name);
    ConnectionDetails record;
    record.Name = "Stored";
    record.Server = "127.0.0.1";
    record.Port = server.port;
    record.User = server.user;
    record.Password = server.password;
    ASSERT_TRUE(SaveConnection(record));
    form->OnConnectCommand();
    DeleteConnection("Stored");
    EXPECT_TRUE(session->Client().Connected());
    EXPECT_EQ(Header(), "Remote Site Stored");
}

TEST_F(WindowConnectOnPyftpdlib, LostConnectionComesBackSilentlyOrAfterAsking) {
    std::filesystem::create_directories(server.localFolder + "/pub");
    // The client talks to the server through the relay, whose DropAll cuts the open connections.
    DroppingRelay relay(server.port);
    UseServer(relay.Port(), server.user, server.password);
    TheProgramSettings().SetWelcome(true);
    ConnectOrFail();
    const std::size_t welcomeBoxes = Messages().size();
    ASSERT_TRUE(session->FTP_CHDIR("/pub", true));

    // First drop: EnsureConnected reconnects without a prompt and returns to "/pub". The recent
    // folders show "/pub", the login count reaches 2 and the welcome box is not shown again.
    relay.DropAll();
    EXPECT_TRUE(session->EnsureConnected()) << Header() << " " << (Messages().empty() ? "" : Messages().back().text)
                                         << LogText();
    EXPECT_TRUE(Prompts().empty()) << "EnsureConnected reconnects without asking";
    EXPECT_EQ(session->Details().CurrentFolder, "/pub");
    EXPECT_EQ(form->Remote().History().Text(), "/pub") << "the recent folders hold where the session went back to";
    EXPECT_EQ(session->Details().LoginCount, 2);
    EXPECT_EQ(Messages().size(), welcomeBoxes) << "the welcome is shown on the first connection only";
    EXPECT_FALSE(LogLines("ST:").empty()) << "a reconnection keeps the log";

    // With reconnect confirmation on, CheckConnectionAlive asks under "Connection Lost", and
    // "Reconnect" logs in again.
    TheProgramSettings().SetConfirmReconnect(true);
    relay.DropAll();
    ui.QueuePrompt(TPromptForm::ResultYes);
    session->CheckConnectionAlive(false);
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].caption, "Connection Lost");
    EXPECT_EQ(Prompts()[0].choices, (std::vector<std::string>{"&Reconnect", "&Don't Reconnect"}));
    EXPECT_TRUE(session->Client().Connected());
    EXPECT_TRUE(session->LoggedIn());
    EXPECT_EQ(Header(), "Remote Site demo");

    // Answering "Don't Reconnect" makes CheckConnectionAlive return false and leaves the session
    // logged out, with the "not connected" header.
    relay.DropAll();
    ui.QueuePrompt(TPromptForm::ResultNo);
    EXPECT_FALSE(session->CheckConnectionAlive(false));
    EXPECT_FALSE(session->Client().Connected());
    EXPECT_FALSE(session->LoggedIn());
    EXPECT_EQ(Header(), "Remote Site - not connected");
}

}  // namespace
