#pragma once

#include "session/FtpSession.h"
#include "support/UiScript.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class ServerKind { Pyftpdlib, Vsftpd };

// A real server and what a definition needs to reach the folder the tests may write in.
struct TestServer {
    // rate: bytes per second on data connections, 0 for no limit.
    explicit TestServer(ServerKind kind, int rate = 0);
    ~TestServer();
    int port = 0;
    std::string user;
    std::string password;
    std::string localFolder;   // where the writable remote folder lies on disk
    std::string remoteFolder;  // server form
    std::shared_ptr<void> process;
};

// Changes the definition in use as the session's own commands may (tests set up what a stored one would hold).
void EditDetails(FtpSession& session, const std::function<void(ConnectionDetails&)>& edit);

// An FTP session, without a window, pointed at a server on 127.0.0.1, with every question scripted.
class SessionTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Fills details: a definition for a user with a password; passive unless told otherwise.
    void UseServer(const TestServer& server, bool passive = true) {
        UseServer(server.port, server.user, server.password, passive);
    }
    void UseServer(int port, const std::string& user, const std::string& password, bool passive = true);
    // Opens details and fails the test when the session is not up afterwards.
    void ConnectOrFail();
    // Connects the protocol client only, without the session's login: for scripted peers.
    void ConnectClientOnly(int port, int readTimeoutMs = 10000, bool passive = false);
    // Changes a field of the definition in use, where a test needs a state no command sets.
    void EditDetails(const std::function<void(ConnectionDetails&)>& edit);

    // Lines of the server log that start with prefix.
    std::vector<std::string> LogLines(const std::string& prefix) const;
    std::string LogText() const;
    std::string Header() const { return header_; }
    std::string Status(int panel) const { return status_[panel == 0 ? 0 : 1]; }
    std::vector<UiScript::Event> Messages() const { return ui.EventsOf(UiScript::Kind::Message); }
    std::vector<UiScript::Event> Prompts() const { return ui.EventsOf(UiScript::Kind::Prompt); }

    // Watches a session that another object (a window) owns.
    void Observe(FtpSession& observed);

    UiScript ui;
    FtpSession* session = nullptr;
    ConnectionDetails details;  // what ConnectOrFail opens

private:
    std::unique_ptr<FtpSession> ownSession_;
    std::string header_;
    std::string status_[2];
};

// The process-wide debug log, written to a private file while this lives.
class DebugLogFile {
public:
    DebugLogFile();
    ~DebugLogFile();
    std::string Text() const;

private:
    std::string path_;
};
