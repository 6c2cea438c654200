#pragma once

#include <string>

// True when a TCP connection to host:port opens within the time-out; it is closed again at once.
bool CanOpenTcpConnection(const std::string& host, int port, int timeoutMs);
