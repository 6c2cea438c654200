#include "local/LocalPane.h"
#include "model/DataItem.h"
#include "remote/RemotePane.h"
#include "session/FtpSession.h"
#include "transfer/DownloadEngine.h"
#include "transfer/TransferOperation.h"
#include "transfer/UploadEngine.h"
#include "ui/TFormFTP.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

void TFormFTP::SetUpTransferCommands() {
    actionDownload->setToolTip("Download selected file(s) from the server");
    actionUpload->setToolTip("Upload selected file(s) to the server");
    QMenu* mnuTransfer = new QMenu("&Transfer", this);
    mnuTransfer->setObjectName("mnuTransfer");
    mnuTransfer->addAction(actionDownload);
    mnuTransfer->addAction(actionUpload);
    mnuTransfer->addSeparator();
    mnuTransfer->addAction(actionCompress);
    menuBar()->insertMenu(mnuHelp->menuAction(), mnuTransfer);
    tbCommands->addSeparator();
    tbCommands->addAction(actionDownload);
    tbCommands->addAction(actionUpload);
    connect(actionDownload, &QAction::triggered, this, &TFormFTP::OnDownload);
    connect(actionUpload, &QAction::triggered, this, &TFormFTP::OnUpload);
}

void TFormFTP::OnDownload() {
    if (!actionDownload->isEnabled())
        return;
    CDataItemList selection;
    remote_->CollectSelection(selection);
    if (selection.Count() == 0)
        return;
    const std::string folder = local_->LocalFolder();
    DownloadEngine({*session_, Transfers(), transferHooks, remote_}).DownloadSelection(selection, folder);
    local_->RefreshLocal(folder);
}

void TFormFTP::OnUpload() {
    // A read-only connection never writes, whatever started the command.
    if (!actionUpload->isEnabled() || session_->Details().ReadOnly)
        return;
    CDataItemList selection;
    for (const CDataItem* item : local_->SelectedLocalEntries())
        selection.AddCopy(*item);
    if (selection.Count() == 0)
        return;
    UploadEngine({*session_, Transfers(), transferHooks, remote_}).UploadSelection(selection, "");
}
