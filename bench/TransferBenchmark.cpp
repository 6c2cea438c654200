// Downloads and uploads one 1 GiB file and 1000 files of 64 KiB from a local vsftpd, with the
// client, with curl and with lftp, and prints the client's throughput as a ratio to each; then the
// 1 GiB download over TLS from a vsftpd that requires it, against curl.
#include "BenchFiles.h"
#include "ftp/FtpClient.h"
#include "support/ChildProcess.h"
#include "support/TestCertificate.h"
#include "support/TestEnvironment.h"
#include "support/VsftpdServer.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace benchfiles;

constexpr int Rounds = 3;

// Any nonzero exit status throws, which ends the whole benchmark through the catch in main.
void Run(const std::vector<std::string>& argv) {
    ChildProcess process(argv, "/dev/null");
    if (process.WaitForExit() != 0)
        throw std::runtime_error(argv[0] + " failed");
}

// The best of a few rounds, in seconds; prepare runs before each round, untimed.
double BestSeconds(const std::function<void(int round)>& run, const std::function<void()>& prepare) {
    // Starts high so the first real round always replaces it; the time spent in prepare is never
    // counted.
    double best = 1e9;
    for (int round = 0; round < Rounds; ++round) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        run(round);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

class Bench {
public:
    // The server's folder and the local folder get the same file set, so downloads and uploads
    // each have their sources; the up folder is made writable for everyone so the server's
    // anonymous user can write there.
    Bench() : local_(testenv::MakeTempDir("local")) {
        pub_ = server_.UploadFolder();
        url_ = "ftp://127.0.0.1:" + std::to_string(server_.Port()) + "/pub/";
        WriteFileSet(pub_);
        WriteFileSet(local_);
        std::filesystem::create_directories(pub_ + "/up");
        ::chmod((pub_ + "/up").c_str(), 0777);
    }

    // Uploads land in a fresh folder each round: anonymous users may not overwrite.
    void ClearUploads() {
        std::filesystem::remove_all(pub_ + "/up");
        std::filesystem::create_directories(pub_ + "/up");
        ::chmod((pub_ + "/up").c_str(), 0777);
        // The local download folder is created again because Get and curl -o write into it and do
        // not create it.
        std::filesystem::remove_all(local_ + "/down");
        std::filesystem::create_directories(local_ + "/down");
    }

    void Connect(FtpClient& client, int bufferSize, int port = 0,
                 FtpEncryption encryption = FtpEncryption::Plain) {
        FtpClient::Options options;
        options.Host = "127.0.0.1";
        // A port of zero or below means the plain server; only the TLS case passes another one.
        options.Port = port > 0 ? port : server_.Port();
        options.Username = "anonymous";
        options.Password = "bench@example.org";
        options.Passive = true;
        // Both buffers take the same size; main passes 5808 or 58080.
        options.RecvBufferSize = bufferSize;
        options.SendBufferSize = bufferSize;
        options.Encryption = encryption;
        // The program's sockets always call their wait policy; its cost belongs in the measure.
        client.SetWaitPolicy([] {});
        client.Connect(options, 5000);
        client.Login();
    }

    double ParvaneBig(bool upload, int bufferSize) {
        // Each round opens and logs in on a new connection, so the handshake is timed as it is for
        // each curl and lftp process.
        return BestSeconds(
            [&](int) {
                FtpClient client;
                Connect(client, bufferSize);
                if (upload)
                    client.Put(local_ + "/big.bin", "pub/up/big.bin", false);
                else
                    client.Get("pub/big.bin", local_ + "/down/big.bin", true, false);
            },
            [this] { ClearUploads(); });
    }

    double ParvaneSmall(bool upload, int bufferSize) {
        return BestSeconds(
            [&](int) {
                FtpClient client;
                Connect(client, bufferSize);
                // One connection carries all 1000 files; uploads go straight into pub/up, not into
                // a small subfolder.
                for (int i = 0; i < SmallCount; ++i) {
                    if (upload)
                        client.Put(local_ + "/small/" + SmallName(i), "pub/up/" + SmallName(i), false);
                    else
                        client.Get("pub/small/" + SmallName(i), local_ + "/down/" + SmallName(i), true, false);
                }
            },
            [this] { ClearUploads(); });
    }

    double CurlBig(bool upload) {
        return BestSeconds(
            [&](int) {
                if (upload)
                    Run({"/usr/bin/curl", "-s", "-S", "-T", local_ + "/big.bin", url_ + "up/big.bin"});
                else
                    Run({"/usr/bin/curl", "-s", "-S", "-o", local_ + "/down/big.bin", url_ + "big.bin"});
            },
            [this] { ClearUploads(); });
    }

    double CurlSmall(bool upload) {
        // Writes one config listing all 1000 transfers, so a single curl process moves them all;
        // the file is written once, before any round is timed.
        const std::string config = local_ + "/curl.cfg";
        {
            std::ofstream file(config);
            for (int i = 0; i < SmallCount; ++i) {
                if (upload)
                    file << "upload-file = \"" << local_ << "/small/" << SmallName(i) << "\"\nurl = \"" << url_
                         << "up/" << SmallName(i) << "\"\n";
                else
                    file << "url = \"" << url_ << "small/" << SmallName(i) << "\"\noutput = \"" << local_
                         << "/down/" << SmallName(i) << "\"\n";
            }
        }
        return BestSeconds([&](int) { Run({"/usr/bin/curl", "-s", "-S", "-K", config}); },
                           [this] { ClearUploads(); });
    }

    // The same big file from a second server that requires TLS (and session reuse) on every connection.
    double ParvaneBigTls(int bufferSize) {
        // The TLS server is created on first use and shared with CurlBigTls, whichever runs first.
        VsftpdServer& server = TlsServer();
        return BestSeconds(
            [&](int) {
                FtpClient client;
                FtpClient::Handlers handlers;
                // Accepts every certificate, since the test certificate is not signed by any known
                // authority.
                handlers.OnCertificateCheck = [](const TlsCertificateInfo&) { return true; };  // self-signed
                client.SetHandlers(std::move(handlers));
                Connect(client, bufferSize, server.Port(), FtpEncryption::Require);
                client.Get("pub/big.bin", local_ + "/down/big.bin", true, false);
            },
            [this] { ClearUploads(); });
    }

    double CurlBigTls() {
        const std::string url = "ftp://127.0.0.1:" + std::to_string(TlsServer().Port()) + "/pub/big.bin";
        return BestSeconds(
            [&](int) { Run({"/usr/bin/curl", "-s", "-S", "--ssl-reqd", "-k", "-o", local_ + "/down/big.bin", url}); },
            [this] { ClearUploads(); });
    }

    double LftpBig(bool upload) {
        return BestSeconds(
            [&](int) {
                Lftp(upload ? "put " + local_ + "/big.bin -o pub/up/big.bin"
                            : "get pub/big.bin -o " + local_ + "/down/big.bin");
            },
            [this] { ClearUploads(); });
    }

    double LftpSmall(bool upload) {
        return BestSeconds(
            [&](int) {
                // The transfers are given as wildcard patterns, so lftp picks every file in the
                // small folder in one command.
                Lftp(upload ? "mput -O pub/up " + local_ + "/small/*" : "mget -O " + local_ + "/down pub/small/*");
            },
            [this] { ClearUploads(); });
    }

private:
    // Hard-links the big file into the second server's folder, so both servers serve the same
    // bytes without writing another 1 GiB.
    VsftpdServer& TlsServer() {
        if (!tlsServer_) {
            VsftpdServer::Options options;
            options.tlsCertificate = certificate_.combinedFile;
            tlsServer_ = std::make_unique<VsftpdServer>(options);
            std::filesystem::create_hard_link(pub_ + "/big.bin", tlsServer_->UploadFolder() + "/big.bin");
        }
        return *tlsServer_;
    }

    void Lftp(const std::string& command) {
        // Turns off prompts and lets downloads overwrite, then connects to the plain server before
        // the given command.
        Run({"/usr/bin/lftp", "-c",
             "set cmd:interactive no; set xfer:clobber on; open -p " + std::to_string(server_.Port()) +
                 " 127.0.0.1; " + command});
    }

    VsftpdServer server_;
    TestCertificate certificate_{"IP:127.0.0.1"};
    std::unique_ptr<VsftpdServer> tlsServer_;
    std::string local_;
    std::string pub_;
    std::string url_;
};

// Rates are in MB of 10^6 bytes per second; a ratio above 1 means the client beat that tool, and
// the last column compares it with whichever of curl and lftp was faster.
void Report(const char* name, std::int64_t bytes, double parvane, double curl, double lftp) {
    auto rate = [bytes](double seconds) { return static_cast<double>(bytes) / seconds / 1e6; };
    const double faster = std::max(rate(curl), rate(lftp));
    std::printf("%-40s %10.0f %10.0f %10.0f %9.2f %9.2f %9.2f\n", name, rate(parvane), rate(curl), rate(lftp),
                rate(parvane) / rate(curl), rate(parvane) / rate(lftp), rate(parvane) / faster);
}

}  // namespace

