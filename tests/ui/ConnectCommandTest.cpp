/*
 * Tests cover the Connect command and the To Site menu, using definitions held in the connection
 * store. Dialogs are replaced through DialogHooks, and prompts and messages are answered by
 * UiScript. SetUp and TearDown empty the store on both sides of each test, so definitions never
 * carry over. PretendConnected gives the window a connected state without any network traffic.
 */
#include "config/ConfigStores.h"
#include "config/ConnectionDetails.h"
#include "session/FtpSession.h"
#include "support/UiScript.h"
#include "ui/TFormFTP.h"
#include "ui/WindowParts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include <memory>

namespace {

// Definitions on closed loopback ports: nothing here may reach a real server.
void StoreDefinition(const std::string& name, const std::string& server, const std::string& comment = {}) {
    ConnectionDetails record;
    record.Name = name;
    record.Server = server;
    record.Port = 9;
    record.Anonymous = true;
    record.Comment = comment;
    // An ASSERT inside a void helper only returns from the helper, so a failed save is reported
    // but the calling test keeps running.
    ASSERT_TRUE(SaveConnection(record));
}

class ConnectCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is emptied before the form is built, so the form starts with no definitions.
        for (const std::string& name : ListConnections()) DeleteConnection(name);
        form = std::make_unique<TFormFTP>();
        form->show();
    }
    void TearDown() override {
        // The form is destroyed before the store is cleared again.
        form.reset();
        for (const std::string& name : ListConnections()) DeleteConnection(name);
    }

    // The window's view of a live session, as ShowConnectionState leaves it.
    void PretendConnected(const std::string& name) {
        ConnectionDetails details = form->Session().Details();
        details.Name = name;
        details.Server = "127.0.0.1";
        form->Session().SetDefinition(details);
        form->Session().ShowConnectionState(true);
    }

    UiScript ui;
    std::unique_ptr<TFormFTP> form;
};

// While busy, Connect is refused with an error. With Ctrl held it becomes Quick Connect, which
// runs once when idle. Once connected it is refused, leaving the hook count at 1.
TEST_F(ConnectCommandTest, RefusesWhileBusyAndQuickConnectWhileConnected) {
    int quickConnects = 0;
    TFormFTP::DialogHooks hooks;
    hooks.runQuickConnect = [&quickConnects] { ++quickConnects; };
    form->SetDialogHooks(hooks);
    form->Session().Busy().Begin();
    WindowPart(*form, "actionConnect")->trigger();
    form->Session().Busy().End();
    EXPECT_EQ(ui.Last().text, "Please wait until current operation is complete.");
    EXPECT_EQ(ui.Last().caption, "Error");

    ui.SetCtrlHeld(true);
    WindowPart(*form, "actionConnect")->trigger();
    EXPECT_EQ(quickConnects, 1);
    PretendConnected("Live");
    WindowPart(*form, "actionConnect")->trigger();
    EXPECT_EQ(ui.Last().text, "Already connected!  Cannot perform a Quick Connect while connected.");
    EXPECT_EQ(quickConnects, 1);
}

TEST_F(ConnectCommandTest, NoDefinitionsOffersTheWizard) {
    int wizards = 0;
    TFormFTP::DialogHooks hooks;
    hooks.runConnectionWizard = [&wizards]() -> std::optional<std::string> {
        ++wizards;
        return std::nullopt;
    };
    form->SetDialogHooks(hooks);
    // Cancel to the wizard notice ends the command before the wizard hook, so the notice is the
    // only event. Ok runs the wizard once.
    ui.QueueMessageAnswer(MessageAnswer::Cancel);
    WindowPart(*form, "actionConnect")->trigger();
    EXPECT_EQ(ui.Last().text, "Because no connections are available, the Connection Wizard will now be launched.");
    EXPECT_EQ(ui.Last().buttons, MessageButtons::OkCancel);
    EXPECT_EQ(wizards, 0);
    EXPECT_EQ(ui.Events().size(), 1u) << "Cancel ends the command";

    ui.QueueMessageAnswer(MessageAnswer::Ok);
    WindowPart(*form, "actionConnect")->trigger();
    EXPECT_EQ(wizards, 1);
}

