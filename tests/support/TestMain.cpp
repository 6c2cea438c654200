/*
 * Test entry point: sets up a private home before QApplication starts, installs the desktop UI
 * facade, and adds a listener that fails any test leaving non-loopback hosts in the settings. It
 * also provides the testenv helpers backed by that home.
 */
#include "config/Config.h"
#include "config/ConfigStores.h"
#include "support/PrivateSettings.h"
#include "support/TestEnvironment.h"
#include "ui/QtUiFacade.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

// QTemporaryDir removes its folder when destroyed, which happens when main resets this pointer.
std::unique_ptr<QTemporaryDir> g_home;
std::string g_homePath;
// Gives each MakeTempDir folder a distinct number within the process, such as "tmp-1" and then
// "tmp-2".
int g_tempCounter = 0;

void SetUpPrivateHome() {
    g_home = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/parvane-test-XXXXXX");
    g_homePath = g_home->path().toStdString();
    UsePrivateHome(g_homePath);
}

// Every test must leave the settings it hands on pointing at loopback, in memory and in the store.
class LoopbackHostsCheck : public ::testing::EmptyTestEventListener {
    // The store is loaded again here, so both the in-memory settings and what a test saved to the
    // file are checked.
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
    // Any leftover folder with the same name is emptied away first, so the result starts empty.
    QDir(QString::fromStdString(path)).removeRecursively();
    QDir().mkpath(QString::fromStdString(path));
    return path;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads in binary mode; a missing or unreadable file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testenv

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("NO_AT_BRIDGE", "1", 1);
    ::unsetenv("http_proxy");
    ::unsetenv("HTTP_PROXY");
    // Comes before QApplication so Qt sees the private XDG folders from its start.
    SetUpPrivateHome();
    QApplication app(argc, argv);
    // What the program installs, for tests that script no answers.
    QtUiFacade desktop;
    ScopedUiFacade installed(desktop);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new LoopbackHostsCheck);
    const int result = RUN_ALL_TESTS();
    // Deletes the private home before main returns.
    g_home.reset();
    return result;
}
