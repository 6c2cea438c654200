#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A plain blocking TCP connection for the fake server's side.
class ScriptedConnection {
public:
    ScriptedConnection() = default;
    explicit ScriptedConnection(int fd) : fd_(fd) {}
    ~ScriptedConnection();
    ScriptedConnection(ScriptedConnection&& other) noexcept;
    ScriptedConnection& operator=(ScriptedConnection&& other) noexcept;

    void Send(const std::string& data);
    // What arrives first within timeoutMs; empty on time-out or when the peer closed.
    std::string ReceiveSome(int timeoutMs);
    // Everything until the peer closes (or timeoutMs without data).
    std::string ReceiveAll(int timeoutMs = 5000);
    void Close();
    // Closes with a reset instead of an orderly shutdown.
    void Reset();
    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }

private:
    int fd_ = -1;
};

// Conversation of one accepted client, run on the server's thread.
class ScriptedSession {
public:
    ScriptedSession(int fd, std::vector<std::string>& received, std::mutex& mutex);

    void Send(const std::string& raw) { control_.Send(raw); }
    void Reply(const std::string& line) { Send(line + "\r\n"); }
    // The next command line from the client (without CR LF); throws when none comes in time.
    std::string ReadLine(int timeoutMs = 10000);
    // Reads one line and answers it.
    void Answer(const std::string& reply) {
        ReadLine();
        Reply(reply);
    }

    // Listens on 127.0.0.1 for a passive data connection and returns the port.
    int ListenForData();
    ScriptedConnection AcceptData(int timeoutMs = 10000);
    // Connects to the client's PORT address from the given local address.
    static ScriptedConnection ConnectFrom(const std::string& localAddress, const std::string& portArgument);
    static std::string PassiveNumbers(const std::string& host, int port);

    ScriptedConnection& Control() { return control_; }

private:
    ScriptedConnection control_;
    ScriptedConnection dataListener_;
    std::string pending_;
    std::vector<std::string>& received_;
    std::mutex& mutex_;
};

// A fake FTP server on 127.0.0.1 that accepts one client and runs a script against it,
// for conversations a real server will not hold on request.
class ScriptedServer {
public:
    using Script = std::function<void(ScriptedSession&)>;

    explicit ScriptedServer(Script script);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    int Port() const { return port_; }
    // Waits for the script to finish; returns the lines the client sent.
    std::vector<std::string> Finish();
    // The script's error, if it failed.
    std::string Failure();

private:
    int listener_ = -1;
    int port_ = 0;
    std::atomic<int> session_{-1};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> received_;
    std::string failure_;
};
