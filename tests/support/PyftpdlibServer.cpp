/*
 * Starts the Python helper script as a child process with arguments built from Options, then
 * blocks until the script prints "READY <port>" and keeps that port. The serving root is a new
 * temporary folder, and the child's output goes to server.log beside it.
 */
#include "support/PyftpdlibServer.h"

#include "support/BuildPaths.h"
#include "support/TestEnvironment.h"

#include <filesystem>
#include <stdexcept>

PyftpdlibServer::PyftpdlibServer(const Options& options) : options_(options) {
    const std::string folder = testenv::MakeTempDir("pyftpdlib");
    root_ = folder + "/root";
    std::filesystem::create_directories(root_);
    // Optional flags are added below only when their option is non-empty, so that the script's own
    // defaults apply otherwise.
    std::vector<std::string> argv = {"/usr/bin/python3",
                                     testenv::SourceFolder() + "/tests/support/pyftpdlib_server.py",
                                     "--root", root_, "--address", options.address, "--user", options.user, "--password", options.password,
                                     "--perm", options.permissions, "--rate", std::to_string(options.rate)};
    if (!options.tlsCertificate.empty()) {
        argv.push_back("--certificate");
        argv.push_back(options.tlsCertificate);
    }
    if (!options.refusedCommands.empty()) {
        argv.push_back("--refuse");
        argv.push_back(options.refusedCommands);
    }
    if (!options.passivePorts.empty()) {
        argv.push_back("--passive-ports");
        argv.push_back(options.passivePorts);
    }
    process_ = std::make_unique<ChildProcess>(argv, folder + "/server.log");
    // Waits up to 20 seconds for the first line. For example "READY 40123" passes the prefix
    // check, and the text after its six characters gives port 40123.
    const std::string ready = process_->ReadLine(20000);
    if (ready.rfind("READY ", 0) != 0)
        throw std::runtime_error("pyftpdlib did not start; see " + folder + "/server.log");
    port_ = std::stoi(ready.substr(6));
}
