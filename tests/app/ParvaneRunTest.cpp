/*
 * Runs the built program as a child process with its own home, settings file and log folder, then
 * checks what real starts leave behind. This covers a fresh log per run, private settings with a
 * migration counter, settings saved when the process is ended, connection names passed whole as
 * one argument, and the layout of an installed tree. RunOnce polls a condition every 50 ms and
 * then stops the process, so each test reads its evidence from files after the program has ended.
 */
#include "app/AppFolders.h"
#include "app/ConfigStore.h"
#include "config/Scramble.h"
#include "ui/WindowPlacement.h"

#include "support/BuildPaths.h"
#include "support/ChildProcess.h"
#include "support/PyftpdlibServer.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <thread>

namespace {

// The search resumes one character after each match, so overlapping occurrences count too: "aaa"
// holds "aa" twice.
int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The real program with its own home, on the offscreen platform.
struct ParvaneRunTest : ::testing::Test {
    std::string home = testenv::MakeTempDir("run-home");
    std::string settingsFolder = home + "/.config/Oxwold/parvane";
    std::string logFile = home + "/logs/parvane.log";
    std::string executable = testenv::ParvaneExecutable();

    // Creates the config folders and a settings file before any run. The file points every probe
    // and version host at a local address and sets the log folder inside this home, which is where
    // logFile looks.
    void SetUp() override {
        ::mkdir((home + "/.config").c_str(), 0700);
        ::mkdir((home + "/.config/Oxwold").c_str(), 0700);
        ::mkdir(settingsFolder.c_str(), 0700);
        ::mkdir((home + "/run").c_str(), 0700);
        std::ofstream(settingsFolder + "/parvane.ini") << "[General]\n"
                                                          "InternetProbeHost1=127.0.0.1:9\n"
                                                          "InternetProbeHost2=127.0.0.1:9\n"
                                                          "VersionCheckHost=127.0.0.1:9\n"
                                                          "MakerHost=127.0.0.1:9\n"
                                                          "Logs="
                                                       << home << "/logs/\n";
    }

    // Starts the program, waits until ready() holds, then ends it the way a desktop session does.
    bool RunOnce(const std::vector<std::string>& switches, const std::function<bool()>& ready) {
        // env sets the private home, config and runtime folders and the offscreen Qt platform, and
        // turns off sanitizer leak reports for the child before it runs the executable. The test's
        // switches are appended after it.
        std::vector<std::string> argv = {"/usr/bin/env",
                                         "HOME=" + home,
                                         "XDG_CONFIG_HOME=" + home + "/.config",
                                         "XDG_RUNTIME_DIR=" + home + "/run",
                                         "QT_QPA_PLATFORM=offscreen",
                                         "ASAN_OPTIONS=detect_leaks=0",
                                         executable};
        argv.insert(argv.end(), switches.begin(), switches.end());
        ChildProcess parvane(argv, home + "/stderr.txt");
        // The loop ends once ready() holds, the child exits or 90 seconds pass. Stop then gets up
        // to 60 s, and the result says only whether ready() was ever seen.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        bool isReady = false;
        while (!isReady && parvane.Running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            isReady = ready();
        }
        parvane.Stop(60000);
        return isReady;
    }

