/*
 * Gives the remote Open and Edit actions and the local edit action their tooltips and connects
 * each to the matching RemoteEditing handler. The two remote actions go straight to handlers of
 * the editing object. The local action passes the selected local entries as they are when it is
 * triggered.
 */
#include "local/LocalPane.h"
#include "remote/RemotePane.h"
#include "transfer/RemoteEditing.h"
#include "transfer/TransferService.h"
#include "ui/TFormFTP.h"

#include <QAction>

void TFormFTP::SetUpEditCommands() {
    RemoteEditing& editing = transfers_->Editing();
    QAction* openRemote = remote_->Action(RemotePane::Command::Open);
    QAction* editRemote = remote_->Action(RemotePane::Command::Edit);
    openRemote->setToolTip("Download and open the selected item");
    editRemote->setToolTip("Download the selected file and edit it");
    actionEditLocal->setToolTip("Edit the selected file");
    connect(openRemote, &QAction::triggered, &editing, &RemoteEditing::OnOpenRemote);
    connect(editRemote, &QAction::triggered, &editing, &RemoteEditing::OnEditRemote);
    connect(actionEditLocal, &QAction::triggered, &editing,
            [this, &editing] { editing.OnEditLocal(local_->SelectedLocalEntries()); });
}
