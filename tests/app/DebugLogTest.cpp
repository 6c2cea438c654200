/*
 * Tests the debug log: the line shape written by LogMessage and the LOG macro, and how function
 * names are cut from full compiler signatures. It also tests what opening with logging switched
 * off leaves untouched, and that a file held by another TLog is refused. Further tests cover whole
 * lines under concurrent writers, where the log path is chosen, and TLog's backup copies. Each
 * fixture test opens the process-wide log in its own temporary folder and closes it in TearDown,
 * so no test sees another's lines.
 */
#include "app/AppFolders.h"
#include "app/DebugLog.h"
#include "app/LogSetup.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <thread>

// Outside any namespace, as the main window is, so the logged function keeps only its own name.
struct LogProbe {
    // Returns the line of the LOG call itself (__LINE__ minus one), so the test can expect that
    // number without hard-coding it. The argument text checks that a percent sign inside an
    // argument is written as it stands.
    int Run() {
        LOG("probe %d of %s", 7, "percent % kept");
        return __LINE__ - 1;
    }
};

namespace {

// Splits on CRLF only. A trailing piece without CRLF is kept with a "<no CRLF>" marker, so a
// missing line ending makes a comparison fail instead of vanishing. Empty content gives no lines.
std::vector<std::string> Lines(const std::string& content) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < content.size()) {
        const size_t end = content.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(content.substr(start) + "<no CRLF>");
            break;
        }
        lines.push_back(content.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// Every line must start with day, month, two-digit year, a dash, hours, minutes, seconds and ": ".
// That is 6 + 1 + 6 + 2 = 15 characters, the prefix Messages cuts off.
const std::regex kTimestamp(R"(^(0[1-9]|[12]\d|3[01])(0[1-9]|1[0-2])\d\d-([01]\d|2[0-3])[0-5]\d[0-5]\d: )");
const std::string kBanner = "====================== LOG OPENED ===============================================";

// Opens the process-wide log in a private folder and closes it again afterwards.
struct DebugLogTest : ::testing::Test {
    std::string folder = testenv::MakeTempDir("logs");
    std::string path = folder + "/parvane.log";

    // Closing releases the process-wide log, so the next test can open its own file.
    void TearDown() override { TheDebugLog().Close(); }

    std::vector<std::string> Messages() {
        std::vector<std::string> messages;
        for (const std::string& line : Lines(testenv::ReadFile(path))) {
            EXPECT_TRUE(std::regex_search(line, kTimestamp)) << line;
            messages.push_back(line.size() > 15 ? line.substr(15) : line);
        }
        return messages;
    }
};

TEST_F(DebugLogTest, FreshStartReplacesTheLastRunAndBeginsWithTheBanner) {
    // The earlier run's line must be gone after a fresh start, leaving only the banner and the one
    // message.
    std::ofstream(path) << "last run's lines\r\n";
    ASSERT_TRUE(OpenDebugLog(path, false));
    LogMessage("/src/app/parvane.cpp", 27, "MyMain", "Application Initialized");
    // The source path is reduced to its file name without folder or extension and padded to a
    // fixed width. The line number is right-aligned inside the parentheses.
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              kBanner, "parvane             (  27) - MyMain               Application Initialized"}));
}

TEST_F(DebugLogTest, MessageShapeNamesSourceLineAndFunction) {
    ASSERT_TRUE(OpenDebugLog(path, false));
    struct Case {
        const char* source;
        int line;
        const char* function;
        const char* expectedPrefix;
    };
    // The cases cover folders cut at "/" and at "\\", a five-digit line that fills its field, and
    // names longer than their fields, which are kept whole and only followed by a space. For
    // qualified names the first qualifier is dropped, so A::B::C keeps B::C.
    const std::vector<Case> cases = {
        {"src/ftp/incFTP.cpp", 5, "TFormFTP::FTP_GET", "incFTP              (   5) - FTP_GET              "},
        {"incShell", 12345, "A::B::C", "incShell            (12345) - B::C                 "},
        {"x/AVeryLongSourceFileName.cpp", 1, "AVeryLongFunctionNameIndeed",
         "AVeryLongSourceFileName(   1) - AVeryLongFunctionNameIndeed "},
        {"C:\\old\\Config.cpp", 40, "TformConfig::SaveSettings", "Config              (  40) - SaveSettings         "},
    };
    for (const Case& c : cases)
        LogMessage(c.source, c.line, c.function, "text %d", 1);
    // A null format string is logged as the fixed text "** Bad Format String **" rather than a
    // message.
    LogMessage("src/a.cpp", 1, "F", nullptr);

    const std::vector<std::string> messages = Messages();
    // The count is the banner, one line per case, and the null-format line.
    ASSERT_EQ(messages.size(), cases.size() + 2);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(messages[i + 1], std::string(cases[i].expectedPrefix) + "text 1");
    EXPECT_EQ(messages.back(), "a                   (   1) - F                    ** Bad Format String **");
}

TEST_F(DebugLogTest, MacroPassesFileLineAndQualifiedFunction) {
    ASSERT_TRUE(OpenDebugLog(path, false));
    LogProbe probe;
    const int line = probe.Run();
    char expected[128];
    // %4d matches the right-aligned line field, and %% makes snprintf yield the single percent
    // sign the message must keep.
    std::snprintf(expected, sizeof expected, "DebugLogTest        (%4d) - Run                  probe 7 of percent %% kept",
                  line);
    EXPECT_EQ(Messages().back(), expected);
}

