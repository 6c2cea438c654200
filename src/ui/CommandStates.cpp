#include "local/LocalPane.h"
#include "model/FileListView.h"
#include "remote/RemotePane.h"
#include "session/FtpSession.h"
#include "ui/RemoteEditing.h"
#include "ui/TFormFTP.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>

namespace {

const QColor kReadOnlyColour(255, 240, 240);
const QColor kCompressionColour(235, 255, 232);

void EnableAll(std::initializer_list<QAction*> actions, bool enabled) {
    for (QAction* action : actions) action->setEnabled(enabled);
}

}  // namespace

void TFormFTP::SetInitialCommandStates() {
    EnableAll({actionConnect, actionQuickConnect, actionSettings, actionFileExit, actionHelpContents, actionAbout,
               actionHome, actionRefreshLocal, actionNavigateUpLocal, actionLicense, actionViewLog,
               actionViewFolders, actionFilter, actionFilterForm, actionGetVersion, actionConnectMenu},
              true);
    EnableAll({actionNewFolderLocal, actionDisconnect, actionEditLocal, actionRenameLocal, actionDeleteLocal,
               actionProperties, actionDownload, actionUpload, actionSitePassword, actionViewSite,
               actionSyncBrowse},
              false);
    remote_->SetConnectionCommands(false);
    actionCompress->setChecked(false);
    actionSyncBrowse->setChecked(false);
}

void TFormFTP::SetViewStyle(FileListView* list, QAction* listAction, QAction* detailsAction, bool details) {
    list->SetStyle(details ? FileListView::Style::Details : FileListView::Style::List);
    listAction->setEnabled(details);
    detailsAction->setEnabled(!details);
}

void TFormFTP::UpdateRemoteCommands() {
    const bool busy = session_->Busy().IsBusy();
    const bool ready = !busy && IsConnected();
    remote_->UpdateCommands(ready && editing_->RemoteOpenCheck(), ready && editing_->RemoteEditCheck());
    if (busy)
        actionDownload->setEnabled(false);
    else if (ready)
        actionDownload->setEnabled(remote_->HasTransferableSelection());
}

void TFormFTP::UpdateLocalCommands() {
    const QList<int> selected = lvLocal->SelectedRows();
    const bool one = selected.size() == 1;
    actionUpload->setEnabled(IsConnected() && !ReadOnlyConnection() && !selected.isEmpty());
    EnableAll({actionDeleteLocal, actionShellMenu}, !selected.isEmpty());
    EnableAll({actionRenameLocal, actionProperties, actionOpen}, one);
    actionNewFolderLocal->setEnabled(local_->CanCreateFolderHere());
    const QAbstractItemModel* model = lvLocal->model();
    actionEditLocal->setEnabled(
        one && model && IsTextFileName(model->data(model->index(selected.front(), 0)).toString().toStdString()));
}

void TFormFTP::SetConnectionCommands(bool connected) {
    const bool readOnly = ReadOnlyConnection();
    EnableAll({actionDisconnect, actionSitePassword, actionViewSite}, connected);
    remote_->SetConnectionCommands(connected);
    actionUpload->setEnabled(connected && !readOnly);
    actionQuickConnect->setEnabled(!connected);
    actionDownload->setEnabled(false);
    actionCompress->setEnabled(!connected || !readOnly);
    UpdateRemoteListColour();
    UpdateLocalCommands();
}

void TFormFTP::UpdateRemoteListColour() {
    const QColor window = QApplication::palette().color(QPalette::Base);
    QColor colour = window;
    if (IsConnected() && ReadOnlyConnection()) {
        colour = kReadOnlyColour;
    } else if (IsConnected() && actionCompress->isChecked()) {
        colour = kCompressionColour;
    }
    remote_->List().SetBaseColour(colour);
}
