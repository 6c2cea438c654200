#include "config/Config.h"
#include "config/DefaultEditor.h"
#include "config/ProgramSettings.h"
#include "config/Scramble.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

struct ProgramSettingsTest : ::testing::Test {
    std::string folder = testenv::MakeTempDir("settings");
    ConfigStore store{folder + "/parvane.ini"};
    ProgramSettings settings;

    ProgramSettings Loaded(const std::vector<std::pair<std::string, std::string>>& general) {
        for (const auto& [key, value] : general)
            store.WriteString("General", key, value);
        ProgramSettings loaded;
        loaded.Load(store);
        return loaded;
    }
};

TEST_F(ProgramSettingsTest, FreshStoreGivesDefaultsAndSavingWritesThemAll) {
    settings.Load(store);
    EXPECT_EQ(settings.anon, "guest@example.com");
    EXPECT_EQ(settings.TextExtensions(), "TXT;HTM;HTML");
    EXPECT_EQ(settings.DownloadLimit(), 10000);
    EXPECT_EQ(settings.UploadLimit(), 5000);
    EXPECT_EQ(settings.EditorCommand(), DefaultEditorCommand());
    EXPECT_EQ(settings.SoundFile(), "");
    EXPECT_EQ(settings.StartupConnection(), "");
    EXPECT_EQ(settings.DisplayFontSize(), 8);
    EXPECT_EQ(settings.ProxyType(), 0);
    EXPECT_EQ(settings.ProxyPort(), 0);
    EXPECT_EQ(settings.makerHost.host, "www.oxwold.example");
    EXPECT_EQ(settings.makerHost.port, 80);

    const std::vector<std::pair<bool (ProgramSettings::*)() const, bool>> flags = {
        {&ProgramSettings::PromptROW, true},        {&ProgramSettings::PromptROWNewer, false},
        {&ProgramSettings::PromptLOW, true},        {&ProgramSettings::PromptLOWNewer, false},
        {&ProgramSettings::PromptOpenRemote, true}, {&ProgramSettings::PromptInstance, true},
        {&ProgramSettings::PromptMove, true},       {&ProgramSettings::OpenRemote, false},
        {&ProgramSettings::Decompress, false},      {&ProgramSettings::PreCalcSize, true},
        {&ProgramSettings::Welcome, false},         {&ProgramSettings::DisableFilter, true},
        {&ProgramSettings::SoundDLEn, false},       {&ProgramSettings::SpeedLimits, false},
        {&ProgramSettings::ProgressDetails, false}, {&ProgramSettings::NoShortcuts, true},
        {&ProgramSettings::ConfirmShortcuts, true}, {&ProgramSettings::ConfirmReconnect, true},
        {&ProgramSettings::KeepSort, false},        {&ProgramSettings::EmptyFolders, true},
        {&ProgramSettings::Tips, true},             {&ProgramSettings::Network, false},
        {&ProgramSettings::SizeInBytes, false},     {&ProgramSettings::LogListing, false},
        {&ProgramSettings::ConfirmForTZ, false},    {&ProgramSettings::SetFileDateDL, false},
        {&ProgramSettings::UseProxy, false},        {&ProgramSettings::ProxyPrompt, false},
    };
    for (size_t i = 0; i < flags.size(); ++i)
        EXPECT_EQ((settings.*flags[i].first)(), flags[i].second) << "flag " << i;

    std::string error;
    ASSERT_TRUE(settings.Save(store, error));
    EXPECT_EQ(store.ReadString("General", "Anon", ""), "guest@example.com");
    EXPECT_EQ(store.ReadString("General", "PromptROW", ""), "1");
    EXPECT_EQ(store.ReadString("General", "SetFileDateDL", ""), "0");
    EXPECT_EQ(store.ReadString("Proxy", "Method", ""), "-1");
    EXPECT_EQ(store.ReadString("Proxy", "User", ""), "ZZ");
    EXPECT_EQ(store.ReadSectionValues("General").size(), 36u);
    EXPECT_EQ(store.ReadSectionValues("Proxy").size(), 7u);
    EXPECT_EQ(store.ReadString("General", "Logs", "<none>"), "<none>");  // hidden keys are never written
}

TEST_F(ProgramSettingsTest, SaveTrimsWhatItShouldAndRoundTrips) {
    settings.anon = "  me@example.org ";
    settings.startup = "  Site  ";
    settings.SetKeepSort(true);
    settings.SetUseProxy(true);
    settings.proxyMethod = 5;
    settings.proxyUser = " proxy user ";
    settings.proxyPassword = "s3cret";
    std::string error;
    ASSERT_TRUE(settings.Save(store, error));
    EXPECT_EQ(store.ReadString("Proxy", "Password", ""), ScrambleText("s3cret"));

    ProgramSettings loaded;
    loaded.Load(store);
    EXPECT_EQ(loaded.anon, "me@example.org");
    EXPECT_EQ(loaded.startup, "Site");  // the store trims values too
    EXPECT_TRUE(loaded.KeepSort());
    EXPECT_EQ(loaded.ProxyType(), 7);
    EXPECT_EQ(loaded.ProxyUser(), "proxy user");
    EXPECT_EQ(loaded.ProxyPassword(), "s3cret");
}

