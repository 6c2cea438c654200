/*
 * Tests the options and connection dialog TformConfig through real clicks, typed keys and focus
 * changes. Program settings are edited in place in TheProgramSettings and are written back on
 * destruction and by ShowSettingsDialog. Connection definitions move between browsing, new and
 * editing modes, and reach the connection store, with a scrambled login, only on Accept. The
 * fixture deletes every definition before and after each test and turns tool tips back on.
 * UiScript records beeps, messages and file dialogs and answers queued dialogs, so every check on
 * user feedback reads its events.
 */
#include "app/ToolTips.h"
#include "config/Config.h"
#include "config/ConfigStores.h"
#include "config/ConnectionDetails.h"
#include "config/Scramble.h"
#include "support/SettingsGuard.h"
#include "support/TestEnvironment.h"
#include "support/UiScript.h"
#include "ui/ExtendedHints.h"
#include "ui/TformConfig.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

#include <set>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Saves a definition whose user and password come from its name, e.g. 'Beta' gets 'user-Beta' and
// 'pw-Beta', so later checks can tell which record was loaded. ASSERT_TRUE here returns only from
// this helper, not from the calling test.
void StoreDefinition(const std::string& name, const std::string& server, const std::string& comment = {}) {
    ConnectionDetails record;
    record.Name = name;
    record.Server = server;
    record.User = "user-" + name;
    record.Password = "pw-" + name;
    record.Comment = comment;
    ASSERT_TRUE(SaveConnection(record));
}

struct TformConfigTest : ::testing::Test {
    SettingsGuard settings;
    UiScript ui;
    void SetUp() override {
        for (const std::string& name : ListConnections())
            DeleteConnection(name);
    }
    void TearDown() override {
        for (const std::string& name : ListConnections())
            DeleteConnection(name);
        // ToolTipsEnabled is global state that a test can switch off through the Tips setting;
        // this puts it back for later tests.
        SetToolTipsEnabled(true);
    }

    // The dialog on screen and active, so that fields take the focus and lose it as for a user.
    static void ShowActive(TformConfig& config) {
        config.show();
        config.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&config));
    }
    // Types into a field and leaves it with Tab, which runs the field's rule.
    static void TypeAndLeave(QLineEdit* field, const QString& text) {
        field->setFocus();
        // Selecting all makes the typed text replace the current value instead of being inserted
        // at the cursor.
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
    }
    // A box is clicked on its indicator: the middle of a wide box is no part of it.
    static void Click(QAbstractButton* button) {
        // A click on a hidden control would not act as a user's click would, so the test stops and
        // prints the control's object name.
        ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
        const bool box = qobject_cast<QCheckBox*>(button) != nullptr;
        // A check box is hit at x = 4 at half height, on its indicator; other buttons take QTest's
        // default point, their centre.
        QTest::mouseClick(button, Qt::LeftButton, {}, box ? QPoint(4, button->height() / 2) : QPoint());
    }
    // Rows are read top to bottom, so comparisons check the order as well.
    std::vector<std::string> Listed(const TformConfig& config) const {
        std::vector<std::string> names;
        for (int row = 0; row < config.lbConnections->count(); ++row)
            names.push_back(config.lbConnections->item(row)->text().toStdString());
        return names;
    }
};

TEST_F(TformConfigTest, CreationListsDefinitionsSortedAndLoadsSettingsDestructionSavesThem) {
    StoreDefinition("Beta", "b.example");
    StoreDefinition("Alpha", "a.example");
    // Tips is stored off before the dialog exists, so creating the dialog must read it and turn
    // tool tips off.
    SettingsStore().WriteBool("General", "Tips", false);
    {
        TformConfig config;
        EXPECT_EQ(Listed(config), (std::vector<std::string>{"Alpha", "Beta"}));
        EXPECT_FALSE(TheProgramSettings().Tips());
        EXPECT_FALSE(ToolTipsEnabled());
        EXPECT_FALSE(config.findChild<QCheckBox*>("cbTips")->isChecked());
        config.findChild<QCheckBox*>("cbTips")->click();
        EXPECT_TRUE(ToolTipsEnabled()) << "applied when the box is clicked";
        // startup is set directly, not through a control, to show that destruction saves whatever
        // TheProgramSettings holds.
        TheProgramSettings().startup = "Alpha";
    }
    EXPECT_EQ(SettingsStore().ReadString("General", "Startup", ""), "Alpha");
    EXPECT_TRUE(SettingsStore().ReadBool("General", "Tips", false));
    EXPECT_TRUE(ui.Events().empty());
}

