// Moves one 1 GiB file and 1000 files of 64 KiB down and up through the whole transfer engine
// (offscreen main window, progress window shown, speed limits off) and with the bare protocol
// client, from a local vsftpd; reports each engine rate as a ratio to the client's, the longest
// time the event loop went without a pass during those runs, and the rate a 200 kB/s download
// limit really gives.
#include "BenchFiles.h"
#include "config/Config.h"
#include "ftp/FtpClient.h"
#include "model/DataItem.h"
#include "model/IconCache.h"
#include "remote/RemotePane.h"
#include "session/FtpSession.h"
#include "support/PrivateSettings.h"
#include "support/TestEnvironment.h"
#include "support/VsftpdServer.h"
#include "transfer/DownloadEngine.h"
#include "transfer/TransferService.h"
#include "transfer/UploadEngine.h"
#include "ui/QtUiFacade.h"

#include <QApplication>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace benchfiles;

using Clock = std::chrono::steady_clock;

constexpr int Rounds = 5;
const std::string BigFile = "big.bin";
const std::string SmallFolder = "small";
constexpr int LimitKBps = 200;
constexpr std::int64_t LimitFileSize = LimitKBps * 1000LL * 10;  // ten seconds at the limit

void FreshFolder(const std::string& path) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    ::chmod(path.c_str(), 0777);
}

struct Timings {
    double engine;
    double client;
};

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The longest time between two passes of the event loop while a measured run is going.
class EventLoopGap {
public:
    EventLoopGap() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Pass(); });
        timer_.start();
    }
    void Begin() {
        running_ = true;
        last_ = Clock::now();
    }
    void End() {
        Pass();
        running_ = false;
    }
    double MaxMs() const { return maxMs_; }

private:
    void Pass() {
        if (!running_)
            return;
        const Clock::time_point now = Clock::now();
        maxMs_ = std::max(maxMs_, std::chrono::duration<double, std::milli>(now - last_).count());
        last_ = now;
    }

    QTimer timer_;
    bool running_ = false;
    Clock::time_point last_;
    double maxMs_ = 0;
};

class Bench {
public:
    Bench() : local_(testenv::MakeTempDir("local")) {
        pub_ = server_.UploadFolder();
        WriteFileSet(pub_);
        WriteFileSet(local_);
        WritePattern(pub_ + "/limited.bin", LimitFileSize);

        TheProgramSettings().SetSpeedLimits(false);
        host_.show();
        FtpSession& session = session_;
        ConnectionDetails details;
        details.Name = "bench";
        details.Server = "127.0.0.1";
        details.Port = server_.Port();
        details.User = "anonymous";
        details.Password = "bench@example.org";
        details.Anonymous = true;
        details.Passive = true;
        session.Open(details);
        if (!session.LoggedIn())
            throw std::runtime_error("cannot log in to the local vsftpd");
        bufferSize_ = session.Client().CurrentOptions().RecvBufferSize;
    }

    // Uploads land in a fresh folder each round: anonymous users may not overwrite.
    void Prepare() {
        FreshFolder(pub_ + "/up");
        FreshFolder(local_ + "/down");
    }

    // Seconds the engine and the bare client take for the same transfer.
    Timings Down(const std::string& name) {
        return Compare([&] { EngineDown(name); }, [&] { ClientDown(name); });
    }

    Timings Up(const std::string& name) {
        return Compare([&] { EngineUp(name); }, [&] { ClientUp(name); });
    }

    // Bytes per second a limited download really gets, on a connection without "Local Connection".
    double LimitedRate() {
        TheProgramSettings().SetSpeedLimits(true);
        TheProgramSettings().downLimit = std::to_string(LimitKBps);
        Prepare();
        CDataItemList selection;
        Select(selection, "/pub", "limited.bin");
        const Clock::time_point start = Clock::now();
        Engine().downloads.DownloadSelection(selection, local_ + "/down");
        const double seconds = Seconds(start);
        TheProgramSettings().SetSpeedLimits(false);
        if (std::filesystem::file_size(local_ + "/down/limited.bin") != static_cast<std::uintmax_t>(LimitFileSize))
            throw std::runtime_error("the limited download did not arrive whole");
        return static_cast<double>(LimitFileSize) / seconds;
    }

    EventLoopGap& Gap() { return gap_; }

private:
    void EngineDown(const std::string& name) {
        CDataItemList selection;
        Select(selection, "/pub", name);
        Engine().downloads.DownloadSelection(selection, local_ + "/down");
    }

    void EngineUp(const std::string& name) {
        CDataItemList selection;
        selection.Add(CDataItem::NewFromPath(local_ + "/" + name));
        Engine().uploads.UploadSelection(selection, "/pub/up");
    }

