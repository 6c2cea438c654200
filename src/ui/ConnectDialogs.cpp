/*
 * Installs the main window's connection dialogs as callables in dialogs_: quick connect, the
 * connection wizard, the connection list picker and the settings dialog. Callers invoke these
 * hooks without reaching the forms themselves. SetDialogHooks can replace any of them, but only
 * with a hook that is set. Quick connect copies the session's current details, overwrites them
 * with what was typed, and opens the session with the result.
 */
#include "config/Config.h"
#include "config/QuickConnection.h"
#include "facade/UiFacade.h"
#include "session/FtpSession.h"
#include "ui/QtDialogs.h"
#include "ui/TFormFTP.h"
#include "ui/TWizardForm.h"
#include "ui/TformConfig.h"
#include "ui/TformConnect.h"
#include "ui/TformQuick.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

constexpr const char* kMakerPage = "/products/Parvane/Parvane.htm";

}  // namespace

void TFormFTP::InstallConnectDialogs() {
    // formQuick is created once with this window as parent and reused, so its fields keep their
    // text between quick connects.
    formQuick = new TformQuick(this);
    dialogs_.runQuickConnect = [this] { OnQuickConnect(); };
    // Yields the new connection's name only when the wizard is accepted; a cancelled wizard gives
    // nullopt.
    dialogs_.runConnectionWizard = [this]() -> std::optional<std::string> {
        TWizardForm wizard(this);
        wizard.OnPictureClicked = [this] { OpenMakerPage(kMakerPage); };
        if (Dialogs().ExecDialog(wizard) != QDialog::Accepted)
            return std::nullopt;
        return wizard.ConnectionName();
    };
    // Accepted means connect and EditResult means edit, but an empty selection overrides both to
    // None, so a caller never gets Connect or Edit without a name.
    dialogs_.chooseConnection = [this](QPoint where, int fontSize) {
        TformConnect list(this, fontSize);
        list.move(where);
        const int result = Dialogs().ExecDialog(list);
        ConnectionListChoice choice;
        choice.name = list.SelectedName();
        if (result == QDialog::Accepted)
            choice.kind = ConnectionListChoice::Kind::Connect;
        else if (result == TformConnect::EditResult)
            choice.kind = ConnectionListChoice::Kind::Edit;
        if (choice.name.empty())
            choice.kind = ConnectionListChoice::Kind::None;
        return choice;
    };
    // Gives nullopt when there is no settings form or when no connection was taken from it; the
    // live session's details are passed only while connected.
    dialogs_.runSettingsDialog = [this](const std::string& selectDefinition) -> std::optional<std::string> {
        if (formConfig == nullptr)
            return std::nullopt;
        formConfig->OnWizardPicture = [this] { OpenMakerPage(kMakerPage); };
        formConfig->PrepareSettingsDialog();
        if (!selectDefinition.empty())
            formConfig->PreselectConnection(selectDefinition);
        formConfig->ShowSettingsDialog(IsConnected() ? &session_->Details() : nullptr, this);
        ConnectionDetails chosen;
        if (!formConfig->TakeChosenConnection(&chosen))
            return std::nullopt;
        return chosen.Name;
    };
}

void TFormFTP::OnQuickConnect() {
    // Does nothing while connected or while the session is busy.
    if (IsConnected() || session_->Busy().IsBusy())
        return;
    formQuick->move(mapToGlobal(QPoint(25, 70)));
    formQuick->cbUseProxy->setVisible(TheProgramSettings().UseProxy());
    if (Dialogs().ExecDialog(*formQuick) != QDialog::Accepted)
        return;
    const QuickConnectFields typed{formQuick->editServer->text().toStdString(),
                                   formQuick->editPort->text().toStdString(),
                                   formQuick->editName->text().toStdString(),
                                   formQuick->editPassword->text().toStdString(),
                                   formQuick->cbPassive->isChecked(),
                                   formQuick->cbUseProxy->isChecked(),
                                   formQuick->cbEncryption->currentIndex()};
    // Starts from the session's details so settings the quick form lacks keep their values;
    // FillQuickConnection then applies the typed fields and the program's anon setting.
    ConnectionDetails details = session_->Details();
    FillQuickConnection(typed, TheProgramSettings().anon, details);
    session_->Open(details);
}

void TFormFTP::SetDialogHooks(const DialogHooks& hooks) {
    // A hook that is not set leaves the installed one in place, so a partly filled DialogHooks
    // changes only the hooks it sets.
    const auto take = [](auto& installed, const auto& given) {
        if (given) installed = given;
    };
    take(dialogs_.runConnectionWizard, hooks.runConnectionWizard);
    take(dialogs_.chooseConnection, hooks.chooseConnection);
    take(dialogs_.runQuickConnect, hooks.runQuickConnect);
    take(dialogs_.runFilterDialog, hooks.runFilterDialog);
    take(dialogs_.runSettingsDialog, hooks.runSettingsDialog);
}
