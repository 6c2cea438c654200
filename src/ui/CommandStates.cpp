#include "local/LocalPane.h"
#include "local/SyncBrowsing.h"
#include "model/FileListView.h"
#include "session/FtpSession.h"
#include "transfer/RemoteEditing.h"
#include "transfer/TransferService.h"
#include "ui/TFormFTP.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTreeView>

namespace {

const QColor kReadOnlyColour(255, 240, 240);
const QColor kCompressionColour(235, 255, 232);

bool IsParentEntry(const FileListView* list, int row) {
    const QAbstractItemModel* model = list->model();
    return model && model->data(model->index(row, 0)).toString() == "..";
}

void EnableAll(std::initializer_list<QAction*> actions, bool enabled) {
    for (QAction* action : actions) action->setEnabled(enabled);
}

}  // namespace

void TFormFTP::SetInitialCommandStates() {
    EnableAll({actionConnect, actionQuickConnect, actionSettings, actionFileExit, actionHelpContents, actionAbout,
               actionHome, actionLicense, actionViewLog,
               actionViewFolders, actionFilter, actionFilterForm, actionGetVersion, actionConnectMenu},
              true);
    EnableAll({actionDisconnect, actionRenameRemote, actionOpenRemote, actionEditLocal,
               actionEditRemote, actionDeleteRemote, actionSiteChmod,
               actionNewFolderRemote, actionRemoteSize, actionDownload, actionUpload,
               actionRefreshRemote, actionNavigateUpRemote, actionSitePassword, actionViewSite,
               actionRemoteStartup},
              false);
    transfers_->SetCompressionOn(false);
    ShowSyncBrowsing();
}

void TFormFTP::SetViewStyle(FileListView* list, QAction* listAction, QAction* detailsAction, bool details) {
    list->SetStyle(details ? FileListView::Style::Details : FileListView::Style::List);
    listAction->setEnabled(details);
    detailsAction->setEnabled(!details);
}

void TFormFTP::UpdateRemoteCommands() {
    if (session_->Busy().IsBusy()) {
        EnableAll({actionDownload, actionRenameRemote, actionDeleteRemote, actionOpenRemote, actionEditRemote,
                   actionNavigateUpRemote, actionRefreshRemote, actionNewFolderRemote},
                  false);
        return;
    }
    // Without a connection the connection table's disabled states stand.
    if (!IsConnected()) return;
    actionOpenRemote->setEnabled(transfers_->Editing().RemoteOpenCheck());
    actionEditRemote->setEnabled(transfers_->Editing().RemoteEditCheck());
    const bool readOnly = ReadOnlyConnection();
    const QList<int> selected = lvRemote->SelectedRows();
    const bool oneOrdinary = selected.size() == 1 && !IsParentEntry(lvRemote, selected.front());
    EnableAll({actionNavigateUpRemote, actionRefreshRemote}, true);
    actionNewFolderRemote->setEnabled(!readOnly);
    actionDownload->setEnabled(selected.size() >= 2 || oneOrdinary);
    if (readOnly) return;
    if (selected.size() == 1) {
        EnableAll({actionRenameRemote, actionDeleteRemote, actionSiteChmod}, oneOrdinary);
    } else {
        EnableAll({actionDeleteRemote, actionSiteChmod}, selected.size() >= 2);
        actionRenameRemote->setEnabled(false);
    }
}

void TFormFTP::UpdateLocalCommands() {
    const FileListView& list = local_->List();
    const QList<int> selected = list.SelectedRows();
    actionUpload->setEnabled(IsConnected() && !ReadOnlyConnection() && !selected.isEmpty());
    const QAbstractItemModel* model = list.model();
    actionEditLocal->setEnabled(selected.size() == 1 && model &&
                                IsTextFileName(model->data(model->index(selected.front(), 0)).toString().toStdString()));
}

void TFormFTP::ShowSyncBrowsing() {
    actionSyncBrowse->setEnabled(syncBrowse_->Available());
    actionSyncBrowse->setChecked(syncBrowse_->IsOn());
}

void TFormFTP::SetConnectionCommands(bool connected) {
    const bool readOnly = ReadOnlyConnection();
    EnableAll({actionDisconnect, actionRefreshRemote, actionRemoteSize, actionNavigateUpRemote, actionSitePassword,
               actionViewSite, actionRemoteStartup},
              connected);
    tvRemote->setEnabled(connected);
    btnTotalSize->setEnabled(connected);
    EnableAll({actionNewFolderRemote, actionUpload}, connected && !readOnly);
    actionQuickConnect->setEnabled(!connected);
    EnableAll({actionDownload, actionRenameRemote, actionDeleteRemote, actionSiteChmod, actionOpenRemote,
               actionEditRemote},
              false);
    actionCompress->setEnabled(!connected || !readOnly);
    UpdateRemoteListColour();
    local_->UpdateCommands();
}

void TFormFTP::UpdateRemoteListColour() {
    const QColor window = QApplication::palette().color(QPalette::Base);
    QColor colour = window;
    if (IsConnected() && ReadOnlyConnection()) {
        colour = kReadOnlyColour;
    } else if (IsConnected() && transfers_->CompressionOn()) {
        colour = kCompressionColour;
    }
    lvRemote->SetBaseColour(colour);
}