    void ClientDown(const std::string& name) {
        FtpClient client;
        Connect(client);
        if (name != SmallFolder) {
            client.Get("pub/" + name, local_ + "/down/" + name, true, false);
            return;
        }
        std::filesystem::create_directories(local_ + "/down/small");
        for (int i = 0; i < SmallCount; ++i)
            client.Get("pub/small/" + SmallName(i), local_ + "/down/small/" + SmallName(i), true, false);
    }

    void ClientUp(const std::string& name) {
        FtpClient client;
        Connect(client);
        if (name != SmallFolder) {
            client.Put(local_ + "/" + name, "pub/up/" + name, false);
            return;
        }
        client.MakeDir("pub/up/small");
        for (int i = 0; i < SmallCount; ++i)
            client.Put(local_ + "/small/" + SmallName(i), "pub/up/small/" + SmallName(i), false);
    }

    struct Engines {
        DownloadEngine downloads;
        UploadEngine uploads;
    };

    Engines Engine() {
        const TransferContext context = transfers_.Context();
        return {DownloadEngine(context), UploadEngine(context)};
    }

    // The listed entry of name in folder, as the remote list would hand it over.
    void Select(CDataItemList& selection, const std::string& folder, const std::string& name) {
        FtpSession& session = session_;
        const std::optional<FtpListing> listing =
            session.FTP_CHDIR(folder, true) ? session.FTP_LIST("", true) : std::nullopt;
        if (!listing)
            throw std::runtime_error("cannot list " + folder);
        for (const ListingEntry& entry : listing->Entries)
            if (entry.Name == name) {
                CDataItem* item = selection.Add(CDataItem::NewFromListingEntry(entry, folder + "/"));
                if (entry.EntryType == ListingEntryType::Directory)
                    item->Flags = CDataItem::FolderFlag;
                return;
            }
        throw std::runtime_error(name + " is not listed in " + folder);
    }

    void Connect(FtpClient& client) {
        FtpClient::Options options;
        options.Host = "127.0.0.1";
        options.Port = server_.Port();
        options.Username = "anonymous";
        options.Password = "bench@example.org";
        options.Passive = true;
        options.RecvBufferSize = bufferSize_;
        options.SendBufferSize = bufferSize_;
        client.Connect(options, 5000);
        client.Login();
    }

    // The best of a few rounds of each, in seconds, each round from fresh target folders. The two
    // take turns so that both meet the same passing load of the machine. The bare client has no
    // event loop to keep going, so only the engine's runs count for the gap.
    Timings Compare(const std::function<void()>& engine, const std::function<void()>& client) {
        Timings best{1e9, 1e9};
        for (int round = 0; round < Rounds; ++round) {
            Prepare();
            gap_.Begin();
            Clock::time_point start = Clock::now();
            engine();
            best.engine = std::min(best.engine, Seconds(start));
            gap_.End();
            Prepare();
            start = Clock::now();
            client();
            best.client = std::min(best.client, Seconds(start));
        }
        return best;
    }

    VsftpdServer server_;
    std::string local_;
    std::string pub_;
    QWidget host_;
    FtpSession session_;
    IconCache icons_;
    // The remote pane as the program has it: its folder tree grows and uploads list the folder again.
    RemotePane remote_{session_, icons_, &host_};
    TransferService transfers_{session_, &remote_, nullptr, &host_};
    EventLoopGap gap_;
    int bufferSize_ = 0;
};

void Report(const char* name, std::int64_t bytes, Timings seconds) {
    const auto rate = [bytes](double taken) { return static_cast<double>(bytes) / taken / 1e6; };
    const double engine = rate(seconds.engine);
    const double client = rate(seconds.client);
    std::printf("engine %s %.0f client %.0f ratio %.2f\n", name, engine, client, engine / client);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    UsePrivateHome(testenv::PrivateHome());
    QApplication application(argc, argv);
    // Every question goes to the desktop's dialogs, as in the program; a run asks none.
    QtUiFacade desktop;
    ScopedUiFacade installed(desktop);
    // Named cases run alone, for profiling one of them; none named runs them all.
    const std::vector<std::string> named(argv + 1, argv + argc);
    const auto wanted = [&named](const std::string& name) {
        return named.empty() || std::find(named.begin(), named.end(), name) != named.end();
    };
    try {
        Bench bench;
        const std::int64_t smallBytes = SmallCount * SmallSize;
        if (wanted("big-down"))
            Report("big-down", BigSize, bench.Down(BigFile));
        if (wanted("big-up"))
            Report("big-up", BigSize, bench.Up(BigFile));
        if (wanted("small-down"))
            Report("small-down", smallBytes, bench.Down(SmallFolder));
        if (wanted("small-up"))
            Report("small-up", smallBytes, bench.Up(SmallFolder));
        std::printf("event-loop gap max %.0f\n", bench.Gap().MaxMs());
        if (wanted("limit"))
            std::printf("limit %d kB/s measured %.1f kB/s\n", LimitKBps, bench.LimitedRate() / 1000);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_engine: %s\n", error.what());
        return 1;
    }
    return 0;
}
