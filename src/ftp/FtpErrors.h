#pragma once

#include <stdexcept>
#include <string>
#include <utility>

// Every failure of the protocol layer is one of these; the wrappers show or log what().
class FtpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FtpReplyError : public FtpError {
public:
    FtpReplyError(int numericCode, const std::string& text) : FtpError(text), NumericCode(numericCode) {}
    int NumericCode;
};

// The server refused TYPE: a transfer would run in the mode the server was left in.
class TransferTypeRefusedError : public FtpReplyError {
public:
    TransferTypeRefusedError(const FtpReplyError& refusal, std::string command)
        : FtpReplyError(refusal), Command(std::move(command)) {}
    std::string Command;
};

class ReadTimeoutError : public FtpError {
public:
    ReadTimeoutError() : FtpError("Read Timeout") {}
};

class ConnectTimeoutError : public FtpError {
public:
    ConnectTimeoutError() : FtpError("Connect timed out.") {}
};

// Carries the error number in the numbering the wrappers look for ("10053", "10054").
class SocketError : public FtpError {
public:
    SocketError(int errorCode, const std::string& errorText);
    int ErrorCode;
};

class ConnectionClosedError : public FtpError {
public:
    ConnectionClosedError() : FtpError("Connection Closed Gracefully.") {}
};

class NotConnectedError : public FtpError {
public:
    NotConnectedError() : FtpError("Not Connected") {}
};

class FileExistsError : public FtpError {
public:
    FileExistsError() : FtpError("Destination file already exists.") {}
};

// The local file of a download cannot be created or written (a folder or a read-only file in its place,
// a folder that takes no files); raised before anything is sent.
class LocalFileCreateError : public FtpError {
public:
    using FtpError::FtpError;
};

class LineTooLongError : public FtpError {
public:
    LineTooLongError() : FtpError("Max line length exceeded.") {}
};

class ListingFormatError : public FtpError {
public:
    ListingFormatError() : FtpError("Unknown FTP listing format") {}
};

// Encryption failed: the server's certificate was not accepted, the handshake failed, or the server
// would not (or could no longer) speak TLS where the connection needs it.
class TlsError : public FtpError {
public:
    enum class Kind { Certificate, Handshake, Protocol };
    TlsError(Kind kind, const std::string& text) : FtpError(text), ErrorKind(kind) {}
    Kind ErrorKind;
};
