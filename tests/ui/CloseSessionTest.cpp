/*
 * Closing the main window while a session is connected asks first. "Leave Connected" keeps the
 * connection and saves nothing; "Disconnect and Exit" disconnects, keeps the remote column widths
 * in the connection store and saves the window position. A close requested while CWD waits on a
 * scripted server that never answers is refused at once. The answer Yes ends the running operation
 * by disconnecting, no failure message appears, and the window hides only after the operation has
 * unwound.
 */
#include "config/ConfigStores.h"
#include "config/ConnectionDetails.h"
#include "session/FtpSession.h"
#include "support/ScriptedServer.h"
#include "support/WaitFor.h"
#include "ui/TFormFTP.h"
#include "ui/WindowFixture.h"

#include <QTimer>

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

// A close asked for while an operation waits on the network ends that operation first and closes
// only once it has unwound, without reporting the failure the user caused.
TEST_F(CloseSessionTest, ClosingDuringAnOperationEndsItAndClosesAfterwards) {
    // The server greets, reads the CWD line and never answers it, keeping the control connection
    // open meanwhile.
    ScriptedServer server([](ScriptedSession& s) {
        s.Reply("220 ready");
        s.ReadLine();  // CWD: held back
        s.Control().ReceiveAll(8000);
    });
    form->show();
    ConnectClientOnly(server.Port(), 8000);
    session->ShowConnectionState(true);
    ui.QueuePrompt(TPromptForm::ResultYes);  // "Disconnect and &Exit"
    bool closedAtOnce = true;
    // The close fires from the event loop 300 ms later, while FTP_CHDIR below is still waiting for
    // its reply.
    QTimer::singleShot(300, form.get(), [&] { closedAtOnce = form->close(); });

    // Busy marks an operation in progress. A close that arrives inside it must return false and
    // wait rather than destroy the window under the running call.
    session->Busy().Begin();
    EXPECT_FALSE(session->FTP_CHDIR("/slow", true));
    const bool visibleWhileUnwinding = form->isVisible();
    session->Busy().End();

    EXPECT_FALSE(closedAtOnce);
    EXPECT_TRUE(visibleWhileUnwinding) << "the window waits for the operation";
    EXPECT_FALSE(session->Client().Connected());
    EXPECT_EQ(ui.Last().caption, "Confirm Program Exit");
    EXPECT_TRUE(Messages().empty()) << "the ended operation reports nothing";
    EXPECT_TRUE(WaitFor([this] { return !form->isVisible(); })) << "the window closes once the operation is over";
    server.Finish();
}

}  // namespace
