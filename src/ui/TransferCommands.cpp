/*
 * Adds a Transfer menu just before Help and puts Download and Upload on the command toolbar. The
 * menu and the toolbar share the same actions, so enabling or disabling an action changes both
 * places. Only Download and Upload are routed to the transfer service; Compress appears in the
 * menu alone.
 */
#include "transfer/TransferService.h"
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
    // Acts only while the action is enabled, so a trigger that arrives while a transfer has the
    // commands locked never reaches the service.
    if (actionDownload->isEnabled())
        transfers_->Download();
}

void TFormFTP::OnUpload() {
    if (actionUpload->isEnabled())
        transfers_->Upload();
}
