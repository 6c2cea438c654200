#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A TCP relay on 127.0.0.1 in front of a real server's control port, which can cut
// every connection it carries, as a server or a network does when a session is lost.
// New connections are relayed again after a drop. It can also hold back the server's replies
// for a while after a given command, as a slow server does, while the client's lines go on through.
class DroppingRelay {
public:
    explicit DroppingRelay(int upstreamPort);
    ~DroppingRelay();
    DroppingRelay(const DroppingRelay&) = delete;
    DroppingRelay& operator=(const DroppingRelay&) = delete;

    int Port() const { return port_; }
    // Closes both sides of every relayed connection.
    void DropAll();
    // After the first client line that starts with commandPrefix, the server's data waits holdMs.
    void HoldRepliesAfter(const std::string& commandPrefix, int holdMs);

private:
    void Run();

    int upstreamPort_;
    int port_ = 0;
    int listener_ = -1;
    int wakeUp_[2] = {-1, -1};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> dropRequested_{false};
    std::mutex holdMutex_;
    std::string holdPrefix_;
    int holdMs_ = 0;
    std::thread thread_;
};
