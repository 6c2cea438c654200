#pragma once

#include "config/ConnectionDetails.h"

#include <string>

// What the quick-connect dialog holds, as typed.
struct QuickConnectFields {
    std::string server;
    std::string port;
    std::string user;
    std::string password;
    bool passive = true;
    bool proxy = false;
    int encryption = 0;  // as the definition's "Encryption" key
};

// Fills the current definition for a quick connection; the fields a quick connection does not set
// keep their values. A server typed as [ftp://][user[:password]@]host[:port][/path] supplies those
// parts: no user there means anonymous (with anonymousPassword unless a password is given), the
// path is the folder opened after login, and ftps:// means implicit TLS.
void FillQuickConnection(const QuickConnectFields& typed, const std::string& anonymousPassword,
                         ConnectionDetails& details);
