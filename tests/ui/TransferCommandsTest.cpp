// The window's Download and Upload commands drive the engines between the two panes.
#include "config/Config.h"
#include "local/LocalPane.h"
#include "model/FileListView.h"
#include "remote/RemotePane.h"
#include "support/ListRows.h"
#include "support/SettingsGuard.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"
#include "transfer/TransferService.h"
#include "ui/TFormFTP.h"
#include "ui/WindowFixture.h"
#include "ui/WindowParts.h"

#include <QAction>
#include <QMenu>

#include <filesystem>
#include <fstream>

namespace {

class TransferCommandsTest : public WindowSessionTest {
protected:
    SettingsGuard settings;
};

TEST_F(TransferCommandsTest, ShortcutsMenuAndBothDirections) {
    EXPECT_EQ(WindowPart(*form, "actionDownload")->shortcut(), QKeySequence("Ctrl+D"));
    EXPECT_EQ(WindowPart(*form, "actionUpload")->shortcut(), QKeySequence("Ctrl+U"));
    EXPECT_EQ(WindowPart(*form, "actionDownload")->toolTip(), "Download selected file(s) from the server");
    EXPECT_EQ(WindowPart(*form, "actionUpload")->toolTip(), "Upload selected file(s) to the server");
    const QMenu* menu = form->findChild<QMenu*>("mnuTransfer");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->actions().contains(WindowPart(*form, "actionDownload")));
    EXPECT_TRUE(menu->actions().contains(WindowPart(*form, "actionUpload")));

    TestServer server(ServerKind::Pyftpdlib);
    std::ofstream(server.localFolder + "/remote.bin") << "from the server";
    const std::string local = testenv::MakeTempDir("commands");
    std::ofstream(local + "/local.bin") << "from here";
    UseServer(server);
    form->show();
    ConnectOrFail();
    form->Local().ChangeLocalFolder(local);
    form->Remote().ChangeRemoteFolder("/");

    SelectName(&form->Remote().List(), "remote.bin");
    form->UpdateRemoteCommands();
    WindowPart(*form, "actionDownload")->trigger();
    EXPECT_EQ(testenv::ReadFile(local + "/remote.bin"), "from the server");
    // The local list shows the new file.
    const auto localListed = [this] {
        for (const auto& item : form->Local().Entries())
            if (item->Name == "remote.bin")
                return true;
        return false;
    };
    EXPECT_TRUE(WaitFor(localListed));

    SelectName(&form->Local().List(), "local.bin");
    form->Local().UpdateCommands();
    WindowPart(*form, "actionUpload")->trigger();
    EXPECT_EQ(testenv::ReadFile(server.localFolder + "/local.bin"), "from here");
    bool listed = false;
    for (const auto& item : form->Remote().Entries())
        listed = listed || item->Name == "local.bin";
    EXPECT_TRUE(listed);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(TransferCommandsTest, CompressionToggleSendsAZipAndUnpackingBringsTheFileBack) {
    TestServer server(ServerKind::Pyftpdlib);
    const std::string local = testenv::MakeTempDir("commands");
    std::ofstream(local + "/notes.txt") << "packed on the way";
    UseServer(server);
    form->show();
    ConnectOrFail();
    form->Local().ChangeLocalFolder(local);
    form->Remote().ChangeRemoteFolder("/");

    WindowPart(*form, "actionCompress")->setChecked(true);
    SelectName(&form->Local().List(), "notes.txt");
    form->Local().UpdateCommands();
    WindowPart(*form, "actionUpload")->trigger();
    ASSERT_TRUE(std::filesystem::exists(server.localFolder + "/notes.txt.zip"));
    EXPECT_FALSE(std::filesystem::exists(server.localFolder + "/notes.txt"));
    EXPECT_TRUE(std::filesystem::is_empty(form->Transfers().TemporaryFolder()));

    std::filesystem::remove(local + "/notes.txt");
    TheProgramSettings().SetDecompress(true);
    form->Remote().ChangeRemoteFolder("/");
    SelectName(&form->Remote().List(), "notes.txt.zip");
    form->UpdateRemoteCommands();
    WindowPart(*form, "actionDownload")->trigger();
    EXPECT_EQ(testenv::ReadFile(local + "/notes.txt"), "packed on the way");
    EXPECT_FALSE(std::filesystem::exists(local + "/notes.txt.zip"));
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
