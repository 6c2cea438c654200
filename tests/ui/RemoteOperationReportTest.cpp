// Deletes and attribute changes run as operations of the progress window, one report line per entry.
#include "config/Config.h"
#include "remote/RemotePane.h"
#include "support/ListRows.h"
#include "support/SettingsGuard.h"
#include "transfer/TformProgress.h"
#include "transfer/TransferOperation.h"
#include "transfer/TransferService.h"
#include "ui/TFormFTP.h"
#include "ui/WindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QListWidget>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class RemoteOperationReportTest : public WindowSessionTest {
protected:
    // Each line with its state: "+" done, "-" failed, " " neither, "=" the operation's end.
    std::vector<std::string> Report() {
        TformProgress& window = form->Transfers().Operation().Window();
        std::vector<std::string> lines;
        for (int row = 0; row < window.lvReport->count(); ++row) {
            const ReportState state = window.ReportLineState(row);
            const char* mark = state == ReportState::Done     ? "+"
                               : state == ReportState::Failed ? "-"
                               : state == ReportState::None   ? " "
                                                              : "=";
            lines.push_back(mark + window.lvReport->item(row)->text().toStdString());
        }
        return lines;
    }

    void SelectAlso(const std::string& name) {
        const QModelIndexList before = form->Remote().List().selectionModel()->selectedRows();
        SelectName(&form->Remote().List(), name);
        for (const QModelIndex& index : before)
            form->Remote().List().selectionModel()->select(index, QItemSelectionModel::Select |
                                                                      QItemSelectionModel::Rows);
        form->UpdateRemoteCommands();
    }

    SettingsGuard settings;
};

TEST_F(RemoteOperationReportTest, DeleteAndAttributesReportInTheProgressWindow) {
    TestServer server(ServerKind::Pyftpdlib);
    fs::create_directory(server.localFolder + "/tree");
    std::ofstream(server.localFolder + "/tree/inner.txt") << "x";
    std::ofstream(server.localFolder + "/top.txt") << "x";
    std::ofstream(server.localFolder + "/kept.txt") << "x";
    UseServer(server);
    form->show();
    ConnectOrFail();
    form->Remote().ChangeRemoteFolder("/");

    SelectName(&form->Remote().List(), "kept.txt");
    form->UpdateRemoteCommands();
    ui.QueueInput(std::string("600"));
    form->Remote().Action(RemotePane::Command::ChangeAttributes)->trigger();
    EXPECT_EQ(Report(), std::vector<std::string>{"=Operation complete."});
    EXPECT_EQ(fs::status(server.localFolder + "/kept.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    SelectName(&form->Remote().List(), "tree");
    SelectAlso("top.txt");
    TheProgramSettings().SetSpeedLimits(true);  // would offer "Full Speed" to a transfer
    ui.QueueMessageAnswer(MessageAnswer::YesToAll);
    ui.QueueMessageAnswer(MessageAnswer::Yes);
    form->Remote().Action(RemotePane::Command::Delete)->trigger();
    EXPECT_EQ(Report(),
              (std::vector<std::string>{"+tree", "+/tree/inner.txt", "+top.txt", "=Operation complete."}));
    EXPECT_FALSE(form->Transfers().Operation().Window().cbFullSpeed->isVisible());
    EXPECT_FALSE(fs::exists(server.localFolder + "/tree"));
    EXPECT_FALSE(fs::exists(server.localFolder + "/top.txt"));
    EXPECT_TRUE(fs::exists(server.localFolder + "/kept.txt"));
}

}  // namespace
