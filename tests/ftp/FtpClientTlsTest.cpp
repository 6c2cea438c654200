// The client over TLS against real servers that require it, and the ways encryption can fail.
#include "ftp/FtpClient.h"
#include "ftp/FtpErrors.h"
#include "ftp/FtpTestHelpers.h"
#include "support/ChildProcess.h"
#include "support/PyftpdlibServer.h"
#include "support/ScriptedServer.h"
#include "support/TestCertificate.h"
#include "support/TestEnvironment.h"
#include "support/VsftpdServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>

using ftptest::PatternBytes;
using ftptest::WriteFile;
using testenv::ReadFile;

namespace {

const TestCertificate& LoopbackCertificate() {
    static const TestCertificate certificate("IP:127.0.0.1,DNS:localhost");
    return certificate;
}

// Both explicit kinds use Require; VsftpdImplicit uses Implicit (set at the end of SetUp).
enum class TlsServerKind { PyftpdlibExplicit, VsftpdExplicit, VsftpdImplicit };

struct TlsParam {
    TlsServerKind kind;
    bool passive;
};

// names is indexed by the enum value, so its order must match the enum declaration, e.g.
// VsftpdImplicit is index 2.
std::string TlsParamName(const testing::TestParamInfo<TlsParam>& info) {
    const char* names[] = {"PyftpdlibExplicit", "VsftpdExplicit", "VsftpdImplicit"};
    return std::string(names[static_cast<int>(info.param.kind)]) + (info.param.passive ? "Passive" : "Active");
}

class FtpClientTlsTest : public testing::TestWithParam<TlsParam> {
protected:
    void SetUp() override {
        connection.Host = "127.0.0.1";
        connection.ReadTimeout = 10000;
        connection.Passive = GetParam().passive;
        FtpClient::Handlers handlers;
        // Collects status texts line by line for the check that the TLS session was set up.
        handlers.LogIntercept.Status = [this](const std::string& text) { statusLog << text << "\n"; };
        // Records every certificate the client asks about and accepts it, so asked counts the
        // questions.
        handlers.OnCertificateCheck = [this](const TlsCertificateInfo& certificate) {
            asked.push_back(certificate);
            return true;
        };
        // The handlers are moved into the client, so SetUp keeps no copy of its own.
        client.SetHandlers(std::move(handlers));
        if (GetParam().kind == TlsServerKind::PyftpdlibExplicit) {
            PyftpdlibServer::Options options;
            options.tlsCertificate = LoopbackCertificate().combinedFile;
            pyftpdlib = std::make_unique<PyftpdlibServer>(options);
            connection.Port = pyftpdlib->Port();
            connection.Username = options.user;
            connection.Password = options.password;
            folder = pyftpdlib->Root();
            remoteFolder = "/";
        } else {
            VsftpdServer::Options options;
            options.tlsCertificate = LoopbackCertificate().combinedFile;
            options.implicitTls = GetParam().kind == TlsServerKind::VsftpdImplicit;
            vsftpd = std::make_unique<VsftpdServer>(options);
            connection.Port = vsftpd->Port();
            connection.Username = "anonymous";
            connection.Password = "tester@example.org";
            folder = vsftpd->UploadFolder();
            remoteFolder = "/pub";
        }
        // Require makes a failed negotiation end the connection instead of going on in plain text,
        // as the refusal test shows.
        connection.Encryption = GetParam().kind == TlsServerKind::VsftpdImplicit ? FtpEncryption::Implicit
                                                                                 : FtpEncryption::Require;
    }

