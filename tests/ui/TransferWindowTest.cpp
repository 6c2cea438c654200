// What the window does while a transfer operation runs: the remote refresh and the lists' pop-up
// menus are out of reach, and a local refresh held back meanwhile runs at its end.
#include "local/LocalPane.h"
#include "model/FileListView.h"
#include "session/SessionFixture.h"
#include "support/SettingsGuard.h"
#include "support/TestEnvironment.h"
#include "transfer/TformProgress.h"
#include "transfer/TransferOperation.h"
#include "transfer/TransferService.h"
#include "remote/RemotePane.h"
#include "ui/TFormFTP.h"
#include "ui/WindowFixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <fstream>
#include <string>

namespace {

class TransferWindowTest : public WindowSessionTest {
protected:
    SettingsGuard settings;
};

TEST_F(TransferWindowTest, OperationLocksRefreshAndMenusWhileItsWindowTakesInput) {
    TransferOperation& transfer = form->Transfers().Operation();
    QAbstractItemView* remoteView = form->Remote().List().DetailsView();
    transfer.BeginTransferOperation(TransferOperation::Download, 1, 10, false, true);
    EXPECT_FALSE(form->Remote().Action(RemotePane::Command::Refresh)->isEnabled());
    EXPECT_EQ(remoteView->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_EQ(form->Local().List().ListView()->contextMenuPolicy(), Qt::NoContextMenu);
    // The main window holds back input during the operation; the progress window's Abort still answers.
    QTest::mouseClick(transfer.Window().btnAbort, Qt::LeftButton);
    EXPECT_TRUE(transfer.AbortRequested());
    transfer.EndTransferOperation();
    EXPECT_EQ(remoteView->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_EQ(form->Local().List().ListView()->contextMenuPolicy(), Qt::ActionsContextMenu);
}

TEST_F(TransferWindowTest, LocalRefreshHeldBackDuringTheOperationRunsAtItsEnd) {
    const std::string folder = testenv::MakeTempDir("transfer-local");
    for (int i = 0; i < 60; ++i)
        std::ofstream(folder + "/f" + std::to_string(i));
    LocalPane& local = form->Local();
    local.ChangeLocalFolder(folder);
    local.onRefreshTimer();
    auto* refreshTimer = local.findChild<QTimer*>("oRefreshTimer");
    ASSERT_NE(refreshTimer, nullptr);
    refreshTimer->stop();

    form->Transfers().Operation().BeginTransferOperation(TransferOperation::Download, 1, 10, false, true);
    local.OnShellNotify();  // a file arrived in the shown folder
    EXPECT_TRUE(local.RefreshPending());
    EXPECT_FALSE(refreshTimer->isActive());
    form->Transfers().Operation().EndTransferOperation();
    EXPECT_TRUE(refreshTimer->isActive());
}

}  // namespace
