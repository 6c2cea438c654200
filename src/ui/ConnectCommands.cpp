/*
 * Handles the connect commands: picking a stored connection definition and opening it in this
 * window's session, or in a new instance when this one is already connected. The To Site menu and
 * the settings dialog also reach sessions through OpenDefinition. Each optional dialog in dialogs_
 * is checked before use and skipped when unset.
 */
#include "config/Config.h"
#include "config/ConnectionDetails.h"
#include "facade/UiFacade.h"
#include "session/FtpSession.h"
#include "ui/TFormFTP.h"

#include <QAction>
#include <QMenu>

void TFormFTP::OnConnectCommand() {
    if (session_->Busy().IsBusy()) {
        ErrorBox("Please wait until current operation is complete.");
        return;
    }
    // Holding Ctrl turns the command into Quick Connect, which only a disconnected window allows.
    if (Ui().CtrlHeld()) {
        if (IsConnected()) {
            ErrorBox("Already connected!  Cannot perform a Quick Connect while connected.");
        } else if (dialogs_.runQuickConnect) {
            dialogs_.runQuickConnect();
        }
        return;
    }
    const std::vector<std::string> names = ListConnections();
    std::string name;
    // With no definitions the wizard is offered, one definition is used without asking, and
    // several open the chooser. A cancelled wizard gives an empty name, and nothing opens.
    if (names.empty()) {
        const MessageAnswer answer =
            ShowMessage("Connect", "Because no connections are available, the Connection Wizard will now be launched.",
                        MessageIcon::Information, MessageButtons::OkCancel);
        if (answer != MessageAnswer::Ok || !dialogs_.runConnectionWizard) return;
        name = dialogs_.runConnectionWizard().value_or("");
    } else if (names.size() == 1) {
        name = names.front();
    } else if (dialogs_.chooseConnection) {
        const ConnectionListChoice choice =
            dialogs_.chooseConnection(mapToGlobal(QPoint(25, 70)), TheProgramSettings().DisplayFontSize());
        if (choice.kind == ConnectionListChoice::Kind::Connect) name = choice.name;
        if (choice.kind == ConnectionListChoice::Kind::Edit) {
            RunSettingsStep(choice.name);
            return;
        }
    }
    if (name.empty()) return;
    OpenDefinition(name, false);
}

// A running session keeps its own definition: the definition to open is read
// into a record of its own and handed to a new instance.
void TFormFTP::OpenDefinition(const std::string& name, bool onlyWithServer) {
    if (IsConnected()) {
        ConnectionDetails other;
        LoadConnection(name, other);
        // With onlyWithServer set and no server stored, nothing opens.
        if (onlyWithServer && other.Server.empty()) return;
        ConnectInNewSession(other.Name);
        return;
    }
    ConnectionDetails details = session_->Details();
    LoadConnection(name, details);
    // Without a server, the definition is only made the session's current one, not opened.
    if (onlyWithServer && details.Server.empty()) {
        session_->SetDefinition(details);
        return;
    }
    session_->Open(details);
}

void TFormFTP::RebuildToSiteMenu() {
    mnuToSite->clear();
    const std::vector<std::string> names = ListConnections();
    for (int position = 0; position < static_cast<int>(names.size()); ++position) {
        // A definition name is shown as it is: "&" in it is no accelerator.
        QAction* item = mnuToSite->addAction(QString::fromStdString(names[position]).replace('&', "&&"));
        item->setToolTip(QString::fromStdString(ConnectionComment(names[position])));
        // The slot keeps the position, not the name; OnToSite resolves it when the item is chosen.
        connect(item, &QAction::triggered, this, [this, position] { OnToSite(position); });
    }
}

// Another instance may have changed the definitions since the menu was built,
// so the position is looked up again.
void TFormFTP::OnToSite(int position) {
    const std::vector<std::string> names = ListConnections();
    if (position < 0 || position >= static_cast<int>(names.size())) return;
    OpenDefinition(names[position], true);
}

void TFormFTP::OnSettingsCommand() { RunSettingsStep(""); }

void TFormFTP::RunSettingsStep(const std::string& selectDefinition) {
    std::optional<std::string> chosen;
    if (dialogs_.runSettingsDialog) chosen = dialogs_.runSettingsDialog(selectDefinition);
    // Settings are applied even when the dialog is unset or returns no choice.
    ApplySettings();
    if (chosen && !chosen->empty()) OpenDefinition(*chosen, false);
}

