#pragma once

#include <netinet/in.h>

// 127.0.0.1 with the given port (0: any).
sockaddr_in LoopbackAddress(int port);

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