TEST_F(TformConfigTest, AFailedSaveIsShownAndLogged) {
    // A folder in place of the settings file makes every write fail, even for root.
    const std::string file = SettingsStore().Path();
    const std::string moved = file + ".moved";
    // The real file is moved aside and put back before any check runs, so a failing expectation
    // cannot leave the folder in its place.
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
    // rfind with position 0 returns 0 only when the text starts with the prefix; whatever follows
    // the file path is not checked.
    EXPECT_EQ(messages[0].text.rfind("Failed to save program settings - Cannot write " + file, 0), 0u)
        << messages[0].text;
}

TEST_F(TformConfigTest, SettingsAreEditedInPlaceWithDependentStatesAndNormalisation) {
    // Sound is stored off and speed limits on, so the sound controls start disabled and the limit
    // fields enabled.
    SettingsStore().WriteBool("General", "SoundDLEn", false);
    SettingsStore().WriteBool("General", "SpeedLimits", true);
    TformConfig config;
    ShowActive(config);
    config.lbGroups->setCurrentRow(2);  // "Session settings"
    EXPECT_FALSE(config.editSoundDL->isEnabled());
    EXPECT_FALSE(config.btnBrowseSound->isEnabled());
    EXPECT_TRUE(config.editDownLimit->isEnabled());

    Click(config.cbSoundDLEn);
    EXPECT_TRUE(TheProgramSettings().SoundDLEn()) << "the other parts see the change at once";
    EXPECT_TRUE(config.editSoundDL->isEnabled());
    // Turning speed limits off disables the upload field and its unit label; the second click
    // turns them back on for the cases below.
    Click(config.cbSpeedLimits);
    EXPECT_FALSE(config.editUpLimit->isEnabled());
    EXPECT_FALSE(config.lblKBps->isEnabled());
    Click(config.cbSpeedLimits);

    struct Case {
        QLineEdit* field;
        QString typed;
        QString shown;
    };
    // Each case is typed and left with Tab. A download limit of '1' is raised to '2', and 'abc'
    // keeps '2'. ' 50 ' is trimmed. Extension lists are upper-cased and get a trailing ';', so '
    // txt;htm ' becomes 'TXT;HTM;'.
    for (const Case& c : {Case{config.editDownLimit, "1", "2"}, Case{config.editDownLimit, "abc", "2"},
                          Case{config.editUpLimit, " 50 ", "50"}, Case{config.editText, " txt;htm ", "TXT;HTM;"},
                          Case{config.editText, "zip;", "ZIP;"}}) {
        TypeAndLeave(c.field, c.typed);
        EXPECT_EQ(c.field->text(), c.shown) << c.typed.toStdString();
    }
    // The stored limits are the shown values times 1000: 2 gives 2000 and 50 gives 50000.
    EXPECT_EQ(TheProgramSettings().DownloadLimit(), 2000);
    EXPECT_EQ(TheProgramSettings().UploadLimit(), 50000);
    // The last list 'ZIP;' is the one in force, and it matches the lower-case 'a.zip'.
    EXPECT_TRUE(TheProgramSettings().IsTextFile("a.zip"));

    // "Only if newer" follows its confirmation.
    config.lbGroups->setCurrentRow(1);
    // PromptROW starts checked with its 'newer' box enabled; clearing it disables that box and
    // shows in TheProgramSettings at once.
    ASSERT_TRUE(config.cbPromptROW->isChecked());
    EXPECT_TRUE(config.cbPromptROWNewer->isEnabled());
    Click(config.cbPromptROW);
    EXPECT_FALSE(config.cbPromptROWNewer->isEnabled());
    EXPECT_FALSE(TheProgramSettings().PromptROW());
}

