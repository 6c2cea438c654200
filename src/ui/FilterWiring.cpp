#include "ui/FilterWiring.h"

#include "app/DebugLog.h"
#include "config/TimeZone.h"
#include "facade/UiFacade.h"
#include "session/FtpSession.h"
#include "transfer/FileMask.h"
#include "transfer/TransferOperation.h"
#include "ui/QtDialogs.h"
#include "ui/TFilterForm.h"
#include "ui/TFormFTP.h"

#include <QAction>
#include <QMenu>

namespace {

// A mask the filter cannot read stops the transfer with one message instead of a verdict per file.
template <typename Decide>
bool AskFilter(TFormFTP& window, Decide decide) {
    try {
        return decide();
    } catch (const InvalidMaskError& error) {
        LOG("Error: %s", error.what());
        ErrorBox(std::string(error.what()) + "\nThe transfer has been stopped. Correct the mask in the filter dialog.",
                 "Filter Error");
        window.Transfers().RequestAbort();
        return false;
    }
}

void LendFilter(TFormFTP& window, TFilterForm& form, bool on) {
    TransferHooks& hooks = window.transferHooks;
    if (!on) {
        hooks.AcceptsDownload = nullptr;
        hooks.AcceptsUpload = nullptr;
        return;
    }
    TransferFilter& filter = form.Filter();
    hooks.AcceptsDownload = [&window, &filter](const CDataItem& remote, const std::string& localPath) {
        return AskFilter(window, [&] { return filter.AcceptsDownload(remote, localPath); });
    };
    hooks.AcceptsUpload = [&window, &filter](const CDataItem& local, const CDataItem* remoteTarget,
                                             const std::string& targetName) {
        return AskFilter(window, [&] { return filter.AcceptsUpload(local, remoteTarget, targetName); });
    };
}

}  // namespace

TFilterForm* InstallTransferFilter(TFormFTP& window) {
    auto* form = new TFilterForm(&window);
    TransferFilter& filter = form->Filter();
    TransferHooks& hooks = window.transferHooks;
    // These act only while an Accepts is lent, that is while the toggle is on.
    hooks.NoOverwritePrompt = [&filter] { return filter.NoOverwritePrompt(); };
    hooks.UploadNameCase = [&filter] { return filter.UploadNameCase(); };
    hooks.SetDateLookup = [&filter](TransferHooks::DateLookup lookup) { filter.SetDateLookup(std::move(lookup)); };
    LendFilter(window, *form, window.actionFilter->isChecked());
    QObject::connect(window.actionFilter, &QAction::toggled, form,
                     [&window, form](bool on) { LendFilter(window, *form, on); });
    window.runFilterDialog = [form] { Dialogs().ExecDialog(*form); };
    window.actionFilter->setToolTip("Enable/disable file transfer filter, [ctrl]-click to open filter form");
    if (auto* transfers = window.findChild<QMenu*>("mnuTransfer")) {
        transfers->addSeparator();
        transfers->addAction(window.actionFilterForm);
    }
    // Each connection attempt brings its definition's time zone.
    FtpSession& session = window.Session();
    QObject::connect(&session, &FtpSession::connectionStateChanged, form, [&session, &filter] {
        filter.SetSettingsTimeZoneDifference(session.Details().TZ - LocalStandardOffsetHours());
    });
    return form;
}
