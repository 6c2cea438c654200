#include "local/LocalPane.h"
#include "transfer/RemoteEditing.h"
#include "transfer/TransferService.h"
#include "ui/TFormFTP.h"

#include <QAction>

void TFormFTP::SetUpEditCommands() {
    RemoteEditing& editing = transfers_->Editing();
    actionOpenRemote->setToolTip("Download and open the selected item");
    actionEditRemote->setToolTip("Download the selected file and edit it");
    actionEditLocal->setToolTip("Edit the selected file");
    connect(actionOpenRemote, &QAction::triggered, &editing, &RemoteEditing::OnOpenRemote);
    connect(actionEditRemote, &QAction::triggered, &editing, &RemoteEditing::OnEditRemote);
    connect(actionEditLocal, &QAction::triggered, &editing,
            [this, &editing] { editing.OnEditLocal(local_->SelectedLocalEntries()); });
}