TEST_F(TformConfigTest, ProxyControlsFollowUseProxyAndPromptAndSaveScrambled) {
    TformConfig config;
    ShowActive(config);
    config.lbGroups->setCurrentRow(3);  // "Proxy Server"
    // Collects the enabled state of the six proxy controls in a fixed order, so the state can be
    // compared as one vector.
    const auto enabled = [&] {
        return std::vector<bool>{config.cbProxyMethod->isEnabled(), config.editProxyServer->isEnabled(),
                                 config.editProxyPort->isEnabled(), config.cbProxyPrompt->isEnabled(),
                                 config.editProxyUser->isEnabled(), config.editProxyPassword->isEnabled()};
    };
    // With Use proxy off, all six are disabled and no method description is shown.
    EXPECT_EQ(enabled(), std::vector<bool>(6, false));
    EXPECT_EQ(config.lblMethodDescription->text(), "");
    Click(config.cbUseProxy);
    EXPECT_EQ(enabled(), std::vector<bool>(6, true));
    EXPECT_EQ(config.lblMethodDescription->text(), "") << "no method selected";
    // Combo index 5 shows its description and gives ProxyType 7, while the file later stores the
    // index, 5, as Method.
    config.cbProxyMethod->setCurrentIndex(5);
    EXPECT_EQ(config.lblMethodDescription->text(),
              "Sends 'USER proxyuser@hostname' and optional password, followed by the FTP client username and "
              "optional password.");
    EXPECT_EQ(TheProgramSettings().ProxyType(), 7);
    TypeAndLeave(config.editProxyUser, "proxy-user");
    TypeAndLeave(config.editProxyPassword, "proxy-secret");
    // Prompt leaves only the last two entries, user and password, disabled.
    Click(config.cbProxyPrompt);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true, false, false}));

    // The queued callback answers the settings dialog with its current result, so
    // ShowSettingsDialog returns without user input; the checks below read the file it wrote.
    ui.QueueDialog([](QDialog& dialog) { return dialog.result(); });
    config.ShowSettingsDialog(nullptr);
    const std::string stored = testenv::ReadFile(SettingsStore().Path());
    // The raw file text holds neither the proxy user nor the password in plain form, yet
    // UnscrambleText recovers the password.
    EXPECT_EQ(stored.find("proxy-secret"), std::string::npos);
    EXPECT_EQ(stored.find("proxy-user"), std::string::npos);
    EXPECT_EQ(UnscrambleText(SettingsStore().ReadString("Proxy", "Password", "")), "proxy-secret");
    EXPECT_EQ(SettingsStore().ReadInteger("Proxy", "Method", -1), 5);
    struct stat info {};
    ASSERT_EQ(::stat(SettingsStore().Path().c_str(), &info), 0);
    // Only the owner may read or write the settings file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(TformConfigTest, InitialPageChoosesThePageShown) {
    struct Case {
        // Values 0 and 1 for initialPage pick that tab whatever is on screen; 2 shows the lastPage
        // tab, e.g. {2, 1, 1, 0} ends on tab 1. The combo always shows initialPage.
        int initialPage, lastPage, shownPage;
        int onScreen;  // the page on screen before preparing
    };
    for (const Case& c : {Case{0, 1, 0, 1}, Case{1, 0, 1, 0}, Case{2, 1, 1, 0}, Case{2, 0, 0, 1}}) {
        SettingsStore().WriteInteger("General", "InitialPage", c.initialPage);
        SettingsStore().WriteInteger("General", "LastPage", c.lastPage);
        TformConfig config;
        // With initialPage 2 the tab is not preset, so the result rests on lastPage alone.
        if (c.initialPage != 2)
            config.pcMain->setCurrentIndex(c.onScreen);
        config.PrepareSettingsDialog();
        EXPECT_EQ(config.pcMain->currentIndex(), c.shownPage) << c.initialPage << "/" << c.lastPage;
        EXPECT_EQ(config.cbInitialPage->currentIndex(), c.initialPage);
    }
}

