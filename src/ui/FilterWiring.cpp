/*
 * Builds the transfer filter dialog for the main window and keeps the Filter action's check mark
 * and the transfer service's filter switch in step, both ways. It also adds the dialog's action to
 * the Transfer menu when that menu exists.
 */
#include "transfer/TransferService.h"
#include "ui/QtDialogs.h"
#include "ui/TFilterForm.h"
#include "ui/TFormFTP.h"

#include <QAction>
#include <QMenu>

void TFormFTP::InstallTransferFilter() {
    TransferService& transfers = *transfers_;
    auto* form = new TFilterForm(transfers.Filter(), this);
    actionFilter->setChecked(transfers.FilterOn());
    connect(actionFilter, &QAction::toggled, &transfers, &TransferService::SetFilterOn);
    connect(&transfers, &TransferService::filterOnChanged, actionFilter, &QAction::setChecked);
    dialogs_.runFilterDialog = [form] { Dialogs().ExecDialog(*form); };
    actionFilter->setToolTip("Enable/disable file transfer filter, [ctrl]-click to open filter form");
    if (auto* menu = findChild<QMenu*>("mnuTransfer")) {
        menu->addSeparator();
        menu->addAction(actionFilterForm);
    }
}
