#include "config/LegacyMigration.h"

#include "config/Scramble.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace {

// An earlier release's keys held in memory.
class MemoryLegacySource : public LegacySettingsSource {
public:
    std::map<std::string, std::vector<std::pair<std::string, ConfigStore::KeyValues>>> keys;
    std::string failOnSection;

    std::vector<std::string> SubKeys(const std::string& key) override {
        std::vector<std::string> names;
        for (const auto& [name, values] : keys[key])
            names.push_back(name);
        return names;
    }
    ConfigStore::KeyValues Values(const std::string& key, const std::string& subKey) override {
        if (subKey == failOnSection)
            throw std::runtime_error("unreadable");
        for (const auto& [name, values] : keys[key]) {
            if (name == subKey)
                return values;
        }
        return {};
    }
    void DeleteSubKey(const std::string& key, const std::string& subKey) override {
        std::erase_if(keys[key], [&](const auto& entry) { return entry.first == subKey; });
    }
};

struct LegacyMigrationTest : ::testing::Test {
    std::string folder = testenv::MakeTempDir("migration");
    ConfigStore settings{folder + "/parvane.ini"};
    ConfigStore filters{folder + "/filter.ini"};
    ConfigStore connections{folder + "/connect.ini"};
    MemoryLegacySource source;

    void SetUp() override {
        source.keys[kLegacyFiltersKey] = {{"Default", {{"Ext", "*.bak"}}}};
        source.keys[kLegacyConnectKey] = {
            // "ase" in the first older form, "s`i" in the oldest one.
            {"Old Site", {{"Server", "ftp.example"}, {"USER", "\xA5Z\x5d\x4f\x59"}, {"Password", "\x5d\x4f\x59"}}},
            {"New Site", {{"Server", "b.example"}, {"user", ScrambleText("bob")}}}};
        source.keys[kLegacySettingsKey] = {{"General", {{"Text", "TXT"}}}};
    }
    int Counter() { return settings.ReadInteger("Migration", "FromRegistry", -1); }
    void Run() { MigrateLegacySettings(settings, filters, connections, source); }
};

TEST_F(LegacyMigrationTest, FirstStartCopiesEveryKeyAndReencodesCredentials) {
    Run();
    EXPECT_EQ(Counter(), 1);
    EXPECT_EQ(filters.ReadString("Default", "Ext", ""), "*.bak");
    EXPECT_EQ(settings.ReadString("General", "Text", ""), "TXT");
    EXPECT_EQ(connections.ReadSections(), (std::vector<std::string>{"Old Site", "New Site"}));
    EXPECT_EQ(connections.ReadString("Old Site", "User", ""), ScrambleText("ase"));
    EXPECT_EQ(connections.ReadString("Old Site", "Password", ""), ScrambleText("s`i"));
    EXPECT_EQ(UnscrambleText(connections.ReadString("New Site", "User", "")), "bob");
}

TEST_F(LegacyMigrationTest, CounterCountsStartsThenErasesTheOldKeysEveryTime) {
    const std::vector<std::pair<int, int>> steps = {{1, 2}, {15, 16}, {29, 30}, {30, 30}, {57, 57}};
    for (const auto& [before, after] : steps) {
        settings.WriteInteger("Migration", "FromRegistry", before);
        Run();
        EXPECT_EQ(Counter(), after) << before;
    }
    EXPECT_TRUE(source.keys[kLegacyFiltersKey].empty());
    EXPECT_TRUE(source.keys[kLegacyConnectKey].empty());
    EXPECT_TRUE(source.keys[kLegacySettingsKey].empty());
    EXPECT_TRUE(filters.ReadSections().empty());
}

TEST_F(LegacyMigrationTest, CopyBeforeTheThirtiethStartLeavesTheOldKeysAlone) {
    settings.WriteInteger("Migration", "FromRegistry", 5);
    Run();
    EXPECT_EQ(source.keys[kLegacyConnectKey].size(), 2u);
    EXPECT_TRUE(connections.ReadSections().empty());
}

TEST_F(LegacyMigrationTest, AnUnreadableSectionEndsThatKeyButTheCounterIsSet) {
    source.failOnSection = "New Site";
    Run();
    EXPECT_EQ(connections.ReadSections(), std::vector<std::string>{"Old Site"});
    EXPECT_EQ(settings.ReadString("General", "Text", ""), "TXT");
    EXPECT_EQ(Counter(), 1);
}

}  // namespace