int main() {
    try {
        Bench bench;
        std::printf("%-40s %10s %10s %10s %9s %9s %9s\n", "case (best of 3, MB/s)", "parvane", "curl", "lftp",
                    "/curl", "/lftp", "/faster");
        // Buffer sizes of a definition without and with "Local Connection".
        const std::pair<const char*, int> settings[] = {{"default buffers", 5808}, {"Local Connection", 58080}};
        // The reference tools are measured once, before the loops, and each figure is reused for
        // both buffer settings.
        const double curlDown = bench.CurlBig(false);
        const double lftpDown = bench.LftpBig(false);
        const double curlUp = bench.CurlBig(true);
        const double lftpUp = bench.LftpBig(true);
        const std::int64_t smallBytes = SmallCount * SmallSize;
        const double curlSmallDown = bench.CurlSmall(false);
        const double lftpSmallDown = bench.LftpSmall(false);
        const double curlSmallUp = bench.CurlSmall(true);
        const double lftpSmallUp = bench.LftpSmall(true);
        for (const auto& [name, size] : settings)
            Report(("1 GiB download, " + std::string(name)).c_str(), BigSize, bench.ParvaneBig(false, size), curlDown,
                   lftpDown);
        for (const auto& [name, size] : settings)
            Report(("1 GiB upload, " + std::string(name)).c_str(), BigSize, bench.ParvaneBig(true, size), curlUp,
                   lftpUp);
        for (const auto& [name, size] : settings)
            Report(("1000 x 64 KiB download, " + std::string(name)).c_str(), smallBytes,
                   bench.ParvaneSmall(false, size), curlSmallDown, lftpSmallDown);
        for (const auto& [name, size] : settings)
            Report(("1000 x 64 KiB upload, " + std::string(name)).c_str(), smallBytes, bench.ParvaneSmall(true, size),
                   curlSmallUp, lftpSmallUp);
        const double curlTls = bench.CurlBigTls();
        // Uses the larger, "Local Connection" buffer size.
        const double parvaneTls = bench.ParvaneBigTls(58080);
        // The total megabytes, 1073.7 for 1 GiB; dividing it by seconds gives MB/s, for example 2
        // s gives about 537, and curlTls / parvaneTls is the client's rate over curl's.
        const double tlsRate = static_cast<double>(BigSize) / 1e6;
        std::printf("%-40s %10.0f %10.0f %10s %9.2f\n", "1 GiB download over TLS", tlsRate / parvaneTls,
                    tlsRate / curlTls, "-", curlTls / parvaneTls);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "benchmark failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
