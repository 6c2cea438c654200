/*
 * Creates the window's transfer service and ties its operation to the interface. While an
 * operation runs, the remote Refresh command and the context menus of both file lists are switched
 * off. When it ends, they are restored and any pending local refresh runs. The remote pane's Abort
 * button asks a running operation to stop.
 */
#include "ui/TFormFTP.h"

#include "local/LocalPane.h"
#include "model/FileListView.h"
#include "remote/RemotePane.h"
#include "transfer/RemoteOperationProgress.h"
#include "transfer/TransferOperation.h"
#include "transfer/TransferService.h"

#include <QAbstractItemView>
#include <QListView>
#include <QTreeView>
#include <QAction>
#include <QPushButton>

void TFormFTP::WireTransfers() {
    transfers_ = new TransferService(*session_, remote_, local_, this, this);
    TransferOperation& operation = transfers_->Operation();
    remote_->SetProgress(std::make_unique<RemoteOperationProgress>(operation));
    connect(&operation, &TransferOperation::operationStarted, this, [this] { SetTransferLock(true); });
    connect(&operation, &TransferOperation::operationEnded, this, [this] {
        SetTransferLock(false);
        // Runs after the lock is released, so a local refresh held back during the operation
        // happens once the commands are usable again.
        local_->RunPendingLocalRefresh();
    });
    // The footer's Abort shows with the busy mark; during a transfer it stops the transfer.
    connect(&remote_->AbortButton(), &QPushButton::clicked, this, [this] {
        // With no active operation the click does nothing here, since the same button also serves
        // the busy mark outside transfers.
        if (transfers_->Operation().Active())
            transfers_->Operation().RequestAbort();
    });
}

void TFormFTP::SetTransferLock(bool locked) {
    // Back to what the connection and the busy mark allow, not simply on.
    remote_->Action(RemotePane::Command::Refresh)->setEnabled(!locked && IsConnected());
    // The other remote commands are recomputed only on unlock; locking leaves them as they were.
    if (!locked)
        UpdateRemoteCommands();
    // Each list has a details view and a plain list view, and both are switched, so the menu stays
    // off whichever one is shown.
    for (FileListView* list : {&local_->List(), &remote_->List()}) {
        for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(list->DetailsView()),
                                        static_cast<QAbstractItemView*>(list->ListView())})
            view->setContextMenuPolicy(locked ? Qt::NoContextMenu : Qt::ActionsContextMenu);
    }
}
