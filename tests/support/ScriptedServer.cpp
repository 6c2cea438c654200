/*
 * Socket pieces of a fake FTP server. ScriptedConnection owns one descriptor, moves but never
 * copies, and closes it on destruction. ScriptedSession wraps the accepted control connection: it
 * splits the client's bytes into CR LF lines and appends each to a list shared with the server
 * under its mutex, and it opens passive or active data connections. ScriptedServer listens, then
 * on its own thread accepts one client within 20 seconds and runs the script. An exception ends
 * the script and is stored as the failure. Finish and Failure join that thread before reading
 * results.
 */
#include "support/ScriptedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <utility>

namespace {

sockaddr_in Address(const std::string& host, int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, host.c_str(), &address.sin_addr);
    return address;
}

// The port is an out parameter, read back with getsockname because binding to port 0 lets the
// kernel choose it.
int ListenOnLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Address("127.0.0.1", 0);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0)
        throw std::runtime_error("cannot listen");
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// Throws when no client connects within timeoutMs, which ends the script with that error.
int AcceptWithin(int listener, int timeoutMs) {
    pollfd entry{listener, POLLIN, 0};
    if (::poll(&entry, 1, timeoutMs) <= 0)
        throw std::runtime_error("no connection came");
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("accept failed");
    return fd;
}

}  // namespace

ScriptedConnection::~ScriptedConnection() { Close(); }

// The source is left at -1, so only one object ever closes the descriptor.
ScriptedConnection::ScriptedConnection(ScriptedConnection&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

ScriptedConnection& ScriptedConnection::operator=(ScriptedConnection&& other) noexcept {
    if (this != &other) {
        // The descriptor held before is closed first, so assigning over an open connection does
        // not leak it.
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void ScriptedConnection::Send(const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL turns a closed peer into a failed send instead of a SIGPIPE that would end
        // the test process. A return of 0 or less throws.
        const ssize_t count = ::send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (count <= 0)
            throw std::runtime_error("send failed");
        sent += static_cast<std::size_t>(count);
    }
}

std::string ScriptedConnection::ReceiveSome(int timeoutMs) {
    char chunk[65536];
    pollfd entry{fd_, POLLIN, 0};
    // Time-out, error and an orderly close (recv returning 0) all come back empty, so callers
    // cannot tell them apart.
    if (::poll(&entry, 1, timeoutMs) <= 0)
        return {};
    const ssize_t count = ::recv(fd_, chunk, sizeof chunk, 0);
    return count > 0 ? std::string(chunk, static_cast<std::size_t>(count)) : std::string();
}

std::string ScriptedConnection::ReceiveAll(int timeoutMs) {
    std::string data;
    // Each wait gets a full timeoutMs, so a peer that trickles data can keep this running far
    // longer than timeoutMs.
    for (std::string chunk; !(chunk = ReceiveSome(timeoutMs)).empty();)
        data += chunk;
    return data;
}

void ScriptedConnection::Close() {
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
}

void ScriptedConnection::Reset() {
    if (fd_ < 0)
        return;
    // A zero linger time makes close discard unsent data and send a reset instead of a normal FIN.
    const linger abortive{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    Close();
}

ScriptedSession::ScriptedSession(int fd, std::vector<std::string>& received, std::mutex& mutex)
    : control_(fd), received_(received), mutex_(mutex) {}

std::string ScriptedSession::ReadLine(int timeoutMs) {
    for (;;) {
        // One chunk may hold several lines; the rest stays in pending_ for the next call.
        const std::size_t end = pending_.find("\r\n");
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 2);
            // Lines are recorded under the mutex that Finish also takes on the test's thread.
            std::lock_guard<std::mutex> lock(mutex_);
            received_.push_back(line);
            return line;
        }
        const std::string chunk = control_.ReceiveSome(timeoutMs);
        if (chunk.empty())
            throw std::runtime_error("client sent no line");
        pending_ += chunk;
    }
}

int ScriptedSession::ListenForData() {
    int port = 0;
    // Assigning closes any earlier data listener, so each call leaves one listener open.
    dataListener_ = ScriptedConnection(ListenOnLoopback(port));
    return port;
}

ScriptedConnection ScriptedSession::AcceptData(int timeoutMs) {
    return ScriptedConnection(AcceptWithin(dataListener_.Descriptor(), timeoutMs));
}

ScriptedConnection ScriptedSession::ConnectFrom(const std::string& localAddress, const std::string& portArgument) {
    int numbers[6] = {};
    if (std::sscanf(portArgument.c_str(), "%d,%d,%d,%d,%d,%d", &numbers[0], &numbers[1], &numbers[2], &numbers[3],
                    &numbers[4], &numbers[5]) != 6)
        throw std::runtime_error("bad PORT argument " + portArgument);
    const std::string host = std::to_string(numbers[0]) + "." + std::to_string(numbers[1]) + "." +
                             std::to_string(numbers[2]) + "." + std::to_string(numbers[3]);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ScriptedConnection connection(fd);
    sockaddr_in local = Address(localAddress, 0);
    sockaddr_in remote = Address(host, numbers[4] * 256 + numbers[5]);
    // Binding first makes the data connection come from localAddress, so a test can present a
    // source address different from the control connection's.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0)
        throw std::runtime_error("cannot connect to the client's data port");
    return connection;
}

std::string ScriptedSession::PassiveNumbers(const std::string& host, int port) {
    std::string numbers = host;
    for (char& c : numbers)
        if (c == '.')
            c = ',';
    return numbers + "," + std::to_string(port / 256) + "," + std::to_string(port % 256);
}

ScriptedServer::ScriptedServer(Script script) {
    listener_ = ListenOnLoopback(port_);
    thread_ = std::thread([this, script = std::move(script)] {
        try {
            const int fd = AcceptWithin(listener_, 20000);
            // The descriptor is published so that the destructor can shut it down while the script
            // still blocks on it.
            session_ = fd;
            // The session's control_ takes ownership of fd and closes it when the script returns
            // or throws.
            ScriptedSession session(fd, received_, mutex_);
            script(session);
        } catch (const std::exception& error) {
            std::lock_guard<std::mutex> lock(mutex_);
            failure_ = error.what();
        }
    });
}

ScriptedServer::~ScriptedServer() {
    // A script still waiting for the client to leave is released at once.
    if (session_ >= 0)
        ::shutdown(session_, SHUT_RDWR);
    if (thread_.joinable())
        thread_.join();
    ::close(listener_);
}

std::vector<std::string> ScriptedServer::Finish() {
    // The joinable check lets Finish be called more than once and lets Failure call it first.
    if (thread_.joinable())
        thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

std::string ScriptedServer::Failure() {
    Finish();
    std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
}
