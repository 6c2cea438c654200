#include "support/VsftpdServer.h"

#include "support/TestEnvironment.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

void WriteConfig(const std::string& path, const std::string& root, const std::string& emptyFolder,
                 const std::string& address, int port, int rate) {
    std::ofstream config(path);
    // vsftpd listens on one family only: IPv6 needs listen=NO with listen_ipv6=YES.
    if (address.find(':') != std::string::npos)
        config << "listen=NO\nlisten_ipv6=YES\nlisten_address6=" << address << "\n";
    else
        config << "listen=YES\nlisten_ipv6=NO\nlisten_address=" << address << "\n";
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
              "ftpd_banner=vsftpd test server ready.\n"
              "anon_max_rate="
           << rate << "\n";
}

}  // namespace

VsftpdServer::VsftpdServer(const Options& options) {
    const std::string folder = testenv::MakeTempDir("vsftpd");
    root_ = folder + "/root";
    const std::string emptyFolder = folder + "/empty";
    std::filesystem::create_directories(root_ + "/pub");
    std::filesystem::create_directories(emptyFolder);
    // vsftpd refuses a writable top folder; the upload folder must be writable by the ftp user.
    ::chmod(folder.c_str(), 0755);
    ::chmod(root_.c_str(), 0755);
    ::chmod((root_ + "/pub").c_str(), 0777);
    for (int attempt = 0; attempt < 5; ++attempt) {
        port_ = FreeLoopbackPort();
        const std::string configPath = folder + "/vsftpd.conf";
        WriteConfig(configPath, root_, emptyFolder, options.address, port_, options.rate);
        process_ = std::make_unique<ChildProcess>(std::vector<std::string>{"/usr/sbin/vsftpd", configPath},
                                                  folder + "/server.log");
        if (WaitForGreeting(port_, "220", 10000, options.address))
            return;
        process_.reset();
    }
    throw std::runtime_error("vsftpd did not start; see " + folder + "/server.log");
}
