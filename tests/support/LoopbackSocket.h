#pragma once

#include <netinet/in.h>

#include <vector>

// 127.0.0.1 with the given port (0: any).
sockaddr_in LoopbackAddress(int port);

// Whether ::1 can be listened on: machines and containers without IPv6 have no ::1.
bool HasIPv6Loopback();

// A port on 127.0.0.1 that accepts connections until closed; nothing ever accepts them,
// so with a backlog of 0 further connects hang.
class ListeningPort {
public:
    explicit ListeningPort(int backlog = 4);
    ~ListeningPort() { Close(); }
    ListeningPort(const ListeningPort&) = delete;
    ListeningPort& operator=(const ListeningPort&) = delete;

    int Port() const { return port_; }
    void Close();

private:
    int fd_ = -1;
    int port_ = 0;
};

// A port on 127.0.0.1 that never answers a connect: its listener's queue is full, so further
// connection requests are dropped like a firewall drops them.
class SilentPort {
public:
    SilentPort();
    ~SilentPort();
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    int Port() const { return listener_.Port(); }

private:
    ListeningPort listener_{0};
    std::vector<int> queued_;
};