TEST_F(TformConfigTest, NewDefinitionIsStoredByAcceptWithScrambledLogin) {
    TformConfig config;
    ShowActive(config);
    config.pcMain->setCurrentIndex(1);
    EXPECT_FALSE(config.editName->isEnabled()) << "browsing shows, editing changes";
    Click(config.btnNew);
    // New enters NewDefinition mode and puts the focus in the name field.
    EXPECT_EQ(config.CurrentEditMode(), TformConfig::NewDefinition);
    EXPECT_TRUE(config.editName->hasFocus());
    EXPECT_FALSE(config.pcMain->isTabVisible(0)) << "the Settings page is hidden while editing";
    // While editing, the controls that would leave the editor or start another edit are disabled;
    // so is the user field, since a new definition starts as anonymous.
    for (QWidget* off : {static_cast<QWidget*>(config.btnClose), static_cast<QWidget*>(config.lbConnections),
                         static_cast<QWidget*>(config.btnNew), static_cast<QWidget*>(config.btnWizard),
                         static_cast<QWidget*>(config.editUser)})
        EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
    // A new definition starts with port 21 and with passive and append on.
    EXPECT_EQ(config.editPort->text(), "21");
    EXPECT_TRUE(config.cbPassive->isChecked());
    EXPECT_TRUE(config.cbAppend->isChecked());

    // Typed in tab order: name, server, anonymous box, user, password.
    QTest::keyClicks(config.editName, "Files");
    QTest::keyClick(config.editName, Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "  FTP://files.example ");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(config.editServer->text(), "files.example");
    ASSERT_EQ(QApplication::focusWidget(), config.cbAnonymous);
    // Space clears the Anonymous box, which enables the user field that the next Tab reaches.
    QTest::keyClick(config.cbAnonymous, Qt::Key_Space);
    QTest::keyClick(config.cbAnonymous, Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "ann");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "s3cret");
    EXPECT_EQ(config.editUser->text(), "ann");
    EXPECT_EQ(config.editPassword->text(), "s3cret");
    Click(config.btnAccept);

    EXPECT_EQ(config.CurrentEditMode(), TformConfig::Browsing);
    EXPECT_EQ(Listed(config), (std::vector<std::string>{"Files"}));
    EXPECT_EQ(config.lbConnections->currentItem()->text(), "Files");
    ConnectionDetails stored;
    LoadConnection("Files", stored);
    EXPECT_EQ(stored.Server, "files.example");
    EXPECT_EQ(stored.User, "ann");
    EXPECT_EQ(stored.Password, "s3cret");
    EXPECT_EQ(stored.Port, 21);
    // The raw file text holds neither the user nor the password in plain form.
    const std::string file = testenv::ReadFile(ConnectionStore().Path());
    EXPECT_EQ(file.find("s3cret"), std::string::npos) << "stored scrambled";
    EXPECT_EQ(file.find("ann"), std::string::npos);
    EXPECT_TRUE(ui.Events().empty());
}

TEST_F(TformConfigTest, AcceptRefusesMissingFieldsDuplicatesAndNamesTheStoreCannotHold) {
    StoreDefinition("Files", "files.example");
    TformConfig config;
    ShowActive(config);
    config.pcMain->setCurrentIndex(1);
    Click(config.btnNew);
    // Accept with an empty name beeps, shows no message and focuses the name field; with a name
    // but no server it beeps again and focuses the server field.
    Click(config.btnAccept);
    EXPECT_EQ(ui.EventsOf(UiScript::Kind::Beep).size(), 1u) << "empty name";
    EXPECT_TRUE(config.editName->hasFocus());
    config.editName->setText("Other");
    Click(config.btnAccept);
    EXPECT_EQ(ui.EventsOf(UiScript::Kind::Beep).size(), 2u) << "empty server";
    EXPECT_TRUE(config.editServer->hasFocus());

    config.editServer->setText("x.example");
    // Both names are refused with a message, the focus goes back to the name, and the dialog stays
    // in NewDefinition mode: 'FILES' matches 'Files' apart from letter case, and ' Padded' begins
    // with a blank.
    for (const char* name : {"FILES", " Padded"}) {
        config.editName->setText(name);
        Click(config.btnAccept);
        EXPECT_EQ(config.CurrentEditMode(), TformConfig::NewDefinition) << name;
        EXPECT_TRUE(config.editName->hasFocus());
    }
    const auto messages = ui.EventsOf(UiScript::Kind::Message);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "This connection name is already in use");
    EXPECT_EQ(messages[0].caption, "Error");
    EXPECT_EQ(messages[1].text, "A connection name cannot begin or end with a blank or hold control characters");
    EXPECT_EQ(ListConnections(), (std::vector<std::string>{"Files"})) << "nothing is half-saved";

    // A name that exists only as an empty section is free.
    ConnectionStore().WriteString("Empty", "Comment", "");
    config.editName->setText("Empty");
    Click(config.btnAccept);
    EXPECT_EQ(config.CurrentEditMode(), TformConfig::Browsing);
    EXPECT_EQ(ConnectionStore().ReadString("Empty", "Server", ""), "x.example");
}

