#include "config/ConfigStores.h"
#include "config/ConnectionDetails.h"
#include "session/FtpSession.h"
#include "support/SettingsGuard.h"
#include "support/TestEnvironment.h"
#include "ui/TFormFTP.h"
#include "ui/TformConfig.h"
#include "ui/TformConnect.h"
#include "ui/TformQuick.h"
#include "ui/WindowFixture.h"
#include "ui/WindowParts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <memory>

#include <sys/stat.h>

namespace {

class QuickConnectTest : public WindowSessionTest {
protected:
    void SetUp() override {
        for (const std::string& name : ListConnections())
            DeleteConnection(name);
        WindowSessionTest::SetUp();
        form->show();
    }
    void TearDown() override {
        WindowSessionTest::TearDown();
        for (const std::string& name : ListConnections())
            DeleteConnection(name);
    }

    // Answers the next quick-connect dialog with these fields, typed as a user would.
    void QueueQuickConnect(const QString& server, const QString& port, const QString& user, const QString& password) {
        ui.QueueDialog([=](QDialog& dialog) {
            auto& quick = static_cast<TformQuick&>(dialog);
            quick.show();
            quick.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&quick));
            for (auto [field, text] : {std::pair{quick.editServer, server}, std::pair{quick.editPort, port},
                                       std::pair{quick.editName, user}, std::pair{quick.editPassword, password}}) {
                field->setFocus();
                field->selectAll();
                QTest::keyClicks(field, text);
                QTest::keyClick(field, Qt::Key_Tab);
            }
            QTest::mouseClick(quick.btnConnect, Qt::LeftButton);
            quick.hide();
            return quick.result();
        });
    }
    void Disconnect() {
        WindowPart(*form, "actionDisconnect")->trigger();
        EXPECT_FALSE(session->Client().Connected());
    }
    void StoreDefinition(const std::string& name, int port, const std::string& user, const std::string& password) {
        ConnectionDetails record;
        record.Name = name;
        record.Server = "127.0.0.1";
        record.Port = port;
        record.User = user;
        record.Password = password;
        ASSERT_TRUE(SaveConnection(record));
    }

    SettingsGuard settings;
};