// With exactly one definition the list hook is never called and that definition is loaded. Its
// closed port then makes the connect fail with "Connection Error".
TEST_F(ConnectCommandTest, OneDefinitionIsTakenWithoutAsking) {
    StoreDefinition("Only", "127.0.0.1");
    int lists = 0;
    TFormFTP::DialogHooks hooks;
    hooks.chooseConnection = [&lists](QPoint, int) {
        ++lists;
        return TFormFTP::ConnectionListChoice{};
    };
    form->SetDialogHooks(hooks);
    WindowPart(*form, "actionConnect")->trigger();
    EXPECT_EQ(lists, 0);
    EXPECT_EQ(form->Session().Details().Name, "Only");
    // The definition's closed port makes the connect attempt fail visibly.
    ASSERT_FALSE(ui.EventsOf(UiScript::Kind::Message).empty());
    EXPECT_EQ(ui.EventsOf(UiScript::Kind::Message).front().caption, "Connection Error");
}

// With two definitions the list appears at form point (25, 70) in global coordinates. An Edit
// choice opens the settings dialog preselected on "Beta" and loads no definition.
TEST_F(ConnectCommandTest, SeveralDefinitionsGoThroughTheConnectionList) {
    StoreDefinition("Alpha", "127.0.0.1");
    StoreDefinition("Beta", "127.0.0.1");
    QPoint shownAt;
    TFormFTP::DialogHooks hooks;
    hooks.chooseConnection = [&shownAt](QPoint where, int) {
        shownAt = where;
        return TFormFTP::ConnectionListChoice{TFormFTP::ConnectionListChoice::Kind::Edit, "Beta"};
    };
    std::string preselected = "none";
    hooks.runSettingsDialog = [&preselected](const std::string& name) -> std::optional<std::string> {
        preselected = name;
        return std::nullopt;
    };
    form->SetDialogHooks(hooks);
    WindowPart(*form, "actionConnect")->trigger();
    EXPECT_EQ(shownAt, form->mapToGlobal(QPoint(25, 70)));
    EXPECT_EQ(preselected, "Beta");
    EXPECT_TRUE(form->Session().Details().Name.empty()) << "editing loads nothing";
}

// While connected, picking another definition asks about a new instance. Answering Cancel leaves
// the running session on "Live".
TEST_F(ConnectCommandTest, WhileConnectedAnotherDefinitionOpensInANewInstance) {
    StoreDefinition("Other", "127.0.0.1");
    PretendConnected("Live");
    ui.QueuePrompt(TPromptForm::ResultNo);  // "&Cancel" to the new instance
    WindowPart(*form, "actionConnect")->trigger();
    EXPECT_EQ(ui.Last().caption, "Already Connected");
    EXPECT_EQ(form->Session().Details().Name, "Live") << "the running session keeps its definition";
}

// The To Site items are built when "mnuConnect" is about to show, and each item looks up its
// position in the list read again when triggered. Trace: after "Second" is deleted, position 1
// lies past the one entry and does nothing. Position 0 is "First" and asks "Already Connected".
// Once only "Empty" remains, position 0 reaches a definition without a server and adds no second
// prompt.
TEST_F(ConnectCommandTest, ToSiteUsesThePositionInTheReReadList) {
    StoreDefinition("First", "127.0.0.1", "the first one");
    StoreDefinition("Second", "127.0.0.1");
    PretendConnected("Live");
    emit WindowPart<QMenu>(*form, "mnuConnect")->aboutToShow();
    const QList<QAction*> items = WindowPart<QMenu>(*form, "mnuToSite")->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), "First");
    EXPECT_EQ(items[0]->toolTip(), "the first one");

    DeleteConnection("Second");
    items[1]->trigger();
    EXPECT_TRUE(ui.Events().empty()) << "a position past the list does nothing";

    ui.QueuePrompt(TPromptForm::ResultNo);
    items[0]->trigger();
    EXPECT_EQ(ui.Last().caption, "Already Connected");

    StoreDefinition("Empty", "");
    DeleteConnection("First");
    items[0]->trigger();  // now "Empty", which has no server
    EXPECT_EQ(ui.EventsOf(UiScript::Kind::Prompt).size(), 1u);
}

// The item's icon text keeps "R&D" as stored, while its text yields no mnemonic, so the "&" does
// not underline "D".
TEST_F(ConnectCommandTest, ToSiteShowsAnAmpersandAsItIs) {
    StoreDefinition("R&D", "127.0.0.1");
    emit WindowPart<QMenu>(*form, "mnuConnect")->aboutToShow();
    ASSERT_EQ(WindowPart<QMenu>(*form, "mnuToSite")->actions().size(), 1);
    const QAction* item = WindowPart<QMenu>(*form, "mnuToSite")->actions().front();
    EXPECT_EQ(item->iconText(), "R&D");
    EXPECT_TRUE(QKeySequence::mnemonic(item->text()).isEmpty()) << "no accelerator";
}

}  // namespace