TEST_F(TformConfigTest, EditRenameAndDelete) {
    StoreDefinition("Alpha", "a.example");
    StoreDefinition("Beta", "b.example", "keep me");
    StoreDefinition("Gamma", "g.example");
    TformConfig config;
    ShowActive(config);
    // PreselectConnection switches to the connections tab and loads the named definition into the
    // editor.
    config.PreselectConnection("Beta");
    EXPECT_EQ(config.pcMain->currentIndex(), 1);
    EXPECT_EQ(config.editServer->text(), "b.example");
    EXPECT_EQ(config.editUser->text(), "user-Beta");

    // Renaming onto another definition overwrites it and drops the old name.
    Click(config.btnEdit);
    EXPECT_EQ(config.CurrentEditMode(), TformConfig::EditingDefinition);
    // Beta was saved without setting an encryption, which shows as index 1; index 3 is then
    // written as the text '3'.
    EXPECT_EQ(config.cbEncryption->currentIndex(), 1);
    config.cbEncryption->setCurrentIndex(3);
    config.editName->setText("Gamma");
    Click(config.btnAccept);
    EXPECT_EQ(ConnectionStore().ReadString("Gamma", "Encryption", ""), "3");
    EXPECT_EQ(ListConnections(), (std::vector<std::string>{"Alpha", "Gamma"}));
    EXPECT_EQ(Listed(config), (std::vector<std::string>{"Alpha", "Gamma"}));
    EXPECT_EQ(ConnectionStore().ReadString("Gamma", "Server", ""), "b.example");
    EXPECT_EQ(ConnectionStore().ReadString("Gamma", "Comment", ""), "keep me");

    // A rename in letter case only keeps one section, under the new spelling.
    config.PreselectConnection("Alpha");
    Click(config.btnEdit);
    config.editName->setText("ALPHA");
    Click(config.btnAccept);
    // ListConnections now gives Gamma before ALPHA, so the renamed section comes after the
    // existing one in the store.
    EXPECT_EQ(ListConnections(), (std::vector<std::string>{"Gamma", "ALPHA"}));

    // Cancel shows the stored definition again.
    config.PreselectConnection("Gamma");
    Click(config.btnEdit);
    config.editServer->setText("changed.example");
    Click(config.btnCancel);
    // Gamma holds 'b.example' since the rename from Beta.
    EXPECT_EQ(config.editServer->text(), "b.example");

    // Delete asks; "No" keeps it, "Yes" removes it and selects the one before the last.
    ui.QueueMessageAnswer(MessageAnswer::No);
    Click(config.btnDelete);
    EXPECT_EQ(ui.Last().text, "Delete this connection?");
    EXPECT_EQ(ui.Last().buttons, MessageButtons::YesNo);
    EXPECT_EQ(ListConnections().size(), 2u);
    ui.QueueMessageAnswer(MessageAnswer::Yes);
    Click(config.btnDelete);
    EXPECT_EQ(ListConnections(), (std::vector<std::string>{"ALPHA"}));
    EXPECT_EQ(config.lbConnections->currentItem()->text(), "ALPHA");
    EXPECT_EQ(config.editServer->text(), "a.example");
    ui.QueueMessageAnswer(MessageAnswer::Yes);
    // Deleting the only definition empties the list and resets the editor: server empty, connect
    // timeout 20, Anonymous checked and Edit disabled.
    Click(config.btnDelete);
    EXPECT_EQ(config.lbConnections->count(), 0);
    EXPECT_EQ(config.editServer->text(), "");
    EXPECT_EQ(config.editConnectTimeout->text(), "20");
    EXPECT_TRUE(config.cbAnonymous->isChecked());
    EXPECT_FALSE(config.btnEdit->isEnabled());
}