    std::string Ini() const { return settingsFolder + "/parvane.ini"; }
    // Written only when the settings object saves at the end of the run.
    bool SettingsSavedAtExit() const { return ConfigStore(Ini()).ReadString("General", "PromptROW", "") == "1"; }
};

// The first run must reach the main window. A marker line is then appended to its log, and the
// second run counts as ready only once that marker is gone, which shows the log was started afresh
// rather than appended to.
TEST_F(ParvaneRunTest, EachStartBeginsAFreshLogAndCountsInThePrivateSettings) {
    const auto mainWindowShown = [&] { return testenv::ReadFile(logFile).find("Text Mode for:") != std::string::npos; };
    ASSERT_TRUE(RunOnce({}, mainWindowShown)) << testenv::ReadFile(home + "/stderr.txt");
    const std::string firstRun = testenv::ReadFile(logFile);
    std::ofstream(logFile, std::ios::app) << "end of the first run\r\n";
    const auto secondWindowShown = [&] {
        const std::string log = testenv::ReadFile(logFile);
        return log.find("end of the first run") == std::string::npos && log.find("Text Mode for:") != std::string::npos;
    };
    ASSERT_TRUE(RunOnce({"/nosplash"}, secondWindowShown)) << testenv::ReadFile(home + "/stderr.txt");

    const std::string log = testenv::ReadFile(logFile);
    // Offset 13 is just past the 13-character stamp (six date digits, dash, six time digits), so
    // the banner must be the first entry in the file.
    EXPECT_EQ(log.find(": ====================== LOG OPENED ====="), 13u) << log;
    EXPECT_EQ(Count(log, "LOG OPENED"), 1);
    EXPECT_EQ(Count(log, "Application Initialized"), 1);
    EXPECT_NE(log.find("parvane             ("), std::string::npos);
    EXPECT_NE(log.find(" - MyMain               Application Initialized\r\n"), std::string::npos);
    EXPECT_NE(log.find("formConfig created"), std::string::npos);
    EXPECT_NE(log.find("Application EXE: "), std::string::npos);
    EXPECT_NE(log.find("Settings folder: " + settingsFolder + "/parvane.ini"), std::string::npos);
    EXPECT_NE(firstRun.find("LOG OPENED"), std::string::npos);

    struct stat info {};
    ASSERT_EQ(::stat(Ini().c_str(), &info), 0);
    // The settings file must be readable and writable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // After these two starts the migration counter is expected to read 2; the next test waits for
    // 1 after a single start.
    EXPECT_EQ(ConfigStore(Ini()).ReadInteger("Migration", "FromRegistry", 0), 2);
    EXPECT_TRUE(SettingsSavedAtExit());
}

// With -NOLOGGING the earlier log must stay byte for byte. Because no log is written to watch,
// readiness comes from the migration counter reaching 1.
TEST_F(ParvaneRunTest, NoLoggingLeavesTheLastLogAlone) {
    ::mkdir((home + "/logs").c_str(), 0700);
    std::ofstream(logFile) << "an earlier run\r\n";
    ASSERT_TRUE(RunOnce({"-NOLOGGING", "/nosplash"},
                        [&] { return ConfigStore(Ini()).ReadInteger("Migration", "FromRegistry", 0) == 1; }));
    EXPECT_TRUE(SettingsSavedAtExit());  // the run went all the way
    EXPECT_EQ(testenv::ReadFile(logFile), "an earlier run\r\n");
}

// Stop ends the run as a session end would. The settings must then hold a placement equal to a
// default WindowPlacement, column widths, sort column 1 and splitter sizes, all written while the
// process was being ended.
TEST_F(ParvaneRunTest, EndingBySignalSavesTheWindowPlacementAndLayout) {
    ASSERT_TRUE(RunOnce({"/nosplash"}, [&] { return testenv::ReadFile(logFile).find("Text Mode for:") != std::string::npos; }))
        << testenv::ReadFile(home + "/stderr.txt");
    const ConfigStore store(Ini());
    EXPECT_EQ(ParsePosition(store.ReadString("MainForm", "Position", "")), WindowPlacement{})
        << store.ReadString("MainForm", "Position", "");
    EXPECT_NE(store.ReadString("MainForm", "ColL0", ""), "");
    EXPECT_EQ(store.ReadString("MainForm", "LSortCol", ""), "1");
    EXPECT_NE(store.ReadString("MainForm", "SplitterMainSizes", ""), "");
}

// A second instance gets its connection name as one argument, which must arrive whole.
TEST_F(ParvaneRunTest, ConnectionNamedAfterTheSwitchArrivesWhole) {
    // One test FTP server serves every name. Readiness is the connected status in the log, which
    // can only appear if the whole name found its stored entry.
    PyftpdlibServer server;
    const std::string connected = "Status: Connected";
    // Each name holds quotes, an apostrophe, a leading dash or slash, or a space, which a command
    // line could split or read as a switch.
    for (const std::string name : {"Bob's \"main\" server", "-backup", "/srv box"}) {
        // The connection file is emptied first so only the current name has an entry. The user and
        // password are stored scrambled, the form the program reads.
        ConfigStore connections(settingsFolder + "/connect.ini");
        for (const std::string& old : connections.ReadSections())
            connections.EraseSection(old);
        ASSERT_TRUE(connections.WriteString(name, "Server", "127.0.0.1"));
        ASSERT_TRUE(connections.WriteInteger(name, "Port", server.Port()));
        ASSERT_TRUE(connections.WriteString(name, "User", ScrambleText(server.Settings().user)));
        ASSERT_TRUE(connections.WriteString(name, "Password", ScrambleText(server.Settings().password)));
        ::unlink(logFile.c_str());
        EXPECT_TRUE(RunOnce({"/C", name, "/nosplash"},
                            [&] { return testenv::ReadFile(logFile).find(connected) != std::string::npos; }))
            << name << "\n" << testenv::ReadFile(logFile);
    }
}

// Installed into a fresh prefix, the program lands where a desktop looks for it and finds its
// help page and licence in ../share/parvane/.
TEST_F(ParvaneRunTest, InstalledTreeHoldsTheProgramItsFilesAndAValidDesktopEntry) {
    namespace fs = std::filesystem;
    // The install copies from the build folder into a fresh prefix. Its output goes to install.txt
    // so a failure can show it.
    const std::string buildFolder = fs::path(testenv::ParvaneExecutable()).parent_path().string();
    const std::string prefix = testenv::MakeTempDir("prefix");
    ChildProcess install({"/usr/bin/env", "cmake", "--install", buildFolder, "--prefix", prefix}, home + "/install.txt");
    ASSERT_EQ(install.WaitForExit(), 0) << testenv::ReadFile(home + "/install.txt");

    for (const char* file : {"bin/parvane", "share/parvane/Parvane.html", "share/parvane/license.txt",
                             "share/applications/parvane.desktop", "share/icons/hicolor/scalable/apps/parvane.svg"})
        EXPECT_TRUE(fs::is_regular_file(prefix + "/" + file)) << file;
    EXPECT_EQ(::access((prefix + "/bin/parvane").c_str(), X_OK), 0);
    EXPECT_FALSE(fs::exists(prefix + "/bin/Parvane.html")) << "the help page belongs under share/";

    ChildProcess validate({"/usr/bin/env", "desktop-file-validate", prefix + "/share/applications/parvane.desktop"},
                          home + "/validate.txt");
    // desktop-file-validate prints nothing for a valid entry, so an empty first line together with
    // exit code 0 means the entry passes.
    EXPECT_EQ(validate.ReadLine(10000), "");
    EXPECT_EQ(validate.WaitForExit(), 0) << testenv::ReadFile(home + "/validate.txt");

    // The installed copy must log the help page under share/parvane, found relative to its bin
    // folder.
    executable = prefix + "/bin/parvane";
    const std::string help = "Application Help: " + prefix + "/share/parvane/Parvane.html\r\n";
    EXPECT_TRUE(RunOnce({"/nosplash"}, [&] { return testenv::ReadFile(logFile).find(help) != std::string::npos; }))
        << testenv::ReadFile(logFile);
    // The licence is looked up the same way, beside the program first.
    EXPECT_EQ(ProgramDataFileIn(prefix + "/bin/", "license.txt"), prefix + "/share/parvane/license.txt");
    // In the build folder the licence sits beside the program and is found there first.
    EXPECT_EQ(ProgramDataFileIn(buildFolder + "/", "license.txt"), buildFolder + "/license.txt");
}

}  // namespace
