/*
 * Drives the connection wizard with real mouse clicks and key presses. It checks that each page's
 * Next button stays off until the page is filled in, that leaving the server field strips blanks
 * and the scheme, and that Finish writes one section to the connection store. The fixture empties
 * the store before and after each test, so no definition is left over from another run. One test
 * runs the wizard from the config dialog through a queued dialog script and checks the refusal
 * messages for names. Another checks that Cancel writes nothing and that a picture click reaches
 * its callback.
 */
#include "config/ConfigStores.h"
#include "config/ConnectionDetails.h"
#include "config/Scramble.h"
#include "support/SettingsGuard.h"
#include "support/UiScript.h"
#include "ui/TWizardForm.h"
#include "ui/TformConfig.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace {

// Each test gets its own SettingsGuard and UiScript; as the tests use it, UiScript records the
// messages shown and runs queued callbacks when a dialog is opened.
struct TWizardFormTest : ::testing::Test {
    SettingsGuard settings;
    UiScript ui;
    void SetUp() override {
        // Deletes every listed connection, so a definition from an earlier test cannot make a name
        // look taken.
        for (const std::string& name : ListConnections())
            DeleteConnection(name);
    }
    // Clearing again on exit keeps sections written here out of later tests.
    void TearDown() override { SetUp(); }

