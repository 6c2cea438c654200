// Connecting, logging in, losing the connection and getting it back.
#include "config/Config.h"
#include "config/ConnectionDetails.h"
#include "ftp/ConnectProbe.h"
#include "session/ConnectTexts.h"
#include "session/SessionFixture.h"
#include "support/ChildProcess.h"
#include "support/LoopbackSocket.h"
#include "support/ScriptedServer.h"
#include "support/SettingsGuard.h"
#include "ui/TFormLoginDetails.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

namespace {

UiScript::DialogHandler AnswerLogin(std::string* shownUser, std::string* shownPassword, const std::string& user,
                                    const std::string& password, bool accept = true) {
    return [=](QDialog& dialog) {
        auto& login = dynamic_cast<TFormLoginDetails&>(dialog);
        *shownUser = login.User();
        *shownPassword = login.Password();
        login.editUser->setText(QString::fromStdString(user));
        login.editPassword->setText(QString::fromStdString(password));
        return accept ? QDialog::Accepted : QDialog::Rejected;
    };
}

class ConnectOnPyftpdlib : public SessionTest {
protected:
    TestServer server{ServerKind::Pyftpdlib};
    SettingsGuard settings;
};

TEST_F(ConnectOnPyftpdlib, StoredPasswordLogsInWithoutAskingAndShowsTheConversation) {
    UseServer(server);
    details.Name = "A_NAME_B";
    ConnectOrFail();
    EXPECT_EQ(Header(), "Remote Site A_NAME_B");
    EXPECT_TRUE(ui.EventsOf(UiScript::Kind::Dialog).empty());
    EXPECT_EQ(session->Details().LoginCount, 1);
    EXPECT_EQ(session->Details().CurrentFolder, "/");
    EXPECT_TRUE(session->IsConnected());
    EXPECT_TRUE(session->AliveCheckActive());
    EXPECT_FALSE(LogLines("RX: 220 pyftpdlib test server ready.").empty());
    EXPECT_EQ(LogLines("TX: USER").front(), "TX: USER (* content filtered *)");
    EXPECT_EQ(LogLines("TX: PASS").front(), "TX: PASS (* content filtered *)");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ConnectOnPyftpdlib, EmptyPasswordIsAskedForWithTheStoredUser) {
    UseServer(server.port, server.user, "");
    std::string shownUser, shownPassword;
    ui.QueueDialog(AnswerLogin(&shownUser, &shownPassword, server.user, server.password));
    ConnectOrFail();
    const auto dialogs = ui.EventsOf(UiScript::Kind::Dialog);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].caption, "Login Details");
    EXPECT_EQ(shownUser, server.user);
    EXPECT_EQ(shownPassword, "");
}

TEST_F(ConnectOnPyftpdlib, CancelledPromptEndsQuietlyAndRefusedLoginWarns) {
    UseServer(server.port, server.user, "");
    std::string shownUser, shownPassword;
    ui.QueueDialog(AnswerLogin(&shownUser, &shownPassword, "", "", false));
    session->Open(details);
    EXPECT_FALSE(session->Client().Connected());
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Header(), "Remote Site - not connected");

    UseServer(server.port, server.user, "wrong");
    session->Open(details);
    EXPECT_FALSE(session->Client().Connected());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].caption, "Login Failure");
    EXPECT_EQ(Messages()[0].icon, MessageIcon::Warning);
    EXPECT_EQ(Status(1), "Disconnected");
}

TEST_F(ConnectOnPyftpdlib, ProxyOnlyWithTheSettingAndDirectWhenItsPromptIsCancelled) {
    UseServer(server);
    details.Proxy = true;
    ConnectOrFail();
    EXPECT_EQ(session->Client().CurrentOptions().ProxySettings.ProxyType, fpcmNone) << "UseProxy is off";
    session->ShowConnectionState(false);

    ProgramSettings& program = TheProgramSettings();
    program.SetUseProxy(true);
    program.SetProxyPrompt(true);
    program.proxyMethod = 0;
    program.proxyServer = "127.0.0.1";
    program.proxyPort = std::to_string(FreeLoopbackPort());
    UseServer(server);
    details.Proxy = true;
    std::string shownUser, shownPassword;
    ui.QueueDialog(AnswerLogin(&shownUser, &shownPassword, "", "", false));
    ConnectOrFail();
    EXPECT_EQ(ui.EventsOf(UiScript::Kind::Dialog).back().caption, "Proxy Server Login Details");
    EXPECT_EQ(session->Client().CurrentOptions().ProxySettings.ProxyType, fpcmNone);
}

