#include "app/ConfigStores.h"
#include "config/ConnectionDetails.h"
#include "session/FtpSession.h"
#include "session/SessionFixture.h"
#include "ui/TFormFTP.h"

#include <gtest/gtest.h>

namespace {

class CloseSessionTest : public WindowSessionTest {};

TEST_F(CloseSessionTest, ClosingWhileConnectedAsksThenDisconnectsAndSaves) {
    TestServer server(ServerKind::Pyftpdlib);
    UseServer(server);
    form->show();
    ConnectOrFail();

    ui.QueuePrompt(TPromptForm::ResultNo);  // "Leave &Connected"
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->Session().Client().Connected());
    EXPECT_EQ(ui.Last().caption, "Confirm Program Exit");
    EXPECT_EQ(ui.Last().choices, (std::vector<std::string>{"Disconnect and &Exit", "Leave &Connected"}));
    EXPECT_EQ(SettingsStore().ReadString("MainForm", "Position", ""), "") << "nothing is saved when staying";

    ui.QueuePrompt(TPromptForm::ResultYes);  // "Disconnect and &Exit"
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->Session().Client().Connected());
    EXPECT_FALSE(form->IsConnected());
    EXPECT_NE(ConnectionStore().ReadString(form->Session().Details().Name, "ColF0", ""), "")
        << "the remote column widths are kept for the next session";
    EXPECT_NE(SettingsStore().ReadString("MainForm", "Position", ""), "");
}

}  // namespace
