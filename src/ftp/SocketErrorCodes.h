#pragma once

#include "ftp/FtpErrors.h"

#include <string>

// Socket failures are reported with the classic socket error numbers and texts,
// because callers recognise a lost connection by them.
namespace socketcodes {

constexpr int ConnectionAborted = 10053;
constexpr int ConnectionReset = 10054;
constexpr int Shutdown = 10058;
constexpr int NotSocket = 10038;
constexpr int ConnectionRefused = 10061;
constexpr int TimedOut = 10060;
constexpr int HostUnreachable = 10065;
constexpr int HostNotFound = 11001;
constexpr int NoAddress = 11004;

// Translates a POSIX errno into the number above (the errno itself when unmapped).
int FromErrno(int error);
// Translates a getaddrinfo result code.
int FromResolverError(int error);
std::string Text(int code, int originalErrno = 0);

SocketError FromErrnoError(int error);
SocketError FromCode(int code);

}  // namespace socketcodes
