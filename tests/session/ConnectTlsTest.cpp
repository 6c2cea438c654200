// Connecting over TLS: the certificate question, what is remembered of its answers, and the messages
// of encryption failures.
#include "app/AppFolders.h"
#include "config/Config.h"
#include "config/TrustedCertificates.h"
#include "session/ConnectTexts.h"
#include "session/SessionFixture.h"
#include "support/PyftpdlibServer.h"
#include "support/SettingsGuard.h"
#include "support/TestCertificate.h"
#include "support/TestEnvironment.h"
#include "ui/TformCertificate.h"

#include <QLabel>
#include <QPushButton>

#include <sys/stat.h>

#include <cstdio>
#include <memory>

namespace {

std::string TrustFile() { return SettingsFolder() + "trusted.ini"; }

class ConnectTls : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        std::remove(TrustFile().c_str());
        options.tlsCertificate = certificate.combinedFile;
        server = std::make_unique<PyftpdlibServer>(options);
        UseServer(server->Port(), options.user, options.password);
        details.Encryption = 2;
    }
    // A new session against the same server, as after a restart; the trust file stays.
    void NewRun() {
        SessionTest::TearDown();
        SessionTest::SetUp();
        UseServer(server->Port(), options.user, options.password);
        details.Encryption = 2;
    }
    void TearDown() override {
        SessionTest::TearDown();
        std::remove(TrustFile().c_str());
    }

    // Answers the certificate question and keeps what it showed.
    UiScript::DialogHandler Answer(int result) {
        return [this, result](QDialog& dialog) {
            auto& form = dynamic_cast<TformCertificate&>(dialog);
            heading = form.findChild<QLabel*>("lblHeading")->text().toStdString();
            shownLabels.clear();
            for (const QLabel* label : form.findChildren<QLabel*>())
                shownLabels += label->text().toStdString() + "\n";
            return result;
        };
    }
    std::size_t QuestionsAsked() const { return ui.EventsOf(UiScript::Kind::Dialog).size(); }

    SettingsGuard settings;
    TestCertificate certificate{"IP:127.0.0.1"};
    PyftpdlibServer::Options options;
    std::unique_ptr<PyftpdlibServer> server;
    std::string heading;
    std::string shownLabels;
};

TEST_F(ConnectTls, CancelRefusesTheCertificateWithItsOwnMessage) {
    ui.QueueDialog(Answer(QDialog::Rejected));
    session->Open(details);
    EXPECT_FALSE(session->Client().Connected());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].caption, "Connection Error");
    EXPECT_EQ(Messages()[0].text.rfind(TlsFailureMessage(TlsError::Kind::Certificate), 0), 0u) << Messages()[0].text;
    EXPECT_EQ(Messages()[0].text.find("Internet"), std::string::npos);
    EXPECT_NE(heading.find("could not be verified"), std::string::npos) << heading;
    for (const char* shown : {"self-signed", "Parvane test server", "SHA-256 fingerprint:", "Valid until:"})
        EXPECT_NE(shownLabels.find(shown), std::string::npos) << shown << "\n" << shownLabels;
    EXPECT_FALSE(TrustedFingerprint("127.0.0.1", server->Port()));
}

TEST_F(ConnectTls, TrustOnceLastsForTheSessionIncludingSilentReconnects) {
    ui.QueueDialog(Answer(TformCertificate::TrustOnceResult));
    ConnectOrFail();
    EXPECT_TRUE(session->Client().Secure());
    EXPECT_FALSE(LogLines("ST: TLS connection established: TLSv1.").empty()) << LogText();
    session->Client().Disconnect();
    EXPECT_TRUE(session->EnsureConnected());
    EXPECT_EQ(QuestionsAsked(), 1u);
    EXPECT_FALSE(TrustedFingerprint("127.0.0.1", server->Port()));

    // The next run asks again.
    NewRun();
    ui.QueueDialog(Answer(QDialog::Rejected));
    session->Open(details);
    EXPECT_EQ(QuestionsAsked(), 2u);
}

TEST_F(ConnectTls, AlwaysTrustIsStoredPrivatelyAndAChangedCertificateAsksAgain) {
    ui.QueueDialog(Answer(TformCertificate::AlwaysTrustResult));
    ConnectOrFail();
    const std::optional<std::string> stored = TrustedFingerprint("127.0.0.1", server->Port());
    ASSERT_TRUE(stored);
    struct stat info{};
    ASSERT_EQ(::stat(TrustFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A new run trusts it without asking.
    NewRun();
    ConnectOrFail();
    EXPECT_EQ(QuestionsAsked(), 1u);

    // Another certificate on the same host and port is a change, and says so.
    ASSERT_TRUE(StoreTrustedFingerprint("127.0.0.1", server->Port(), "00:11"));
    NewRun();
    ui.QueueDialog(Answer(QDialog::Rejected));
    session->Open(details);
    EXPECT_EQ(QuestionsAsked(), 2u);
    EXPECT_NE(heading.find("has changed"), std::string::npos) << heading;
    EXPECT_FALSE(session->Client().Connected());
    EXPECT_EQ(TrustedFingerprint("127.0.0.1", server->Port()), "00:11");
}

TEST_F(ConnectTls, DebugLogHoldsTheConversationButNoKeyMaterial) {
    DebugLogFile log;
    ui.QueueDialog(Answer(TformCertificate::TrustOnceResult));
    ConnectOrFail();
    const std::string text = log.Text();
    EXPECT_NE(text.find("AUTH TLS"), std::string::npos);
    for (const char* secret : {"PRIVATE KEY", "CLIENT_RANDOM", "master", "secret"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
}

}  // namespace

// Encryption that cannot be had gets its own message, never the Internet check's.
TEST_F(SessionTest, EncryptionFailuresNameTheirCause) {
    SettingsGuard settings;
    PyftpdlibServer plain;
    struct Case {
        const char* name;
        int encryption;
        int port;
        bool proxy;
        TlsError::Kind kind;
        std::string detail;
    };
    const Case cases[] = {
        {"required, server refuses AUTH", 2, plain.Port(), false, TlsError::Kind::Protocol, "refused encryption"},
        {"implicit against a plain server", 3, plain.Port(), false, TlsError::Kind::Handshake, "TLS"},
        {"required through a proxy", 2, plain.Port(), true, TlsError::Kind::Protocol, "proxy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiScript script;
        UseServer(c.port, plain.Settings().user, plain.Settings().password);
        details.Encryption = c.encryption;
        details.Proxy = c.proxy;
        TheProgramSettings().SetUseProxy(c.proxy);
        TheProgramSettings().proxyMethod = 1;
        TheProgramSettings().proxyServer = "127.0.0.1";
        TheProgramSettings().proxyPort = std::to_string(c.port);
        session->Open(details);
        EXPECT_FALSE(session->Client().Connected());
        const auto messages = script.EventsOf(UiScript::Kind::Message);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text.rfind(TlsFailureMessage(c.kind), 0), 0u) << messages[0].text;
        EXPECT_NE(messages[0].text.find(c.detail), std::string::npos) << messages[0].text;
    }
}

// Implicit TLS on the plain port goes to 990 instead.
TEST_F(SessionTest, ImplicitTlsOnPort21UsesPort990) {
    SettingsGuard settings;
    UiScript script;
    UseServer(21, "tester", "secret");
    details.Encryption = 3;
    session->Open(details);
    EXPECT_EQ(session->Client().CurrentOptions().Port, 990);
    const auto messages = script.EventsOf(UiScript::Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("port 990"), std::string::npos) << messages[0].text;
}
