// scripts/run and its display check, run for real in a copy of the scripts folder whose installing and
// building steps are stand-ins, so no package is installed and nothing is built.
#include "support/BuildPaths.h"
#include "support/ChildProcess.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// A display nobody runs.
const char* const kMissingDisplay = ":4711";

struct Outcome {
    int exitCode;
    std::string errors;
};

// Runs a program with exactly the given environment.
Outcome RunProgram(const std::vector<std::string>& environment, const std::vector<std::string>& program) {
    static int runs = 0;
    const std::string errorLog = testenv::MakeTempDir("script-run") + "/stderr-" + std::to_string(++runs);
    std::vector<std::string> argv = {"/usr/bin/env", "-i"};
    argv.insert(argv.end(), environment.begin(), environment.end());
    argv.insert(argv.end(), program.begin(), program.end());
    ChildProcess child(argv, errorLog);
    const int exitCode = child.WaitForExit();
    return {exitCode, testenv::ReadFile(errorLog)};
}

void WriteExecutable(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
    ::chmod(path.c_str(), 0755);
}

// A Wayland compositor as far as a connect can tell: a listening Unix socket. Nothing accepts, so its
// queue is long enough for every check of a test.
class UnixListener {
public:
    explicit UnixListener(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
        EXPECT_EQ(::listen(fd_, 64), 0);
    }
    ~UnixListener() { ::close(fd_); }
    UnixListener(const UnixListener&) = delete;
    UnixListener& operator=(const UnixListener&) = delete;

private:
    int fd_;
};

class RunScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* script : {"run", "check-display", "demo-definition", "demo-server"}) {
            std::filesystem::copy_file(testenv::SourceFolder() + "/scripts/" + script,
                                       sandbox + "/scripts/" + script);
        }
        WriteExecutable(sandbox + "/scripts/install-deps", "#!/bin/sh\ntouch \"$(dirname \"$0\")/../installed\"\n");
        WriteExecutable(sandbox + "/bin/cmake", "#!/bin/sh\nexit 0\n");
        WriteExecutable(sandbox + "/build/release/parvane", "#!/bin/sh\necho \"$@\" >\"$0.arguments\"\n");
    }

    Outcome RunScript(const std::vector<std::string>& display, int port = FreeLoopbackPort()) {
        std::vector<std::string> environment = {"HOME=" + sandbox + "/home", "PATH=" + sandbox + "/bin:/usr/bin:/bin",
                                                "PARVANE_DEMO_PORT=" + std::to_string(port)};
        environment.insert(environment.end(), display.begin(), display.end());
        return RunProgram(environment, {"/bin/bash", sandbox + "/scripts/run"});
    }

    bool Installed() const { return std::filesystem::exists(sandbox + "/installed"); }
    std::string Store() const { return testenv::ReadFile(sandbox + "/home/.config/Oxwold/parvane/connect.ini"); }

    std::string sandbox = [] {
        const std::string folder = testenv::MakeTempDir("sandbox");
        std::filesystem::create_directories(folder + "/scripts");
        return folder;
    }();
};

TEST_F(RunScriptTest, ADisplayThatCannotBeOpenedStopsItBeforeInstallingOrBuilding) {
    struct Case {
        std::vector<std::string> display;
        std::string message;
    };
    const Case cases[] = {
        {{}, "scripts/run: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
             "Parvane is a desktop program: run this inside a desktop session, or under xvfb-run.\n"},
        {{std::string("DISPLAY=") + kMissingDisplay},
         std::string("scripts/run: cannot open the display (DISPLAY=") + kMissingDisplay +
             "): it is not there or refuses this user.\n"
             "Run this from a terminal inside the desktop session (it sets the display for you), or under "
             "xvfb-run.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome outcome = RunScript(c.display);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.errors, c.message);
        EXPECT_FALSE(Installed());
        EXPECT_FALSE(std::filesystem::exists(sandbox + "/build/release/parvane.arguments"));
    }
}

TEST_F(RunScriptTest, DemoDefinitionFollowsThePortOfEachRun) {
    const std::string folder = sandbox + "/home/.config/Oxwold/parvane";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/connect.ini") << "[Mine]\nServer=example.org\n";
    const UnixListener wayland(sandbox + "/wayland-test");
    const std::vector<std::string> display = {"WAYLAND_DISPLAY=" + sandbox + "/wayland-test"};
    const int firstPort = FreeLoopbackPort();
    int secondPort = FreeLoopbackPort();
    while (secondPort == firstPort) secondPort = FreeLoopbackPort();
    for (const int port : {firstPort, secondPort}) {
        SCOPED_TRACE(port);
        const Outcome outcome = RunScript(display, port);
        ASSERT_EQ(outcome.exitCode, 0) << outcome.errors;
        EXPECT_TRUE(Installed());
        EXPECT_EQ(testenv::ReadFile(sandbox + "/build/release/parvane.arguments"), "/C Local demo\n");
        EXPECT_EQ(Store().rfind("[Mine]\nServer=example.org\n\n[Local demo]\nServer=127.0.0.1\nPort=" +
                                    std::to_string(port) + "\n",
                                0),
                  0u)
            << Store();
    }
    struct stat info {};
    ASSERT_EQ(::stat((folder + "/connect.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The check on its own: only a display that answers passes, with xdpyinfo and with the socket test
// used where xdpyinfo is not installed.
TEST_F(RunScriptTest, DisplayCheckPassesOnlyADisplayThatAnswers) {
    const UnixListener wayland(sandbox + "/wayland-test");
    struct Case {
        std::vector<std::string> environment;
        bool answers;
    };
    std::vector<Case> cases = {
        {{"WAYLAND_DISPLAY=" + sandbox + "/wayland-test"}, true},
        {{"XDG_RUNTIME_DIR=" + sandbox, "WAYLAND_DISPLAY=wayland-test"}, true},
        {{"XDG_RUNTIME_DIR=" + sandbox, "WAYLAND_DISPLAY=wayland-gone"}, false},
        {{"WAYLAND_DISPLAY=" + sandbox + "/scripts"}, false},
        {{std::string("DISPLAY=") + kMissingDisplay}, false},
        {{"DISPLAY=127.0.0.1:4711"}, false},
        {{std::string("DISPLAY=") + kMissingDisplay, "WAYLAND_DISPLAY=" + sandbox + "/wayland-test"}, true},
    };
    std::unique_ptr<ChildProcess> xServer;
    if (::access("/usr/bin/Xvfb", X_OK) == 0) {
        xServer = std::make_unique<ChildProcess>(
            std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", "1", "-nolisten", "tcp"}, sandbox + "/xvfb.log");
        const std::string number = xServer->ReadLine(20000);
        EXPECT_FALSE(number.empty()) << testenv::ReadFile(sandbox + "/xvfb.log");
        if (!number.empty())
            cases.push_back({{"DISPLAY=:" + number}, true});
    }
    for (const std::string& path : {std::string("/usr/bin:/bin"), sandbox + "/bin"}) {
        for (const Case& c : cases) {
            std::vector<std::string> environment = {"PATH=" + path};
            environment.insert(environment.end(), c.environment.begin(), c.environment.end());
            SCOPED_TRACE(path + " " + environment.back());
            const Outcome outcome = RunProgram(environment, {"/usr/bin/python3", sandbox + "/scripts/check-display"});
            EXPECT_EQ(outcome.exitCode, c.answers ? 0 : 1) << outcome.errors;
        }
    }
}

}  // namespace
