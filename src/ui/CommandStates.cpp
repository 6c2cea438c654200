/*
 * Sets which of the main window's actions are enabled from connection, busy and selection state,
 * and colours the remote list by connection mode. SetInitialCommandStates gives the state before
 * any session. SetConnectionCommands switches between the connected and disconnected sets. The
 * Update methods refine that set from the busy state and the current selections.
 */
#include "local/LocalPane.h"
#include "local/SyncBrowsing.h"
#include "model/FileListView.h"
#include "remote/RemotePane.h"
#include "session/FtpSession.h"
#include "transfer/RemoteEditing.h"
#include "transfer/TransferService.h"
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
               actionHome, actionLicense, actionViewLog,
               actionViewFolders, actionFilter, actionFilterForm, actionGetVersion, actionConnectMenu},
              true);
    EnableAll({actionDisconnect, actionEditLocal, actionDownload, actionUpload, actionSitePassword, actionViewSite},
              false);
    remote_->SetConnectionCommands(false);
    transfers_->SetCompressionOn(false);
    ShowSyncBrowsing();
}

void TFormFTP::SetViewStyle(FileListView* list, QAction* listAction, QAction* detailsAction, bool details) {
    list->SetStyle(details ? FileListView::Style::Details : FileListView::Style::List);
    // The action for the style already shown is disabled, so only the other one can be chosen.
    listAction->setEnabled(details);
    detailsAction->setEnabled(!details);
}

void TFormFTP::UpdateRemoteCommands() {
    const bool busy = session_->Busy().IsBusy();
    const bool ready = !busy && IsConnected();
    RemoteEditing& editing = transfers_->Editing();
    remote_->UpdateCommands(ready && editing.RemoteOpenCheck(), ready && editing.RemoteEditCheck());
    // While busy, download is off; when idle but disconnected, it keeps whatever state it had.
    if (busy)
        actionDownload->setEnabled(false);
    else if (ready)
        actionDownload->setEnabled(remote_->HasTransferableSelection());
}

void TFormFTP::UpdateLocalCommands() {
    const FileListView& list = local_->List();
    const QList<int> selected = list.SelectedRows();
    actionUpload->setEnabled(IsConnected() && !ReadOnlyConnection() && !selected.isEmpty());
    const QAbstractItemModel* model = list.model();
    // Edit is enabled only for exactly one selected row whose first-column text the settings call
    // a text file.
    actionEditLocal->setEnabled(selected.size() == 1 && model &&
                                IsTextFileName(model->data(model->index(selected.front(), 0)).toString().toStdString()));
}

void TFormFTP::ShowSyncBrowsing() {
    actionSyncBrowse->setEnabled(syncBrowse_->Available());
    actionSyncBrowse->setChecked(syncBrowse_->IsOn());
}

void TFormFTP::SetConnectionCommands(bool connected) {
    const bool readOnly = ReadOnlyConnection();
    EnableAll({actionDisconnect, actionSitePassword, actionViewSite}, connected);
    remote_->SetConnectionCommands(connected);
    actionUpload->setEnabled(connected && !readOnly);
    actionQuickConnect->setEnabled(!connected);
    // Download stays off until UpdateRemoteCommands finds a transferable selection.
    actionDownload->setEnabled(false);
    // Compression stays switchable except on a read-only connection.
    actionCompress->setEnabled(!connected || !readOnly);
    UpdateRemoteListColour();
    local_->UpdateCommands();
}

void TFormFTP::UpdateRemoteListColour() {
    const QColor window = QApplication::palette().color(QPalette::Base);
    QColor colour = window;
    // Read-only wins over compression: a read-only connection with compression on still gets
    // kReadOnlyColour. Disconnected, the list keeps the palette's base colour.
    if (IsConnected() && ReadOnlyConnection()) {
        colour = kReadOnlyColour;
    } else if (IsConnected() && transfers_->CompressionOn()) {
        colour = kCompressionColour;
    }
    remote_->List().SetBaseColour(colour);
}
