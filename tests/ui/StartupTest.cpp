/*
 * Tests how the main window chooses and opens a connection at startup, and how it hands a new
 * connection to a second program instance. The startup timer takes a /C name from the command
 * line, or else the saved startup setting; holding Ctrl suppresses only the setting, and the timer
 * leaves a busy or connected session alone. ConnectInNewSession asks first, then launches the
 * executable with the name as its own argument, and reports a failed launch. Each test gets a
 * settings guard, a UiScript that answers and records prompts, messages and process launches, and
 * a fresh window. TearDown disconnects and deletes every saved connection.
 */
#include "app/AppFolders.h"
#include "config/Config.h"
#include "config/ConfigStores.h"
#include "session/FtpSession.h"
#include "support/PyftpdlibServer.h"
#include "support/SettingsGuard.h"
#include "support/UiScript.h"
#include "ui/PromptForm.h"
#include "ui/TFormFTP.h"
#include "ui/WindowParts.h"

#include <gtest/gtest.h>

#include <QTimer>

namespace {

// Members are built in declaration order, so the settings guard and the UI script exist before the
// window and are destroyed after it.
struct StartupTest : ::testing::Test {
    SettingsGuard settings;
    UiScript ui;
    TFormFTP form;

    // Registers the window with CreatePromptForm before each test.
    void SetUp() override { CreatePromptForm(&form); }
    void TearDown() override {
        if (form.Session().Client().Connected())
            form.Session().Client().Disconnect();
        for (const std::string& name : ListConnections())
            DeleteConnection(name);
    }
};

// A pending command-line connection must not replace a definition that is being connected or is
// already connected.
TEST_F(StartupTest, TimerLeavesAConnectingOrConnectedSessionAlone) {
    PyftpdlibServer server;
    ConnectionDetails definition;
    definition.Name = "Site";
    definition.Server = "127.0.0.1";
    definition.Port = server.Port();
    definition.User = server.Settings().user;
    definition.Password = server.Settings().password;
    ASSERT_TRUE(SaveConnection(definition));
    form.SetCommandLine(CCommandLineParameters("-/", {"parvane", "/C", "Site"}));

    // A copy under a different name, so that Details().Name shows whether the timer swapped in
    // "Site".
    ConnectionDetails live = definition;
    live.Name = "Live";
    form.Session().SetDefinition(live);
    // Busy is held across the timer call, so the timer sees a connect under way and loads nothing.
    form.Session().Busy().Begin();  // the user's connect is under way
    form.OnStartupTimer();
    form.Session().Busy().End();
    EXPECT_EQ(form.Session().Details().Name, "Live");
    EXPECT_FALSE(form.Session().Client().Connected());

    // Open actually logs in. A login count still at 1 after the timer shows that the timer did not
    // log in again.
    form.Session().Open(live);
    ASSERT_TRUE(form.Session().Client().Connected());
    form.OnStartupTimer();
    EXPECT_EQ(form.Session().Details().Name, "Live");
    EXPECT_EQ(form.Session().Details().LoginCount, 1);
}

// Each case sets the command line, the startup setting and the Ctrl key, fires the timer once, and
// checks which definition was loaded and whether it connected.
TEST_F(StartupTest, CommandLineWinsAndCtrlOnlySuppressesTheStartupSetting) {
    PyftpdlibServer server;
    for (const char* name : {"Site", "Other"}) {
        ConnectionDetails definition;
        definition.Name = name;
        definition.Server = "127.0.0.1";
        definition.Port = server.Port();
        definition.User = server.Settings().user;
        definition.Password = server.Settings().password;
        ASSERT_TRUE(SaveConnection(definition));
    }
    struct Case {
        std::vector<std::string> arguments;
        const char* startupSetting;
        bool ctrlHeld;
        std::string opened;  // "" = nothing loaded
    };
    // The rows cover the cases below. A /C name wins over the setting, with or without Ctrl, and
    // the -c:Site form works too. A setting padded with spaces is trimmed. Ctrl alone suppresses
    // the setting, and a blank setting loads nothing. A bare /C falls back to the setting. A /C
    // followed by /nosplash takes /nosplash as the name. An unknown name loads an empty
    // definition.
    const std::vector<Case> cases = {
        {{"parvane", "/C", "Site"}, "Other", false, "Site"},
        {{"parvane", "/C", "Site"}, "Other", true, "Site"},
        {{"parvane", "-c:Site", "/nosplash"}, "", true, "Site"},
        {{"parvane"}, " Other ", false, "Other"},
        {{"parvane"}, "Other", true, ""},
        {{"parvane", "/nosplash"}, "   ", false, ""},
        {{"parvane", "/C"}, "Other", false, "Other"},
        {{"parvane", "/C", "/nosplash"}, "Other", false, "/nosplash"},  // a name, with no definition
        {{"parvane", "/C", "Missing"}, "", false, "Missing"},
    };
    for (const Case& c : cases) {
        // The first parameter's text is only used to label failures.
        const std::string shown = CCommandLineParameters("-/", c.arguments).Param(0, true);
        form.SetCommandLine(CCommandLineParameters("-/", c.arguments));
        // Cleared for each case, so that a name loaded by an earlier case cannot pass for this
        // one.
        form.Session().SetDefinition(ConnectionDetails());
        TheProgramSettings().startup = c.startupSetting;
        ui.SetCtrlHeld(c.ctrlHeld);
        // Started by hand, so the test can check that OnStartupTimer stops it.
        WindowPart<QTimer>(form, "mStartupTimer")->start();
        form.OnStartupTimer();
        EXPECT_FALSE(WindowPart<QTimer>(form, "mStartupTimer")->isActive());
        EXPECT_EQ(form.Session().Details().Name, c.opened) << shown << " / " << c.startupSetting;
        // A name without a definition loads an empty server, and nothing connects.
        const bool connects = c.opened == "Site" || c.opened == "Other";
        EXPECT_EQ(form.Session().Client().Connected(), connects) << shown;
        EXPECT_EQ(form.Session().Details().LoginCount, connects ? 1 : 0) << shown;
        // Disconnected so that the next case starts without a connection.
        if (form.Session().Client().Connected())
            form.Session().Client().Disconnect();
    }
    // No case, including the unknown name, shows a message box.
    EXPECT_TRUE(ui.EventsOf(UiScript::Kind::Message).empty());
}

TEST_F(StartupTest, SecondInstanceGetsAnArgumentVectorAfterTheSettingsAreSaved) {
    TheProgramSettings().startup = "Saved before launch";
    ui.QueuePrompt(TPromptForm::ResultYes);
    // A name with quotes, a semicolon and shell text must arrive as one unchanged argument, with
    // no quoting added.
    form.ConnectInNewSession("My \"odd\" site; rm -rf ~");

    const auto prompts = ui.EventsOf(UiScript::Kind::Prompt);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].caption, "Already Connected");
    EXPECT_EQ(prompts[0].text,
              "You are already connected. Do you want to open another Parvane instance to handle this new connection?");
    const auto processes = ui.EventsOf(UiScript::Kind::Process);
    ASSERT_EQ(processes.size(), 1u);
    EXPECT_EQ(processes[0].text, ExecutablePath());
    EXPECT_EQ(processes[0].choices, (std::vector<std::string>{"/C", "My \"odd\" site; rm -rf ~", "/nosplash"}));
    // The startup setting can already be read back from the settings store once the launch has
    // been recorded.
    EXPECT_EQ(SettingsStore().ReadString("General", "Startup", ""), "Saved before launch");
    EXPECT_TRUE(ui.EventsOf(UiScript::Kind::Message).empty());
}

TEST_F(StartupTest, SecondInstanceCancelledOrFailing) {
    // Answering No stops before any process is launched.
    ui.QueuePrompt(TPromptForm::ResultNo);
    form.ConnectInNewSession("Site");
    EXPECT_TRUE(ui.EventsOf(UiScript::Kind::Process).empty());

    // With the instance prompt turned off, the next call goes straight to the launch; the prompt
    // count stays at the one from the first call.
    TheProgramSettings().SetPromptInstance(false);
    // An empty process result stands for a failed launch, which must produce exactly one error
    // message.
    ui.QueueProcessResult(std::nullopt);
    form.ConnectInNewSession("Site");
    EXPECT_EQ(ui.EventsOf(UiScript::Kind::Prompt).size(), 1u);  // not asked again
    ASSERT_EQ(ui.EventsOf(UiScript::Kind::Process).size(), 1u);
    const auto messages = ui.EventsOf(UiScript::Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Error");
    EXPECT_EQ(messages[0].text, "Failed to launch Parvane instance");
    EXPECT_EQ(messages[0].icon, MessageIcon::Error);
}

}  // namespace
