/*
 * Starts helper programs with posix_spawn. Standard output goes to a pipe that ReadLine reads
 * through a line buffer, standard error goes to a log file, and standard input comes from
 * /dev/null. Stop ends the program with SIGTERM, then SIGKILL. Stop, Running and WaitForExit set
 * pid_ to -1 once the child is reaped, so later calls do nothing. Two free functions find a free
 * loopback port and wait for a server's greeting on it.
 */
#include "support/ChildProcess.h"

#include "support/LoopbackSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Clamps at zero because poll with a negative timeout would wait without limit.
int RemainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& errorLog) {
    int pipeFds[2];
    // Both pipe ends are close-on-exec. The dup2 action gives the child a copy of the write end as
    // standard output without that flag, so the child's only writer is its standard output.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    // Standard error is appended to errorLog, which is created with mode 0644 if absent, so
    // several children can share one log.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorLog.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // posix_spawn uses args[0] as a path without searching PATH, and the child inherits this
    // process's environment.
    const int rc = ::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    output_ = pipeFds[0];
    if (rc != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + argv[0]);
    }
}

ChildProcess::~ChildProcess() {
    Stop();
    if (output_ >= 0)
        ::close(output_);
}

void ChildProcess::Stop(int graceMs) {
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    // Checks for exit every 20 ms up to graceMs; the default 2000 gives 100 checks. After that it
    // sends SIGKILL and waits without a limit, so the child is always reaped before Stop returns.
    for (int i = 0; i < graceMs / 20; ++i) {
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

int ChildProcess::WaitForExit() {
    if (pid_ <= 0)
        return -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // A child ended by a signal also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ChildProcess::Running() {
    if (pid_ <= 0)
        return false;
    // A WNOHANG wait that returns the pid has reaped the child, so pid_ is cleared here. Later
    // calls then report the child as not running without waiting again.
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

std::string ChildProcess::ReadLine(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Lines already buffered are returned before any read, so one read that brings several
        // lines serves several calls.
        const std::size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        pollfd entry{output_, POLLIN, 0};
        // One deadline covers every read, so timeoutMs bounds the whole call. A timeout, poll
        // error or end of file gives an empty string, and a partial line stays in pending_ for the
        // next call.
        if (::poll(&entry, 1, RemainingMs(deadline)) <= 0)
            return {};
        char chunk[512];
        const ssize_t count = ::read(output_, chunk, sizeof chunk);
        if (count <= 0)
            return {};
        pending_.append(chunk, static_cast<std::size_t>(count));
    }
}

int FreeLoopbackPort() {
    // Binding to port 0 makes the kernel pick a port, which getsockname reads back before the
    // socket is closed.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = LoopbackAddress(0);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

bool WaitForGreeting(int port, const std::string& prefix, int timeoutMs, const std::string& host) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    sockaddr_storage address{};
    socklen_t length = 0;
    // A colon in host selects IPv6. Otherwise the address starts as the loopback address, and
    // inet_pton writes host's address over it.
    if (host.find(':') != std::string::npos) {
        auto& address6 = reinterpret_cast<sockaddr_in6&>(address);
        address6.sin6_family = AF_INET6;
        address6.sin6_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET6, host.c_str(), &address6.sin6_addr);
        length = sizeof address6;
    } else {
        auto& address4 = reinterpret_cast<sockaddr_in&>(address);
        address4 = LoopbackAddress(port);
        ::inet_pton(AF_INET, host.c_str(), &address4.sin_addr);
        length = sizeof address4;
    }
    // Each attempt uses a new connection and reads until a line feed, the peer closing, or the
    // deadline. A refused connection or a text without the prefix is retried after 20 ms.
    while (RemainingMs(deadline) > 0) {
        const int fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0) {
            std::string text;
            char chunk[256];
            pollfd entry{fd, POLLIN, 0};
            while (text.find('\n') == std::string::npos && ::poll(&entry, 1, RemainingMs(deadline)) > 0) {
                const ssize_t count = ::read(fd, chunk, sizeof chunk);
                if (count <= 0)
                    break;
                text.append(chunk, static_cast<std::size_t>(count));
            }
            ::close(fd);
            if (text.rfind(prefix, 0) == 0)
                return true;
        } else {
            ::close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}
