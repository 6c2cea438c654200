#pragma once

#include "support/ChildProcess.h"

#include <memory>
#include <string>

// A vsftpd server on 127.0.0.1 (or ::1) for anonymous logins. Root() is the read-only top folder;
// UploadFolder() ("pub" on the server) may be written. Needs root, as vsftpd does.
class VsftpdServer {
public:
    struct Options {
        // Bytes per second on data connections; 0 for no limit.
        int rate = 0;
        // "127.0.0.1" or "::1".
        std::string address = "127.0.0.1";
        // A certificate and key in one file: TLS is then required for logins and data, and every data
        // connection must resume the control connection's session.
        std::string tlsCertificate;
        // TLS from the first byte instead of AUTH TLS.
        bool implicitTls = false;
    };

    VsftpdServer() : VsftpdServer(Options()) {}
    explicit VsftpdServer(const Options& options);

    int Port() const { return port_; }
    const std::string& Root() const { return root_; }
    std::string UploadFolder() const { return root_ + "/pub"; }

private:
    std::string root_;
    int port_ = 0;
    std::unique_ptr<ChildProcess> process_;
};