    // Waits for the window to become active, because the field rules checked below run on focus
    // changes that need an active window to behave as they do for a user.
    static void ShowActive(QWidget& window) {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // The Next button's enabled state is how a page's completeness shows to the user.
    static bool NextEnabled(QWizard& wizard) { return wizard.button(QWizard::NextButton)->isEnabled(); }
    static void Next(QWizard& wizard) { QTest::mouseClick(wizard.button(QWizard::NextButton), Qt::LeftButton); }
    // Focus comes first so the key clicks land in the field, and a later Tab can run its leave
    // rule.
    static void Type(QLineEdit* field, const QString& text) {
        field->setFocus();
        QTest::keyClicks(field, text);
    }
};

TEST_F(TWizardFormTest, PagesCompleteOnlyWhenFilledInAndFinishStoresTheDefinition) {
    TWizardForm wizard;
    ShowActive(wizard);
    EXPECT_EQ(wizard.windowTitle(), "Connection Wizard");
    EXPECT_EQ(wizard.currentPage(), wizard.pgIntro);
    Next(wizard);
    EXPECT_EQ(wizard.currentPage(), wizard.pgName);
    // An empty name leaves the name page incomplete.
    EXPECT_FALSE(NextEnabled(wizard));
    Type(wizard.editName, "Files");
    EXPECT_TRUE(NextEnabled(wizard));
    Next(wizard);
    EXPECT_EQ(wizard.currentPage(), wizard.pgAddress);
    EXPECT_FALSE(NextEnabled(wizard));
    Type(wizard.editServer, "  FTP://files.example ");
    QTest::keyClick(wizard.editServer, Qt::Key_Tab);
    EXPECT_EQ(wizard.editServer->text(), "files.example");
    Next(wizard);
    EXPECT_EQ(wizard.currentPage(), wizard.pgAccount);

    // On the account page a blank user keeps Next off, and Hide Typing starts checked, so the
    // password is masked.
    EXPECT_FALSE(NextEnabled(wizard));
    EXPECT_TRUE(wizard.cbHide->isChecked());
    EXPECT_EQ(wizard.editPassword->echoMode(), QLineEdit::Password);
    // QPoint(4, 4) hits the check box's indicator. Checking Anonymous completes the page and
    // disables both the user field and Hide Typing, and the second click undoes all three.
    QTest::mouseClick(wizard.cbAnon, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(NextEnabled(wizard));
    EXPECT_FALSE(wizard.editUser->isEnabled());
    EXPECT_FALSE(wizard.cbHide->isEnabled());
    QTest::mouseClick(wizard.cbAnon, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_FALSE(NextEnabled(wizard));
    Type(wizard.editUser, "ann");
    Type(wizard.editPassword, "s3cret");
    QTest::mouseClick(wizard.cbHide, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(wizard.editPassword->echoMode(), QLineEdit::Normal) << "Hide Typing off shows the password";
    Next(wizard);
    EXPECT_EQ(wizard.currentPage(), wizard.pgDone);
    QTest::mouseClick(wizard.button(QWizard::FinishButton), Qt::LeftButton);

    // Finish accepts the dialog, and the whole section is compared. User and password go through
    // ScrambleText, Anonymous is '0' after the box was toggled twice, and Port, Timeout and
    // Passive are written although no page asks for them.
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    const ConfigStore::KeyValues keys = ConnectionStore().ReadSectionValues("Files");
    const ConfigStore::KeyValues expected = {{"Server", "files.example"}, {"Anonymous", "0"},
                                             {"User", ScrambleText("ann")}, {"Password", ScrambleText("s3cret")},
                                             {"Folder", ""},  {"Port", "21"}, {"Timeout", "30"}, {"Passive", "1"}};
    EXPECT_EQ(keys, expected);
    // LoadConnection turns the scrambled password back into 's3cret'.
    ConnectionDetails loaded;
    LoadConnection("Files", loaded);
    EXPECT_EQ(loaded.Password, "s3cret");
    EXPECT_EQ(loaded.ConnectTimeout, 20) << "keys the wizard does not write take the defaults";
}

TEST_F(TWizardFormTest, DuplicateNamesAreRefusedAndAnonymousStoresNoLogin) {
    ConnectionDetails existing;
    existing.Name = "Files";
    existing.Server = "files.example";
    ASSERT_TRUE(SaveConnection(existing));
    // Writes a section 'Empty' that holds only a Comment key; the wizard later accepts that name
    // for a new definition.
    ConnectionStore().WriteString("Empty", "Comment", "left over");

    TformConfig config;
    // QueueDialog hands this callback the next dialog opened, here the wizard that RunWizard
    // creates, hence the cast to TWizardForm; the callback returns the wizard's own result.
    ui.QueueDialog([&](QDialog& dialog) {
        auto& wizard = static_cast<TWizardForm&>(dialog);
        ShowActive(wizard);
        Next(wizard);
        // 'FILES' differs from the stored 'Files' only in letter case and is refused as a
        // duplicate, while ' Padded' begins with a blank; each refusal keeps the name page, with
        // the focus in the field.
        for (const char* name : {"FILES", " Padded"}) {
            wizard.editName->setText(name);
            Next(wizard);
            EXPECT_EQ(wizard.currentPage(), wizard.pgName) << name;
            EXPECT_TRUE(wizard.editName->hasFocus());
        }
        wizard.editName->setText("Empty");  // only an empty section: free
        Next(wizard);
        wizard.editServer->setText("anon.example");
        Next(wizard);
        // Checking Anonymous directly completes the account page without a user or password.
        wizard.cbAnon->setChecked(true);
        Next(wizard);
        wizard.button(QWizard::FinishButton)->click();
        return wizard.result();
    });
    EXPECT_TRUE(config.RunWizard());

    const auto messages = ui.EventsOf(UiScript::Kind::Message);
    // One message for each refused name, in the order of the loop.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "This Connection Name is already in use, please try another!");
    EXPECT_EQ(messages[0].caption, "Error");
    EXPECT_EQ(messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(messages[1].text, "A connection name cannot begin or end with a blank or hold control characters");
    // Reading back "" rather than the '?' default shows the keys are present but empty: an
    // anonymous definition stores no login.
    EXPECT_EQ(ConnectionStore().ReadString("Empty", "User", "?"), "");
    EXPECT_EQ(ConnectionStore().ReadString("Empty", "Password", "?"), "");
    EXPECT_EQ(ConnectionStore().ReadString("Empty", "Server", ""), "anon.example");
    // After RunWizard returns true, the config dialog lists the new name, selects it and loads its
    // server into the editor.
    EXPECT_EQ(config.lbConnections->currentItem()->text(), "Empty") << "listed and selected";
    EXPECT_EQ(config.editServer->text(), "anon.example");
}

TEST_F(TWizardFormTest, CancelWritesNothingAndThePictureOpensTheMakersPage) {
    TWizardForm wizard;
    int pictureClicks = 0;
    // Replacing OnPictureClicked with a counter lets the test count the click instead of running
    // the default action.
    wizard.OnPictureClicked = [&] { ++pictureClicks; };
    ShowActive(wizard);
    QTest::mouseClick(wizard.imgPicture, Qt::LeftButton);
    EXPECT_EQ(pictureClicks, 1);
    Next(wizard);
    wizard.editName->setText("Files");
    Next(wizard);
    wizard.editServer->setText("files.example");
    // Cancel comes after the name and server are filled in, so the empty connection list shows
    // that nothing is written before Finish.
    wizard.button(QWizard::CancelButton)->click();
    EXPECT_EQ(wizard.result(), QDialog::Rejected);
    EXPECT_TRUE(ListConnections().empty());
}

}  // namespace
