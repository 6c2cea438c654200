#pragma once

#include <atomic>
#include <thread>
#include <vector>

// A TCP relay on 127.0.0.1 in front of a real server's control port, which can cut
// every connection it carries, as a server or a network does when a session is lost.
// New connections are relayed again after a drop.
class DroppingRelay {
public:
    explicit DroppingRelay(int upstreamPort);
    ~DroppingRelay();
    DroppingRelay(const DroppingRelay&) = delete;
    DroppingRelay& operator=(const DroppingRelay&) = delete;

    int Port() const { return port_; }
    // Closes both sides of every relayed connection.
    void DropAll();

private:
    void Run();

    int upstreamPort_;
    int port_ = 0;
    int listener_ = -1;
    int wakeUp_[2] = {-1, -1};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> dropRequested_{false};
    std::thread thread_;
};
