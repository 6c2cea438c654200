#pragma once

#include "ftp/FtpErrors.h"

#include <string>

// Every "_NAME_" in a header or status text becomes the connection's name;
// the name itself is not searched again.
std::string ReplaceName(const std::string& text, const std::string& connectionName);

// The status-bar word for a client status value; empty for values without one.
std::string StatusWord(int status);

extern const char* const kReadTimeoutMessage;
extern const char* const kConnectionAbortedMessage;
extern const char* const kServerUnavailableMessage;
extern const char* const kNoInternetMessage;
std::string OtherSocketErrorMessage(const std::string& errorMessage);
// The message of a failed TLS step.
std::string TlsFailureMessage(TlsError::Kind kind);
// The message of a server that took the login but refused the transfer type (command: "TYPE I").
std::string TransferTypeRefusedMessage(const std::string& command);
// Added to every connect error: which server was tried and what the system said.
std::string ConnectTargetText(const std::string& host, int port, const std::string& errorMessage);
