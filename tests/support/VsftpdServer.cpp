/*
 * Runs vsftpd as a child process for tests. It creates a temporary folder holding an anonymous
 * root with a world-writable pub folder and an empty secure chroot folder. It then writes a config
 * for the chosen address, rate limit and TLS settings, and starts the server on a free loopback
 * port. Readiness means the 220 greeting arrived or, with implicit TLS, only that the port accepts
 * connections. A failed start drops the child and tries a new port, up to five times, before
 * throwing with the log path. The server runs as long as this object holds process_.
 */
#include "support/VsftpdServer.h"

#include "ftp/ConnectProbe.h"
#include "support/TestEnvironment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

// Tries a connection with up to 500 ms each, pausing 20 ms between tries, until the deadline
// passes. With 10000 ms that allows many tries, and the result is false only once time is up.
bool WaitForListening(int port, int timeoutMs, const std::string& address) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (CanOpenTcpConnection(address, port, 500))
            return true;
        ::usleep(20000);
    }
    return false;
}

void WriteTlsConfig(std::ostream& config, const VsftpdServer::Options& options) {
    // Without a certificate no ssl settings are written, and the server speaks plain FTP.
    if (options.tlsCertificate.empty())
        return;
    // One file serves as both certificate and key. TLS is forced for anonymous and local logins
    // and data, and implicit_ssl chooses TLS from the first byte over AUTH TLS.
    config << "ssl_enable=YES\n"
              "rsa_cert_file=" << options.tlsCertificate << "\n"
              "rsa_private_key_file=" << options.tlsCertificate << "\n"
              "allow_anon_ssl=YES\n"
              "force_anon_logins_ssl=YES\n"
              "force_anon_data_ssl=YES\n"
              "force_local_logins_ssl=YES\n"
              "require_ssl_reuse=YES\n"
              "ssl_ciphers=HIGH\n"
              "implicit_ssl=" << (options.implicitTls ? "YES" : "NO") << "\n";
}

// Each call overwrites the config, so every retry in the constructor writes its own port.
void WriteConfig(const std::string& path, const std::string& root, const std::string& emptyFolder,
                 const VsftpdServer::Options& options, int port) {
    const std::string& address = options.address;
    const int rate = options.rate;
    std::ofstream config(path);
    WriteTlsConfig(config, options);
    // vsftpd listens on one family only: IPv6 needs listen=NO with listen_ipv6=YES.
    if (address.find(':') != std::string::npos)
        config << "listen=NO\nlisten_ipv6=YES\nlisten_address6=" << address << "\n";
    else
        config << "listen=YES\nlisten_ipv6=NO\nlisten_address=" << address << "\n";
    // background=NO keeps vsftpd in the foreground, so the child process is the server itself. The
    // rest allows anonymous reading and writing with no password.
    config << "listen_port="
           << port
           << "\n"
              "background=NO\n"
              "seccomp_sandbox=NO\n"
              "isolate=NO\n"
              "isolate_network=NO\n"
              "secure_chroot_dir="
           << emptyFolder
           << "\n"
              "ftp_username=ftp\n"
              "anonymous_enable=YES\n"
              "no_anon_password=YES\n"
              "local_enable=NO\n"
              "anon_root="
           << root
           << "\n"
              "write_enable=YES\n"
              "anon_upload_enable=YES\n"
              "anon_mkdir_write_enable=YES\n"
              "anon_other_write_enable=YES\n"
              "anon_world_readable_only=NO\n"
              "anon_umask=022\n"
              "connect_from_port_20=NO\n"
              "xferlog_enable=NO\n"
              "syslog_enable=NO\n"
              "dirmessage_enable=NO\n"
              "use_localtime=YES\n"
              // Dot-files are listed and TYPE A converts line ends, as most servers do.
              "force_dot_files=YES\n"
              "ascii_upload_enable=YES\n"
              "ascii_download_enable=YES\n"
              "ftpd_banner=vsftpd test server ready.\n"
              "anon_max_rate="
           << rate << "\n";
}

}  // namespace

VsftpdServer::VsftpdServer(const Options& options) {
    // Each server gets a fresh folder, so roots of different servers never mix.
    const std::string folder = testenv::MakeTempDir("vsftpd");
    root_ = folder + "/root";
    const std::string emptyFolder = folder + "/empty";
    std::filesystem::create_directories(root_ + "/pub");
    std::filesystem::create_directories(emptyFolder);
    // vsftpd refuses a writable top folder; the upload folder must be writable by the ftp user.
    ::chmod(folder.c_str(), 0755);
    ::chmod(root_.c_str(), 0755);
    ::chmod((root_ + "/pub").c_str(), 0777);
    // A port found free may be taken before vsftpd binds it, so each attempt picks a new port and
    // rewrites the config.
    for (int attempt = 0; attempt < 5; ++attempt) {
        port_ = FreeLoopbackPort();
        const std::string configPath = folder + "/vsftpd.conf";
        WriteConfig(configPath, root_, emptyFolder, options, port_);
        process_ = std::make_unique<ChildProcess>(std::vector<std::string>{"/usr/sbin/vsftpd", configPath},
                                                  folder + "/server.log");
        // An implicit-TLS greeting comes inside TLS: an open port has to do.
        const bool ready = options.implicitTls ? WaitForListening(port_, 10000, options.address)
                                               : WaitForGreeting(port_, "220", 10000, options.address);
        // On success process_ keeps the server running.
        if (ready)
            return;
        // Drops the failed child before the next attempt reuses the same log and config paths.
        process_.reset();
    }
    // Reached only after five attempts, none of them ready within 10 seconds.
    throw std::runtime_error("vsftpd did not start; see " + folder + "/server.log");
}
