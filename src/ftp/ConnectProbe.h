#pragma once

#include "ftp/TcpSocket.h"

#include <string>

// True when a TCP connection to host:port opens within the time-out; it is closed again at once.
bool CanOpenTcpConnection(const std::string& host, int port, int timeoutMs, SocketWaitPolicy waitPolicy = {});

// True when host resolves and every address is loopback, link-local or in a private range:
// such a host is reached without the Internet, so its absence says nothing about the Internet.
bool IsLocalNetworkHost(const std::string& host);
