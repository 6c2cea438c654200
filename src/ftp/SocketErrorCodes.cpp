/*
 * Maps POSIX errno values and getaddrinfo results onto the socket error numbers declared in the
 * header, and builds SocketError values that carry the number and a matching text. FromErrnoError
 * translates an errno and keeps the original for the text of unmapped cases; FromCode takes a
 * number already in that scheme.
 */
#include "ftp/SocketErrorCodes.h"

#include <netdb.h>

#include <cerrno>
#include <cstring>

SocketError::SocketError(int errorCode, const std::string& errorText)
    : FtpError("Socket Error # " + std::to_string(errorCode) + "\r\n" + errorText), ErrorCode(errorCode) {}

namespace socketcodes {

int FromErrno(int error) {
    switch (error) {
    case ECONNABORTED: return ConnectionAborted;
    case ECONNRESET: return ConnectionReset;
    case EPIPE:
    case ESHUTDOWN: return Shutdown;
    case ENOTSOCK:
    case EBADF: return NotSocket;
    case ECONNREFUSED: return ConnectionRefused;
    case ETIMEDOUT: return TimedOut;
    case EHOSTUNREACH: return HostUnreachable;
    default: return error;
    }
}

int FromResolverError(int error) {
    switch (error) {
#ifdef EAI_NODATA
    // Resolver codes meaning the name exists without a usable address become NoAddress where the
    // platform defines them; any other failure reads as HostNotFound.
    case EAI_NODATA:
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
#endif
        return NoAddress;
    default: return HostNotFound;
    }
}

std::string Text(int code, int originalErrno) {
    switch (code) {
    case ConnectionAborted: return "Software caused connection abort.";
    case ConnectionReset: return "Connection reset by peer.";
    case Shutdown: return "Cannot send after socket shutdown.";
    case NotSocket: return "Socket operation on non-socket.";
    case ConnectionRefused: return "Connection refused.";
    case TimedOut: return "Connection timed out.";
    case HostUnreachable: return "No route to host.";
    case HostNotFound: return "Host not found.";
    case NoAddress: return "Valid name, no data record of requested type.";
    // Unmapped codes fall back to the system text for the original errno, or for the code itself
    // when none was given.
    default: return std::strerror(originalErrno != 0 ? originalErrno : code);
    }
}

SocketError FromErrnoError(int error) {
    const int code = FromErrno(error);
    return SocketError(code, Text(code, error));
}

SocketError FromCode(int code) { return SocketError(code, Text(code)); }

}  // namespace socketcodes
