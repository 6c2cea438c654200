/*
 * Gives the FTP session tests their shared setup. TestServer starts one of two local server kinds
 * and records its port, login, the local folder it serves and the remote folder that matches it.
 * SessionTest makes a fresh form for each test and points the form's connection details at
 * 127.0.0.1. A test then either connects through the form or drives the bare client, and TearDown
 * disconnects before it destroys the form.
 */
#include "ftp/SessionFixture.h"

#include "support/PyftpdlibServer.h"
#include "support/VsftpdServer.h"

#include <QLabel>
#include <QPlainTextEdit>

TestServer::TestServer(ServerKind kind) {
    if (kind == ServerKind::Pyftpdlib) {
        auto server = std::make_shared<PyftpdlibServer>();
        port = server->Port();
        user = server->Settings().user;
        password = server->Settings().password;
        localFolder = server->Root();
        // Pyftpdlib serves its root as remote "/", so localFolder and remoteFolder name the same
        // place.
        remoteFolder = "/";
        // Holding the server here keeps it alive for as long as this TestServer lives.
        process = server;
    } else {
        auto server = std::make_shared<VsftpdServer>();
        port = server->Port();
        // The vsftpd kind logs in anonymously, and its upload folder is paired with remote /pub.
        user = "anonymous";
        password = "tester@example.org";
        localFolder = server->UploadFolder();
        remoteFolder = "/pub";
        process = server;
    }
}

TestServer::~TestServer() = default;

void SessionTest::SetUp() { form = std::make_unique<TFormFTP>(); }

void SessionTest::TearDown() {
    if (form->oFtp.Connected())
        form->oFtp.Disconnect();
    form.reset();
}

void SessionTest::UseServer(int port, const std::string& user, const std::string& password, bool passive) {
    ConnectionDetails& details = form->connectionDetails;
    // Resetting to defaults first keeps fields from an earlier call from carrying over.
    details = ConnectionDetails();
    details.Name = "demo";
    details.Server = "127.0.0.1";
    details.Port = port;
    details.User = user;
    details.Password = password;
    // Anonymous is derived from the name, so only the exact lower-case "anonymous" sets it.
    details.Anonymous = user == "anonymous";
    details.Passive = passive;
    details.ConnectTimeout = 5;
    details.ReadTimeout = 10;
}

void SessionTest::ConnectOrFail() {
    form->Connect();
    // A failed connect adds the remote header label's text to the message.
    ASSERT_TRUE(form->oFtp.Connected()) << "Connect failed; header: " << Header();
    ASSERT_TRUE(form->LoggedIn());
}

// Sets only the client's host, port and read timeout and bypasses the form's connection details;
// readTimeoutMs goes to the client unchanged.
void SessionTest::ConnectClientOnly(int port, int readTimeoutMs) {
    form->oFtp.Host = "127.0.0.1";
    form->oFtp.Port = port;
    form->oFtp.ReadTimeout = readTimeoutMs;
    form->oFtp.Connect(5000);
}

std::vector<std::string> SessionTest::LogLines(const std::string& prefix) const {
    std::vector<std::string> lines;
    // rfind at position 0 only matches at the start, so this keeps lines that begin with prefix;
    // an empty prefix keeps every line.
    for (const std::string& line : form->ServerLogLines())
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    return lines;
}

std::string SessionTest::Header() const { return form->lblRemoteHeader->text().toStdString(); }