// A full signature is cut to its qualified name. The return type, parameters, const, lambda suffix
// and "[with ...]" template note are dropped, while namespaces, including {anonymous}, and class
// names stay.
TEST(LogFunctionName, KeepsTheQualifiedNameOnly) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"int MyMain(int, char**)", "MyMain"},
        {"bool TFormFTP::FTP_GET(const std::string&, int) const", "TFormFTP::FTP_GET"},
        {"std::vector<std::pair<int, int> > ns::Cls::Fn(int)", "ns::Cls::Fn"},
        {"TFormFTP::TFormFTP(QWidget*)", "TFormFTP::TFormFTP"},
        {"TFormFTP::Connect()::<lambda()>", "TFormFTP::Connect"},
        {"void {anonymous}::Helper()", "{anonymous}::Helper"},
        {"T Make() [with T = int]", "Make"},
    };
    for (const auto& [pretty, name] : cases)
        EXPECT_EQ(LogFunctionName(pretty), name) << pretty;
}

// With logging off, opening returns false, neither truncates an existing file nor creates a
// missing folder, and later messages go nowhere.
TEST_F(DebugLogTest, NoLoggingTouchesNothing) {
    const std::string kept = folder + "/kept.log";
    std::ofstream(kept) << "earlier\r\n";
    EXPECT_FALSE(OpenDebugLog(kept, true));
    EXPECT_FALSE(OpenDebugLog(folder + "/new/parvane.log", true));
    LogMessage("a", 1, "b", "dropped");
    EXPECT_EQ(testenv::ReadFile(kept), "earlier\r\n");
    EXPECT_FALSE(Exists(folder + "/new"));
    EXPECT_FALSE(TheDebugLog().IsOpen());
}

// Opening a file already held by another TLog must fail without truncating it, so the first
// instance's single line survives.
TEST_F(DebugLogTest, ALogHeldByAnotherInstanceIsNeitherDeletedNorShared) {
    TLog other;
    ASSERT_TRUE(other.Open(path));
    other.Log("first instance");
    EXPECT_FALSE(OpenDebugLog(path, false));
    EXPECT_FALSE(TheDebugLog().IsOpen());
    EXPECT_EQ(Lines(testenv::ReadFile(path)).size(), 1u);
}

// Four threads write 200 lines each, and 801 counts the banner too. The regex demands a
// 100-character run of one letter after the thread prefix, so a line mixed from two writers fails.
TEST_F(DebugLogTest, LinesFromManyThreadsNeverInterleave) {
    ASSERT_TRUE(OpenDebugLog(path, false));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                LogMessage("thread", t, "Worker", "%s", std::string(100, static_cast<char>('a' + t)).c_str());
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 801u);
    const std::regex shape(R"(^thread              \(   (\d)\) - Worker               ([a-d])\2{99}$)");
    for (size_t i = 1; i < messages.size(); ++i)
        ASSERT_TRUE(std::regex_match(messages[i], shape)) << messages[i];
}

// An explicit folder setting is used with or without its trailing slash. An empty setting falls
// back to a logs folder under the program folder, with the file named after the executable and its
// extension replaced by .log (tool.bin gives tool.log).
TEST(DebugLogPath, FolderSettingAndExecutableName) {
    const std::string program = testenv::MakeTempDir("program") + "/";
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"/var/log/pv", "/usr/bin/parvane", "/var/log/pv/parvane.log"},
        {"/var/log/pv/", "/usr/bin/parvane", "/var/log/pv/parvane.log"},
        {"", program + "parvane", program + "logs/parvane.log"},
        {"", program + "tool.bin", program + "logs/tool.log"},
    };
    for (const auto& [setting, exe, expected] : cases)
        EXPECT_EQ(DebugLogPath(setting, program, exe), expected) << setting;
}

TEST(DebugLogPath, AProgramFolderItMayNotWriteSendsTheLogToTheStateFolder) {
    // Tests run as root, who may write into any folder that exists: one that does not stands in.
    const std::string installed = testenv::MakeTempDir("installed") + "/missing/bin/";
    // When the program folder cannot be written, the log path moves to .local/state/parvane/logs
    // under the home.
    EXPECT_EQ(DebugLogPath("", installed, installed + "parvane"),
              testenv::PrivateHome() + "/.local/state/parvane/logs/parvane.log");
}

// Backup returns 0 and does nothing while the file is under the size limit. With a limit of 0 it
// copies the contents aside and empties the file. Without numbering the copy is run-old.log; with
// numbering each call takes the next number, so two calls give run-001 and run-002.
TEST(TLog, BackupCopiesAndEmptiesTheFile) {
    const std::string folder = testenv::MakeTempDir("backup");
    const std::string path = folder + "/run.log";
    TLog log;
    ASSERT_TRUE(log.Open(path));
    log.Log("one");
    EXPECT_EQ(log.Backup(1 << 20, false), 0);  // still small: nothing happens
    EXPECT_FALSE(Exists(folder + "/run-old.log"));

    log.Backup(0, false);
    EXPECT_EQ(Lines(testenv::ReadFile(folder + "/run-old.log")).size(), 1u);
    EXPECT_EQ(testenv::ReadFile(path), "");
    log.Log("two");
    log.Backup(0, true);
    log.Log("three");
    log.Backup(0, true);
    EXPECT_NE(testenv::ReadFile(folder + "/run-001.log").find("two"), std::string::npos);
    EXPECT_NE(testenv::ReadFile(folder + "/run-002.log").find("three"), std::string::npos);
    EXPECT_EQ(Lines(testenv::ReadFile(path)).size(), 0u);

    // A bare TILog has no file: Log reports false and Backup returns 0.
    TILog nothing;
    EXPECT_FALSE(nothing.Log("x"));
    EXPECT_EQ(nothing.Backup(0, true), 0);
}

}  // namespace