TEST_F(TformConfigTest, FieldRulesWhenLeavingAField) {
    TformConfig config;
    ShowActive(config);
    config.pcMain->setCurrentIndex(1);
    Click(config.btnNew);
    // Editor sub-page 1 holds the port and timeout fields.
    config.pcEditor->setCurrentIndex(1);
    struct Case {
        QLineEdit* field;
        QString typed;
        QString shown;
        std::string error;  // empty: none
    };
    // Invalid text puts back the field's default (21, 20 or 60), not the last value, and shows a
    // message; a number below the minimum is raised without a message, e.g. 3 becomes 5 and 10
    // becomes 15. Ports 0 and 70000 count as invalid.
    const std::vector<Case> cases = {
        {config.editPort, "abc", "21", "Port must be a valid number"},
        {config.editPort, "0", "21", "Port must be a valid number"},
        {config.editPort, "70000", "21", "Port must be a valid number"},
        {config.editPort, "2121", "2121", ""},
        {config.editConnectTimeout, "3", "5", ""},
        {config.editConnectTimeout, "abc", "20", "Timeout must be a valid number of seconds (min = 5)"},
        {config.editReadTimeout, "10", "15", ""},
        {config.editReadTimeout, "0", "60", "Timeout must be a valid number of seconds (min = 15)"},
        {config.editReadTimeout, "90", "90", ""},
    };
    for (const Case& c : cases) {
        const size_t before = ui.EventsOf(UiScript::Kind::Message).size();
        TypeAndLeave(c.field, c.typed);
        EXPECT_EQ(c.field->text(), c.shown) << c.typed.toStdString();
        const auto messages = ui.EventsOf(UiScript::Kind::Message);
        if (c.error.empty()) {
            EXPECT_EQ(messages.size(), before) << c.typed.toStdString();
        } else {
            ASSERT_EQ(messages.size(), before + 1) << c.typed.toStdString();
            EXPECT_EQ(messages.back().text, c.error);
            EXPECT_EQ(messages.back().caption, "Error");
            EXPECT_TRUE(c.field->hasFocus()) << "the focus goes back";
        }
    }

    // "&Set to Default" acts on the "Advanced" sub-page only.
    config.cbPassive->setChecked(false);
    config.pcEditor->setCurrentIndex(0);
    // On sub-page 0 the button leaves the port at 2121.
    Click(config.btnDefault);
    EXPECT_EQ(config.editPort->text(), "2121");
    config.pcEditor->setCurrentIndex(1);
    Click(config.btnDefault);
    EXPECT_EQ(config.editPort->text(), "21");
    EXPECT_TRUE(config.cbPassive->isChecked());
}

TEST_F(TformConfigTest, ReconnectWarningOnlyForTheOpenDefinition) {
    StoreDefinition("Live", "live.example");
    StoreDefinition("Other", "other.example");
    TformConfig config;
    ConnectionDetails live;
    LoadConnection("Live", live);
    // The same script runs twice: editing Other while Live is open shows no warning, and editing
    // Live shows exactly one.
    for (const char* name : {"Other", "Live"}) {
        // The callback captures name by reference; ShowSettingsDialog runs it within the same pass
        // of the loop, while name still holds that pass's value.
        ui.QueueDialog([&](QDialog&) {
            config.PreselectConnection(name);
            config.btnEdit->click();
            config.editComment->setText("edited");
            config.btnAccept->click();
            config.btnClose->click();
            return config.result();
        });
        // Passing &live marks Live as the open connection, whose edits call for a reconnect.
        config.ShowSettingsDialog(&live);
    }
    const auto warnings = ui.EventsOf(UiScript::Kind::Message);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, "You must reconnect to apply new connection settings");
    EXPECT_EQ(warnings[0].caption, "Warning");
    EXPECT_EQ(ConnectionStore().ReadString("Other", "Comment", ""), "edited");
}