TEST_F(ProgramSettingsTest, AccessorRules) {
    struct Case {
        const char* upLimit;
        int bytesPerSecond;
    };
    // The largest limit is the most whole kilobytes per second an int holds.
    const std::vector<Case> limits = {{"abc", 2000},          {"1", 2000},          {"50", 50000},
                                      {"-7", 2000},           {"", 2000},           {"2147483", 2147483000},
                                      {"2147484", 2147483000}, {"2147483647", 2147483000}};
    for (const Case& c : limits)
        EXPECT_EQ(Loaded({{"UpLimit", c.upLimit}}).UploadLimit(), c.bytesPerSecond) << c.upLimit;
    EXPECT_EQ(Loaded({{"DownLimit", "12"}}).DownloadLimit(), 12000);

    const std::vector<std::pair<int, int>> fonts = {{0, 8}, {1, 10}, {2, 12}, {3, 14}, {7, 8}, {-1, 8}};
    for (const auto& [font, points] : fonts)
        EXPECT_EQ(Loaded({{"DisplayFont", std::to_string(font)}}).DisplayFontSize(), points) << font;

    EXPECT_EQ(Loaded({{"Editor", "   "}}).EditorCommand(), DefaultEditorCommand());
    EXPECT_EQ(Loaded({{"Editor", " kate "}}).EditorCommand(), "kate");
    EXPECT_EQ(Loaded({{"SoundDL", "/s.wav"}}).SoundFile(), "");
    EXPECT_EQ(Loaded({{"SoundDLEn", "1"}}).SoundFile(), "/s.wav");
    EXPECT_EQ(Loaded({{"Startup", "   "}}).StartupConnection(), "");
}

TEST_F(ProgramSettingsTest, ProxyTypeFollowsUseProxyAndMethod) {
    const std::vector<std::tuple<bool, int, int>> cases = {
        {false, 3, 0}, {true, -1, 0}, {true, 0, 1}, {true, 4, 5}, {true, 5, 7}, {true, 6, 8}, {true, 7, 0}};
    for (const auto& [use, method, type] : cases) {
        store.WriteBool("Proxy", "UseProxy", use);
        store.WriteInteger("Proxy", "Method", method);
        settings.Load(store);
        EXPECT_EQ(settings.ProxyType(), type) << use << " " << method;
    }
    store.WriteString("Proxy", "Port", "8o");
    settings.Load(store);
    EXPECT_EQ(settings.ProxyPort(), 0);
}

TEST_F(ProgramSettingsTest, IsTextFileMatchesWholeEntries) {
    // Only a whole entry of the list makes a file text: anything else must move in binary untouched.
    const std::vector<std::tuple<std::string, std::string, bool>> cases = {
        {"TXT;HTM;HTML", "readme.TXT", true},   {"TXT;HTM;HTML", "index.htm", true},
        {"TXT;HTM;HTML", "index.html", true},   {"TXT;HTM;HTML", "archive.zip", false},
        {"TXT;HTM;HTML", "Makefile", false},    {"TXT;HTM;HTML", "data.ml", false},
        {"TXT;HTM;HTML", "pic.xt", false},      {"TXT;HTM;HTML", "blob.", false},
        {"TXT;HTM;HTML", "dir.txt/file", false}, {"TXT;HTM;HTML", "\\pub\\a.Txt", true},
        {"TXT;HTM;HTML", "/home/u/notes.txt", true}, {"TXT;HTM;HTML", "a.tx", false},
        {" txt;log ", "a.LOG", true},           {" txt;log ", "ends.", false},
        {"TXT", "ends.", false},                {"TXT", "a.txt", true},
        {"TXT;;HTM", "blob.", false},           {"TXT; htm", "a.HTM", true},
        {"", "a.txt", false}};
    for (const auto& [list, name, text] : cases) {
        settings.text = list;
        EXPECT_EQ(settings.IsTextFile(name), text) << list << " " << name;
    }
}

TEST(ProgramSettings, EditTimeNormalisation) {
    EXPECT_EQ(ProgramSettings::NormalisedSpeedLimit("abc"), "2");
    EXPECT_EQ(ProgramSettings::NormalisedSpeedLimit(" 25 "), "25");
    EXPECT_EQ(ProgramSettings::NormalisedSpeedLimit("9999999"), "2147483");
    EXPECT_EQ(ProgramSettings::NormalisedTextExtensions(" txt;htm "), "TXT;HTM;");
    EXPECT_EQ(ProgramSettings::NormalisedTextExtensions("TXT;"), "TXT;");
    EXPECT_EQ(ProgramSettings::NormalisedTextExtensions("  "), "");
}

TEST(HostAndPort, HiddenHostKeys) {
    const std::vector<std::tuple<std::string, std::string, int>> cases = {
        {"www.oxwold.example", "www.oxwold.example", 80}, {"127.0.0.1:9", "127.0.0.1", 9},
        {" host:8080 ", "host", 8080},                      {"host:abc", "host", 80},
        {"host:70000", "host", 80},                         {"[::1]:2121", "::1", 2121},
        {"::1", "::1", 80},                                 {"", "", 80}};
    for (const auto& [text, host, port] : cases) {
        const HostAndPort split = SplitHostPort(text);
        EXPECT_EQ(split.host, host) << text;
        EXPECT_EQ(split.port, port) << text;
    }
}

TEST(ProgramSettings, ProcessWideSettingsUseThePrivateStore) {
    // The test main points these at a closed loopback port.
    EXPECT_EQ(TheProgramSettings().versionCheckHost.host, "127.0.0.1");
    EXPECT_EQ(TheProgramSettings().internetProbeHost2.port, 9);
    ASSERT_TRUE(SaveSettings());

    const std::string settingsFile = testenv::PrivateHome() + "/.config/Oxwold/parvane/parvane.ini";
    struct stat info {};
    ASSERT_EQ(::stat(settingsFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