    std::unique_ptr<PyftpdlibServer> pyftpdlib;
    std::unique_ptr<VsftpdServer> vsftpd;
    std::string folder;
    std::string remoteFolder;
    FtpClient client;
    FtpClient::Options connection;
    std::ostringstream statusLog;
    std::vector<TlsCertificateInfo> asked;
    std::string local = testenv::MakeTempDir("local");
};

// vsftpd refuses every data connection that does not resume the control session, so the repeated
// transfers below also show that each one resumes.
TEST_P(FtpClientTlsTest, LoginListAndTransfersAreByteExactOverTls) {
    // Connect with a 5000 timeout, then log in; the certificate question happens during these
    // calls.
    client.Connect(connection, 5000);
    client.Login();
    EXPECT_TRUE(client.Secure());
    // The status log must name a TLSv1.x protocol.
    EXPECT_NE(statusLog.str().find("TLS connection established: TLSv1."), std::string::npos) << statusLog.str();
    ASSERT_EQ(asked.size(), 1u);  // self-signed: the handler decides, once
    EXPECT_EQ(asked[0].host, "127.0.0.1");
    EXPECT_EQ(asked[0].port, connection.Port);
    // The certificate is not verified, so a problem text is always given here.
    EXPECT_NE(asked[0].problem, "");
    // 32 groups of two characters with one separator between neighbours: 32*3-1 = 95 characters.
    EXPECT_EQ(asked[0].fingerprint.size(), 32u * 3 - 1);
    EXPECT_NE(asked[0].subject.find("Parvane test server"), std::string::npos);
    client.ChangeDir(remoteFolder);

    const std::string download = PatternBytes(3 * 1024 * 1024 + 7, 3);
    WriteFile(folder + "/down.bin", download);
    // Two identical downloads, so more than one data connection is made over the same session.
    for (int round = 0; round < 2; ++round) {
        client.Get("down.bin", local + "/down.bin", true, false);
        EXPECT_EQ(ReadFile(local + "/down.bin"), download) << "round " << round;
    }

    const std::string upload = PatternBytes(2 * 1024 * 1024 + 3, 4);
    WriteFile(local + "/up.bin", upload);
    client.Put(local + "/up.bin", "up.bin", false);
    EXPECT_EQ(ReadFile(folder + "/up.bin"), upload);

    std::vector<std::string> lines;
    client.List(&lines, "", true);
    std::string listing;
    for (const std::string& line : lines)
        listing += line + "\n";
    EXPECT_NE(listing.find("down.bin"), std::string::npos) << listing;
    EXPECT_NE(listing.find("up.bin"), std::string::npos) << listing;
    EXPECT_EQ(asked.size(), 1u);  // data connections are not asked about
}

// Five runs: explicit TLS on both servers in both modes, implicit TLS on vsftpd in passive mode
// only.
INSTANTIATE_TEST_SUITE_P(Servers, FtpClientTlsTest,
                         testing::Values(TlsParam{TlsServerKind::PyftpdlibExplicit, true},
                                         TlsParam{TlsServerKind::PyftpdlibExplicit, false},
                                         TlsParam{TlsServerKind::VsftpdExplicit, true},
                                         TlsParam{TlsServerKind::VsftpdExplicit, false},
                                         TlsParam{TlsServerKind::VsftpdImplicit, true}),
                         TlsParamName);

// Connects, logs in, lists and disconnects while recording each sent line. Resetting the handlers
// at the end keeps the captured reference to the local vector from outliving this function.
std::vector<std::string> SentLines(FtpClient& client, const FtpClient::Options& options) {
    std::vector<std::string> sent;
    FtpClient::Handlers handlers;
    handlers.LogIntercept.Sent = [&sent](const std::string& line) { sent.push_back(line); };
    client.SetHandlers(std::move(handlers));
    client.Connect(options, 5000);
    client.Login();
    client.List(nullptr, "", true);
    client.Disconnect();
    client.SetHandlers({});
    return sent;
}

// A server without TLS: "if available" speaks plain FTP exactly as plain mode does, after the one
// refused AUTH; "require" ends the connection.
TEST(FtpClientTlsRefusal, RefusedAuthFallsBackOnlyWhenEncryptionIsOptional) {
    // A plain server with no TLS certificate, so AUTH TLS is refused.
    PyftpdlibServer server;
    FtpClient client;
    FtpClient::Options options;
    options.Host = "127.0.0.1";
    options.Port = server.Port();
    options.Username = server.Settings().user;
    options.Password = server.Settings().password;
    options.Passive = true;

    options.Encryption = FtpEncryption::Plain;
    const std::vector<std::string> plain = SentLines(client, options);
    options.Encryption = FtpEncryption::IfAvailable;
    // IfAvailable must send AUTH TLS first; with that line removed, the session must match the
    // plain one line for line.
    std::vector<std::string> optional = SentLines(client, options);
    ASSERT_FALSE(optional.empty());
    EXPECT_EQ(optional.front(), "AUTH TLS\r\n");
    optional.erase(optional.begin());
    EXPECT_EQ(optional, plain);

    options.Encryption = FtpEncryption::Require;
    // Against the same server, Require must fail in Connect with a Protocol TlsError naming the
    // refused command, and leave the client disconnected.
    try {
        client.Connect(options, 5000);
        FAIL() << "a server without TLS was accepted";
    } catch (const TlsError& error) {
        EXPECT_EQ(error.ErrorKind, TlsError::Kind::Protocol);
        EXPECT_NE(std::string(error.what()).find("refused encryption (AUTH TLS)"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(client.Connected());
}

TEST(FtpClientTlsRefusal, ProxiesCarryOnlyPlainFtp) {
    FtpClient client;
    FtpClient::Options options;
    options.Host = "127.0.0.1";
    options.ProxySettings.ProxyType = fpcmSite;
    options.ProxySettings.Host = "127.0.0.1";
    options.ProxySettings.Port = 1;
    // Either encryption mode must be rejected with TlsError when a proxy is set.
    for (const FtpEncryption mode : {FtpEncryption::Require, FtpEncryption::Implicit}) {
        options.Encryption = mode;
        EXPECT_THROW(client.Connect(options, 1000), TlsError);
    }
}

// How the handler answers and what certificate the server shows decide whether the connection stays.
TEST(FtpClientTlsCertificate, UnverifiedCertificatesNeedTheHandlersConsent) {
    struct Case {
        const char* name;
        const char* subjectAltName;
        // The case's expected outcome, and the text that must appear in the problem the handler
        // saw.
        std::optional<bool> answer;  // nothing: no handler installed
        bool connects;
        const char* problem;
    };
    const Case cases[] = {
        {"trusted by the handler", "IP:127.0.0.1", true, true, "self-signed"},
        {"refused by the handler", "IP:127.0.0.1", false, false, "self-signed"},
        {"no handler", "IP:127.0.0.1", std::nullopt, false, ""},
        {"another host's certificate", "DNS:other.example", false, false, "another host name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh certificate and server for each case, so one case's trust choice cannot carry
        // over.
        const TestCertificate certificate(c.subjectAltName);
        PyftpdlibServer::Options options;
        options.tlsCertificate = certificate.combinedFile;
        PyftpdlibServer server(options);
        FtpClient client;
        FtpClient::Options connection;
        connection.Host = "127.0.0.1";
        connection.Port = server.Port();
        connection.Encryption = FtpEncryption::Require;
        std::string problem;
        FtpClient::Handlers handlers;
        // With no answer set, no certificate handler is installed and problem stays empty.
        if (c.answer)
            handlers.OnCertificateCheck = [&problem, &c](const TlsCertificateInfo& info) {
                problem = info.problem;
                return *c.answer;
            };
        client.SetHandlers(std::move(handlers));
        if (c.connects) {
            client.Connect(connection, 5000);
            EXPECT_TRUE(client.Secure());
        } else {
            try {
                client.Connect(connection, 5000);
                ADD_FAILURE() << "connected";
            } catch (const TlsError& error) {
                EXPECT_EQ(error.ErrorKind, TlsError::Kind::Certificate);
            }
            EXPECT_FALSE(client.Connected());
        }
        // find of an empty string returns 0, so the "no handler" case passes with problem still
        // empty.
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

// Servers that break the handshake get a TLS error, never a plain-text session.
TEST(FtpClientTlsFailure, BrokenHandshakesEndTheConnection) {
    {
        SCOPED_TRACE("closes after accepting AUTH TLS");
        // The server accepts AUTH TLS with 234 and then closes the control connection; even in
        // IfAvailable mode this must be a Handshake error, not a fallback.
        ScriptedServer server([](ScriptedSession& session) {
            session.Reply("220 ready");
            session.Answer("234 go ahead");
            session.Control().Close();
        });
        FtpClient client;
        FtpClient::Options options;
        options.Host = "127.0.0.1";
        options.Port = server.Port();
        options.Encryption = FtpEncryption::IfAvailable;
        try {
            client.Connect(options, 5000);
            ADD_FAILURE() << "connected";
        } catch (const TlsError& error) {
            EXPECT_EQ(error.ErrorKind, TlsError::Kind::Handshake);
        }
        EXPECT_FALSE(client.Connected());
        // Lets the scripted session end before the server object goes out of scope.
        server.Finish();
    }
    {
        SCOPED_TRACE("implicit TLS against a plain server");
        PyftpdlibServer server;
        FtpClient client;
        FtpClient::Options options;
        options.Host = "127.0.0.1";
        options.Port = server.Port();
        options.Encryption = FtpEncryption::Implicit;
        // Implicit TLS against a server that speaks plain FTP right away must fail with any
        // TlsError.
        EXPECT_THROW(client.Connect(options, 5000), TlsError);
    }
    {
        SCOPED_TRACE("only TLS 1.1 offered");
        const int port = FreeLoopbackPort();
        const TestCertificate& certificate = LoopbackCertificate();
        // An openssl s_server child limited to TLS 1.1 at security level 0, logging to a temporary
        // file.
        ChildProcess server({"/usr/bin/openssl", "s_server", "-accept", "127.0.0.1:" + std::to_string(port), "-cert",
                             certificate.certificateFile, "-key", certificate.keyFile, "-tls1_1", "-cipher",
                             "DEFAULT@SECLEVEL=0"},
                            testenv::MakeTempDir("s_server") + "/log");
        std::string line;
        // Reads at most five lines, each with a 5000 read timeout, until the server prints
        // "ACCEPT".
        for (int i = 0; i < 5 && line != "ACCEPT"; ++i)
            line = server.ReadLine(5000);
        ASSERT_EQ(line, "ACCEPT");
        FtpClient client;
        FtpClient::Options options;
        options.Host = "127.0.0.1";
        options.Port = port;
        options.Encryption = FtpEncryption::Implicit;
        FtpClient::Handlers handlers;
        // Accepting every certificate means a failure can only come from version negotiation,
        // hence the Handshake kind.
        handlers.OnCertificateCheck = [](const TlsCertificateInfo&) { return true; };
        client.SetHandlers(std::move(handlers));
        try {
            client.Connect(options, 5000);
            ADD_FAILURE() << "connected";
        } catch (const TlsError& error) {
            EXPECT_EQ(error.ErrorKind, TlsError::Kind::Handshake) << error.what();
        }
    }
}

}  // namespace