TEST_F(TformConfigTest, ConnectButtonChoosesTheSelectedDefinition) {
    StoreDefinition("Alpha", "a.example");
    TformConfig config;
    // Before any dialog has run, there is no choice to take.
    EXPECT_FALSE(config.TakeChosenConnection(nullptr));
    ui.QueueDialog([&](QDialog&) {
        config.PreselectConnection("Alpha");
        config.btnConnect->click();
        return config.result();
    });
    EXPECT_EQ(config.ShowSettingsDialog(nullptr), QDialog::Accepted);
    ConnectionDetails chosen;
    // The choice is copied out and cleared, so a second call returns false.
    EXPECT_TRUE(config.TakeChosenConnection(&chosen));
    EXPECT_EQ(chosen.Server, "a.example");
    EXPECT_FALSE(config.TakeChosenConnection(nullptr)) << "the choice is taken once";
}

TEST_F(TformConfigTest, BrowseButtonsFillTheirFields) {
    TformConfig config;
    ShowActive(config);
    // QueueFiles gives the answer to the next file dialog; an empty list acts as Cancel.
    ui.QueueFiles({"/usr/bin/vim"});
    Click(config.btnBrowseEditor);
    EXPECT_EQ(config.editEditor->text(), "/usr/bin/vim");
    EXPECT_EQ(ui.Last().caption, "Select editor");
    EXPECT_EQ(TheProgramSettings().editor, "/usr/bin/vim");
    ui.QueueFiles({});
    Click(config.btnBrowseEditor);
    // The second dialog records its start folder, the editor path without the file name.
    EXPECT_EQ(ui.Last().text, "/usr/bin/") << "starts in the editor's folder";
    EXPECT_EQ(config.editEditor->text(), "/usr/bin/vim") << "cancel keeps the field";

    config.lbGroups->setCurrentRow(2);
    Click(config.cbSoundDLEn);
    ui.QueueFiles({"/tmp/done.wav"});
    // Once sound is enabled, a click in the sound field itself opens the file dialog.
    QTest::mouseClick(config.editSoundDL, Qt::LeftButton);
    EXPECT_EQ(ui.Last().caption, "Select sound file");
    EXPECT_EQ(TheProgramSettings().SoundFile(), "/tmp/done.wav");

    config.pcMain->setCurrentIndex(1);
    Click(config.btnNew);
    config.pcEditor->setCurrentIndex(1);
    ui.QueueFiles({"/srv/site"});
    Click(config.btnBrowseLocal);
    EXPECT_EQ(ui.Last().caption, "Select Initial Local Folder");
    EXPECT_EQ(config.editLocalFolder->text(), "/srv/site");
}

TEST_F(TformConfigTest, RightClickShowsTheExtendedHintOfEveryNumberedControl) {
    TformConfig config;
    ShowActive(config);
    std::set<int> numbers;
    // Every child widget with a nonzero HelpNumber must have a non-empty hint, and the numbers
    // found must form exactly these ranges.
    for (QWidget* control : config.findChildren<QWidget*>()) {
        if (const int number = HelpNumber(control); number != 0) {
            numbers.insert(number);
            EXPECT_NE(ExtendedHintText(number), "") << number;
        }
    }
    std::set<int> expected;
    for (const auto& [first, last] : {std::pair{1, 9}, {11, 40}, {46, 52}, {201, 221}, {301, 307}})
        for (int number = first; number <= last; ++number)
            expected.insert(number);
    EXPECT_EQ(numbers, expected) << "every option control has its help number";

    // The editor's fields take right clicks while they can be edited.
    config.pcMain->setCurrentIndex(1);
    Click(config.btnNew);
    // A mouse context event on the server field shows hint 207 as a tool tip; a keyboard one,
    // which has no position, shows hint 217 for editTZ.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2), config.editServer->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(config.editServer, &click);
    EXPECT_EQ(QToolTip::text().toStdString(), ExtendedHintText(207));
    EXPECT_NE(QToolTip::text().indexOf("do not include 'ftp://'!"), -1);
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(config.editTZ, &key);
    EXPECT_EQ(QToolTip::text().toStdString(), ExtendedHintText(217));
}

}  // namespace