TEST_F(ConnectOnPyftpdlib, AliveChecksRightAfterTrafficSendNothing) {
    UseServer(server);
    ConnectOrFail();
    const std::size_t sent = LogLines("TX:").size();
    session->NoteActivity();
    EXPECT_TRUE(session->CheckConnectionAlive(false));
    EXPECT_TRUE(session->CheckConnectionAlive(false));
    EXPECT_EQ(LogLines("TX:").size(), sent);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(session->CheckConnectionAlive(false));
    EXPECT_EQ(LogLines("TX:").back(), "TX: PWD");
}

TEST_F(ConnectOnPyftpdlib, DisconnectCommand) {
    UseServer(server);
    ConnectOrFail();
    session->Busy().Begin(false);
    session->OnDisconnect();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, "Please wait until current operation is complete.");
    EXPECT_TRUE(session->Client().Connected());
    session->Busy().End();

    session->OnDisconnect();
    EXPECT_FALSE(session->Client().Connected());
    EXPECT_EQ(Header(), "Remote Site - not connected");
    EXPECT_EQ(Status(1), "Disconnected");
    EXPECT_FALSE(session->AliveCheckActive());
    EXPECT_FALSE(session->IsConnected());
}

TEST_F(SessionTest, AnonymousLoginIsNotPromptedEvenWithoutAPassword) {
    const TestServer server(ServerKind::Vsftpd);
    UseServer(server.port, "anonymous", "");
    ConnectOrFail();
    EXPECT_TRUE(ui.EventsOf(UiScript::Kind::Dialog).empty());
}

// Connect failures and the message each one gives: what went wrong, then the server and the system's error.
// Only hosts outside the own machine and network are worth asking about the Internet.
TEST_F(SessionTest, ConnectErrorsBecomeOneMessage) {
    SettingsGuard settings;
    ListeningPort probe;
    const HostAndPort reachable{"127.0.0.1", probe.Port()};
    const HostAndPort unreachable{"127.0.0.1", FreeLoopbackPort()};
    struct Case {
        const char* name;
        std::function<void(ScriptedSession&)> script;  // none: nobody listens
        HostAndPort probe;
        std::string message;
        std::string error;  // the start of the system's error
        std::string host = "127.0.0.1";
    };
    const Case cases[] = {
        {"refused, Internet up", nullptr, reachable, kServerUnavailableMessage,
         "Socket Error # 10061 Connection refused."},
        {"refused on loopback, no Internet", nullptr, unreachable, kServerUnavailableMessage,
         "Socket Error # 10061 Connection refused."},
        {"reset", [](ScriptedSession& session) { session.Control().Reset(); }, unreachable,
         kConnectionAbortedMessage, "Socket Error # 10054"},
        {"silent", [](ScriptedSession& session) { session.ReadLine(4000); }, unreachable, kReadTimeoutMessage,
         "Read Timeout"},
        // Not a valid host name, so the resolver fails without asking any name server.
        {"unknown host, Internet up", nullptr, reachable, kServerUnavailableMessage, "Socket Error # 110",
         "no such host!"},
        {"unknown host, no Internet", nullptr, unreachable, kNoInternetMessage, "Socket Error # 110", "no such host!"},
    };
    for (const Case& c : cases) {
        UiScript script;
        TheProgramSettings().internetProbeHost1 = c.probe;
        TheProgramSettings().internetProbeHost2 = unreachable;
        std::unique_ptr<ScriptedServer> server;
        if (c.script)
            server = std::make_unique<ScriptedServer>(c.script);
        const int port = server ? server->Port() : FreeLoopbackPort();
        UseServer(port, "tester", "secret");
        details.Server = c.host;
        details.ReadTimeout = 1;
        session->Open(details);
        EXPECT_FALSE(session->Client().Connected()) << c.name;
        const auto messages = script.EventsOf(UiScript::Kind::Message);
        ASSERT_EQ(messages.size(), 1u) << c.name;
        EXPECT_EQ(messages[0].caption, "Connection Error") << c.name;
        const std::string expected =
            c.message + "\n\nServer: " + c.host + ", port " + std::to_string(port) + "\nError: " + c.error;
        EXPECT_EQ(messages[0].text.substr(0, expected.size()), expected) << c.name << "\n" << messages[0].text;
        EXPECT_EQ(Header(), "Remote Site - not connected");
        if (server)
            server->Finish();
    }
}

TEST(LocalNetworkHost, OnlyLoopbackLinkLocalAndPrivateAddresses) {
    for (const char* local : {"127.0.0.1", "127.8.9.10", "10.1.2.3", "172.16.0.1", "172.31.255.254", "192.168.1.1",
                              "169.254.7.7", "::1", "fe80::1", "fd12:3456::1", "::ffff:192.168.0.1"})
        EXPECT_TRUE(IsLocalNetworkHost(local)) << local;
    for (const char* remote : {"172.32.0.1", "11.0.0.1", "192.169.0.1", "2001:db8::1", "::ffff:8.8.8.8", "no such host!", ""})
        EXPECT_FALSE(IsLocalNetworkHost(remote)) << remote;
}

}  // namespace
