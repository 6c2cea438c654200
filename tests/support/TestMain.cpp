#include "app/ConfigStores.h"
#include "config/Config.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> g_home;
std::string g_homePath;
int g_tempCounter = 0;

void SetEnv(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

// The public hosts of the Internet check and the version check are pointed at a
// closed loopback port, so no test can reach the outside even when it forgets to.
// The debug log goes to the private home, never beside the test binary.
void WritePrivateSettings(const std::string& configHome, const std::string& home) {
    const std::string folder = configHome + "/Oxwold/parvane";
    QDir().mkpath(QString::fromStdString(folder));
    std::ofstream ini(folder + "/parvane.ini");
    ini << "[General]\n"
           "InternetProbeHost1=127.0.0.1:9\n"
           "InternetProbeHost2=127.0.0.1:9\n"
           "VersionCheckHost=127.0.0.1:9\n"
           "MakerHost=127.0.0.1:9\n"
           "Logs="
        << home << "/logs\n";
}

void SetUpPrivateHome() {
    g_home = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/parvane-test-XXXXXX");
    g_homePath = g_home->path().toStdString();
    SetEnv("HOME", g_homePath);
    SetEnv("XDG_CONFIG_HOME", g_homePath + "/.config");
    SetEnv("XDG_DATA_HOME", g_homePath + "/.local/share");
    SetEnv("XDG_CACHE_HOME", g_homePath + "/.cache");
    SetEnv("XDG_RUNTIME_DIR", g_homePath + "/run");
    QDir().mkpath(QString::fromStdString(g_homePath + "/run"));
    ::chmod((g_homePath + "/run").c_str(), 0700);
    WritePrivateSettings(g_homePath + "/.config", g_homePath);
}

// Every test must leave the settings it hands on pointing at loopback, in memory and in the store.
class LoopbackHostsCheck : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        ProgramSettings stored;
        stored.Load(SettingsStore());
        for (const ProgramSettings* settings : {&TheProgramSettings(), &stored}) {
            for (const HostAndPort* host : {&settings->internetProbeHost1, &settings->internetProbeHost2,
                                            &settings->versionCheckHost, &settings->makerHost})
                EXPECT_EQ(host->host, "127.0.0.1") << "the test left a public host in the program settings";
        }
    }
};

}  // namespace

namespace testenv {

const std::string& PrivateHome() { return g_homePath; }

std::string MakeTempDir(const std::string& prefix) {
    const std::string path = g_homePath + "/" + prefix + "-" + std::to_string(++g_tempCounter);
    QDir(QString::fromStdString(path)).removeRecursively();
    QDir().mkpath(QString::fromStdString(path));
    return path;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testenv

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("NO_AT_BRIDGE", "1", 1);
    ::unsetenv("http_proxy");
    ::unsetenv("HTTP_PROXY");
    SetUpPrivateHome();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new LoopbackHostsCheck);
    const int result = RUN_ALL_TESTS();
    g_home.reset();
    return result;
}
