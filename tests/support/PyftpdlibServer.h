#pragma once

#include "support/ChildProcess.h"

#include <memory>
#include <string>

// A pyftpdlib server on 127.0.0.1 (or ::1) serving a fresh temporary root to one user.
class PyftpdlibServer {
public:
    struct Options {
        std::string user = "tester";
        std::string password = "secret";
        std::string permissions = "elradfmwMT";
        // Bytes per second on data connections; 0 for no limit.
        int rate = 0;
        // "min-max", empty to let the system choose.
        std::string passivePorts;
        // "127.0.0.1" or "::1".
        std::string address = "127.0.0.1";
        // A certificate and key in one file: explicit TLS is then required on control and data connections.
        std::string tlsCertificate;
        // Commands answered as unknown, comma-separated ("SIZE").
        std::string refusedCommands;
    };

    PyftpdlibServer() : PyftpdlibServer(Options()) {}
    explicit PyftpdlibServer(const Options& options);

    int Port() const { return port_; }
    const std::string& Root() const { return root_; }
    const Options& Settings() const { return options_; }

private:
    Options options_;
    std::string root_;
    int port_ = 0;
    std::unique_ptr<ChildProcess> process_;
};
