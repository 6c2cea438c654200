#include "app/ConfigStores.h"
#include "app/ToolTips.h"
#include "config/Config.h"
#include "config/ConnectionDetails.h"
#include "support/SettingsGuard.h"
#include "support/TestEnvironment.h"
#include "support/UiScript.h"
#include "ui/TformConfig.h"

#include <gtest/gtest.h>

#include <QListWidget>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TformConfigTest : ::testing::Test {
    SettingsGuard settings;
    UiScript ui;
    void TearDown() override {
        for (const std::string& name : ListConnections())
            DeleteConnection(name);
        SetToolTipsEnabled(true);
    }
};

TEST_F(TformConfigTest, CreationListsDefinitionsAndLoadsSettingsDestructionSavesThem) {
    ConnectionStore().WriteString("Beta", "Server", "b.example");
    ConnectionStore().WriteString("Alpha", "Server", "a.example");
    SettingsStore().WriteBool("General", "Tips", false);
    {
        TformConfig config;
        ASSERT_EQ(config.lbConnections->count(), 2);
        EXPECT_EQ(config.lbConnections->item(0)->text(), "Beta");  // file order
        EXPECT_FALSE(TheProgramSettings().Tips());
        EXPECT_FALSE(ToolTipsEnabled());
        TheProgramSettings().startup = "Alpha";
    }
    EXPECT_EQ(SettingsStore().ReadString("General", "Startup", ""), "Alpha");
    EXPECT_TRUE(ui.Events().empty());
}

TEST_F(TformConfigTest, AFailedSaveIsShownAndLogged) {
    // A folder in place of the settings file makes every write fail, even for root.
    const std::string file = SettingsStore().Path();
    const std::string moved = file + ".moved";
    ASSERT_EQ(::rename(file.c_str(), moved.c_str()), 0);
    ::mkdir(file.c_str(), 0700);
    ::mkdir((file + "/x").c_str(), 0700);
    const bool saved = TformConfig::SaveSettings();
    ::rmdir((file + "/x").c_str());
    ::rmdir(file.c_str());
    ::rename(moved.c_str(), file.c_str());

    EXPECT_FALSE(saved);
    const auto messages = ui.EventsOf(UiScript::Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Error");
    EXPECT_EQ(messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(messages[0].text.rfind("Failed to save program settings - Cannot write " + file, 0), 0u)
        << messages[0].text;
}

}  // namespace
