#include "ui/FilterWiring.h"

#include "transfer/TransferService.h"
#include "ui/QtDialogs.h"
#include "ui/TFilterForm.h"
#include "ui/TFormFTP.h"

#include <QAction>
#include <QMenu>

TFilterForm* InstallTransferFilter(TFormFTP& window) {
    TransferService& transfers = window.Transfers();
    auto* form = new TFilterForm(transfers.Filter(), &window);
    QAction* toggle = window.actionFilter;
    toggle->setChecked(transfers.FilterOn());
    QObject::connect(toggle, &QAction::toggled, &transfers, &TransferService::SetFilterOn);
    QObject::connect(&transfers, &TransferService::filterOnChanged, toggle, &QAction::setChecked);
    window.runFilterDialog = [form] { Dialogs().ExecDialog(*form); };
    window.actionFilter->setToolTip("Enable/disable file transfer filter, [ctrl]-click to open filter form");
    if (auto* menu = window.findChild<QMenu*>("mnuTransfer")) {
        menu->addSeparator();
        menu->addAction(window.actionFilterForm);
    }
    return form;
}