TEST_F(QuickConnectTest, CtrlNOpensQuickConnectAndTheMenuShowsIt) {
    EXPECT_EQ(WindowPart(*form, "actionQuickConnect")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(WindowPart(*form, "actionQuickConnect")->toolTip(), "Connect to a remote site without a connection definition");
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ui.QueueDialog([](QDialog& dialog) { return dialog.result(); });
    QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_FALSE(ui.EventsOf(UiScript::Kind::Dialog).empty());
    EXPECT_EQ(ui.Last().caption, "Quick Connect");
    EXPECT_FALSE(session->Client().Connected()) << "cancel connects nothing";

    // Tab walks the fields in reading order.
    TformQuick& quick = *WindowPart<TformQuick>(*form, "formQuick");
    std::vector<QWidget*> chain;
    for (QWidget* widget = quick.editServer; chain.size() < 8; widget = widget->nextInFocusChain())
        if (widget->focusPolicy() & Qt::TabFocus) chain.push_back(widget);
    EXPECT_EQ(chain, (std::vector<QWidget*>{quick.editServer, quick.editPort, quick.editName, quick.editPassword,
                                            quick.cbEncryption, quick.cbPassive, quick.cbUseProxy, quick.btnConnect}));
}

TEST_F(QuickConnectTest, PlainHostAndAddressFormsLogInAndStoreNothing) {
    TestServer server(ServerKind::Pyftpdlib);
    std::filesystem::create_directory(server.localFolder + "/sub");
    const QString port = QString::number(server.port);
    DebugLogFile log;
    struct Case {
        QString server, port, user, password;
        std::string folder;
    };
    const std::vector<Case> cases = {
        {"127.0.0.1", port, "tester", "secret", "/"},
        {" FTP://tester:secret@127.0.0.1:" + port + "/sub", "1", "nobody", "wrong", "/sub"},
        {"tester@127.0.0.1:" + port, "1", "nobody", "secret", "/"},  // the password field still counts
    };
    for (const Case& c : cases) {
        QueueQuickConnect(c.server, c.port, c.user, c.password);
        WindowPart(*form, "actionQuickConnect")->trigger();
        ASSERT_TRUE(session->LoggedIn()) << c.server.toStdString() << ": " << Header();
        EXPECT_EQ(session->Details().CurrentFolder, c.folder);
        EXPECT_EQ(session->Details().Name, "Quick Connect");
        // The fields keep what was typed, the server field without its "ftp://".
        EXPECT_EQ(WindowPart<TformQuick>(*form, "formQuick")->editName->text(), c.user);
        EXPECT_EQ(WindowPart<TformQuick>(*form, "formQuick")->editPort->text(), c.port);
        EXPECT_FALSE(WindowPart<TformQuick>(*form, "formQuick")->editServer->text().startsWith("FTP://"));
        Disconnect();
    }
    EXPECT_TRUE(ListConnections().empty()) << testenv::ReadFile(ConnectionStore().Path());
    EXPECT_EQ(log.Text().find("secret"), std::string::npos) << "passwords never reach the debug log";
    EXPECT_TRUE(Messages().empty()) << Messages().front().text;
}

TEST_F(QuickConnectTest, AnAddressWithoutUserLogsInAnonymously) {
    TestServer server(ServerKind::Vsftpd);
    QueueQuickConnect("ftp://127.0.0.1:" + QString::number(server.port) + "/pub", "21", "someone", "");
    WindowPart(*form, "actionQuickConnect")->trigger();
    ASSERT_TRUE(session->LoggedIn()) << Header();
    EXPECT_TRUE(session->Details().Anonymous);
    EXPECT_EQ(session->Details().CurrentFolder, "/pub");
    Disconnect();
    EXPECT_TRUE(ListConnections().empty());
}

TEST_F(QuickConnectTest, DefinitionsCreatedEditedAndConnectedThroughTheDialogs) {
    TestServer server(ServerKind::Pyftpdlib);
    TformConfig config;
    formConfig = &config;
    const std::shared_ptr<void> uninstall(nullptr, [](void*) { formConfig = nullptr; });
    DebugLogFile log;

    // Create through the settings dialog and connect with its "&Connect" button.
    ui.QueueDialog([&](QDialog&) {
        config.pcMain->setCurrentIndex(1);
        config.btnNew->click();
        config.editName->setText("Mine");
        config.editServer->setText("127.0.0.1");
        config.cbAnonymous->click();
        config.editUser->setText(QString::fromStdString(server.user));
        config.editPassword->setText(QString::fromStdString(server.password));
        config.pcEditor->setCurrentIndex(1);
        config.editPort->setText(QString::number(server.port));
        config.btnAccept->click();
        config.btnConnect->click();
        return config.result();
    });
    WindowPart(*form, "actionSettings")->trigger();
    ASSERT_TRUE(session->LoggedIn()) << Header();
    EXPECT_EQ(session->Details().Name, "Mine");
    Disconnect();
    EXPECT_NE(ConnectionStore().ReadString("Mine", "ColF0", ""), "") << "a definition keeps its column widths";

    // With two definitions the connect command asks through the list; its "Edit" opens the editor.
    StoreDefinition("Zeta", server.port, server.user, server.password);
    ui.QueueDialog([](QDialog& dialog) {
        auto& list = static_cast<TformConnect&>(dialog);
        EXPECT_EQ(list.lbList->count(), 2);
        list.lbList->setCurrentRow(1);
        list.done(TformConnect::EditResult);
        return list.result();
    });
    ui.QueueDialog([&](QDialog&) {
        EXPECT_EQ(config.lbConnections->currentItem()->text(), "Zeta");
        EXPECT_EQ(config.pcMain->currentIndex(), 1);
        config.btnEdit->click();
        config.editName->setText("Renamed");
        config.btnAccept->click();
        config.btnClose->click();
        return config.result();
    });
    WindowPart(*form, "actionConnect")->trigger();
    EXPECT_FALSE(session->Client().Connected()) << "Edit connects nothing";
    EXPECT_EQ(ListConnections(), (std::vector<std::string>{"Mine", "Renamed"}));

    ui.QueueDialog([](QDialog& dialog) {
        auto& list = static_cast<TformConnect&>(dialog);
        list.lbList->setCurrentRow(1);
        list.btnConnect->click();
        return list.result();
    });
    WindowPart(*form, "actionConnect")->trigger();
    ASSERT_TRUE(session->LoggedIn()) << Header();
    EXPECT_EQ(session->Details().Name, "Renamed");
    Disconnect();

    // Deleted through the dialog.
    ui.QueueDialog([&](QDialog&) {
        config.PreselectConnection("Mine");
        config.btnDelete->click();
        config.btnClose->click();
        return config.result();
    });
    ui.QueueMessageAnswer(MessageAnswer::Yes);
    WindowPart(*form, "actionSettings")->trigger();
    EXPECT_EQ(ListConnections(), (std::vector<std::string>{"Renamed"}));

    const std::string file = testenv::ReadFile(ConnectionStore().Path());
    EXPECT_EQ(file.find(server.password), std::string::npos) << "stored scrambled";
    EXPECT_EQ(log.Text().find(server.password), std::string::npos) << "passwords never reach the debug log";
    struct stat info {};
    ASSERT_EQ(::stat(ConnectionStore().Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
