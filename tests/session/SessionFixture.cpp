/*
 * TestServer starts a real FTP server of the chosen kind and records its login and folders.
 * SessionTest owns a fresh FtpSession for each test and copies its header and status signals into
 * strings. Helpers fill a ConnectionDetails, connect through the session or through the bare
 * client, and read back the log pane. ConnectOrFail opens whatever details holds, so a test calls
 * UseServer first. DebugLogFile points the process-wide debug log at a temporary file for as long
 * as it lives.
 */
#include "session/SessionFixture.h"

#include "app/DebugLog.h"
#include "session/FtpSession.h"
#include "support/PyftpdlibServer.h"
#include "support/TestEnvironment.h"
#include "support/VsftpdServer.h"

TestServer::TestServer(ServerKind kind, int rate) {
    if (kind == ServerKind::Pyftpdlib) {
        PyftpdlibServer::Options options;
        options.rate = rate;
        // The process member holds the server through shared_ptr<void>, which keeps the right
        // destructor for either kind.
        auto server = std::make_shared<PyftpdlibServer>(options);
        port = server->Port();
        user = server->Settings().user;
        password = server->Settings().password;
        localFolder = server->Root();
        remoteFolder = std::string("/");  // GCC 12 at -O3 warns falsely (-Wrestrict) about assigning "/"
        process = server;
    } else {
        VsftpdServer::Options options;
        options.rate = rate;
        auto server = std::make_shared<VsftpdServer>(options);
        port = server->Port();
        // This kind is used with an anonymous login; UseServer derives Anonymous from this user
        // name.
        user = "anonymous";
        password = "tester@example.org";
        localFolder = server->UploadFolder();
        remoteFolder = "/pub";
        process = server;
    }
}

TestServer::~TestServer() = default;

void SessionTest::SetUp() {
    ownSession_ = std::make_unique<FtpSession>();
    Observe(*ownSession_);
}

void SessionTest::Observe(FtpSession& observed) {
    session = &observed;
    // With the session as the context object, Qt drops these lambdas when the session is
    // destroyed, so none of them calls into the fixture after TearDown.
    QObject::connect(session, &FtpSession::remoteHeaderChanged, session,
                     [this](const QString& text) { header_ = text.toStdString(); });
    QObject::connect(session, &FtpSession::statusTextChanged, session,
                     [this](int panel, const QString& text) { status_[panel == 0 ? 0 : 1] = text.toStdString(); });
}

void SessionTest::TearDown() {
    // Only the session made in SetUp is destroyed here. A session watched through Observe is left
    // to its owner.
    if (session->Client().Connected())
        session->Client().Disconnect();
    ownSession_.reset();
    session = nullptr;
}

void SessionTest::UseServer(int port, const std::string& user, const std::string& password, bool passive) {
    // Starting from a default ConnectionDetails means nothing from an earlier call survives.
    details = ConnectionDetails();
    details.Name = "demo";
    details.Server = "127.0.0.1";
    details.Port = port;
    details.User = user;
    details.Password = password;
    details.Anonymous = user == "anonymous";
    details.Passive = passive;
    details.ConnectTimeout = 5;
    details.ReadTimeout = 10;
}

void SessionTest::ConnectOrFail() {
    session->Open(details);
    // These fatal assertions return only from this helper, and the calling test goes on unless it
    // checks for a fatal failure itself.
    ASSERT_TRUE(session->Client().Connected()) << "Connect failed; header: " << Header();
    ASSERT_TRUE(session->LoggedIn());
}

void SessionTest::ConnectClientOnly(int port, int readTimeoutMs, bool passive) {
    FtpClient::Options options;
    options.Host = "127.0.0.1";
    options.Port = port;
    options.ReadTimeout = readTimeoutMs;
    options.Passive = passive;
    // This skips the session's Open and login, so a scripted peer sees only what the test sends.
    session->Client().Connect(options, 5000);
}

void EditDetails(FtpSession& session, const std::function<void(ConnectionDetails&)>& edit) {
    // Copies the current definition, lets edit change the copy, and stores it back through
    // SetDefinition.
    ConnectionDetails edited = session.Details();
    edit(edited);
    session.SetDefinition(edited);
}

void SessionTest::EditDetails(const std::function<void(ConnectionDetails&)>& edit) { ::EditDetails(*session, edit); }

std::vector<std::string> SessionTest::LogLines(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const std::string& line : session->ServerLogLines())
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    return lines;
}

std::string SessionTest::LogText() const {
    std::string text;
    for (const std::string& line : session->ServerLogLines())
        text += line + "\n";
    return text;
}

// The log is opened in a new temporary folder on construction and closed on destruction; Text
// reads back whatever was written in between.
DebugLogFile::DebugLogFile() : path_(testenv::MakeTempDir("debuglog") + "/debug.log") { TheDebugLog().Open(path_); }

DebugLogFile::~DebugLogFile() { TheDebugLog().Close(); }

std::string DebugLogFile::Text() const { return testenv::ReadFile(path_); }
