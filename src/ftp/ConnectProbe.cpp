#include "ftp/ConnectProbe.h"

#include "ftp/TcpSocket.h"

#include <exception>

namespace {
constexpr int kProbeSliceMs = 200;
}

bool CanOpenTcpConnection(const std::string& host, int port, int timeoutMs) {
    try {
        TcpSocket socket;
        socket.Connect(host, port, timeoutMs, "", kProbeSliceMs, {});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
