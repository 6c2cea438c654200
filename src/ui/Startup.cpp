#include "app/AppFolders.h"
#include "app/DebugLog.h"
#include "config/Config.h"
#include "facade/UiFacade.h"
#include "session/FtpSession.h"
#include "ui/PromptForm.h"
#include "ui/TFormFTP.h"
#include "ui/TformConfig.h"

#include <QTimer>

void TFormFTP::OnStartupTimer() {
    mStartupTimer->stop();
    // The user may have connected, or be connecting, before the timer ran out.
    if (session_->Client().Connected() || session_->Busy().IsBusy())
        return;
    std::string name;
    if (commandLine_.Count() > 1)
        name = commandLine_.SwitchValue("C", "");
    // Holding Ctrl skips the automatic connection, never one asked for on the command line.
    if (name.empty() && !Ui().CtrlHeld())
        name = TheProgramSettings().StartupConnection();
    if (name.empty())
        return;
    ConnectionDetails details = session_->Details();
    LoadConnection(name, details);
    if (details.Server.empty())
        session_->SetDefinition(details);
    else
        session_->Open(details);
}

void TFormFTP::ConnectInNewSession(const std::string& connectionName) {
    if (TheProgramSettings().PromptInstance() &&
        !AskQuestion("Already Connected",
                     "You are already connected. Do you want to open another Parvane instance to handle this new "
                     "connection?",
                     "&New instance", "&Cancel"))
        return;
    // The new process reads the settings as they are now.
    TformConfig::SaveSettings();
    bool started = false;
    try {
        started = Ui().StartProcess(ProcessRequest{ExecutablePath(), {"/C", connectionName, "/nosplash"}, {}})
                      .has_value();
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
    }
    if (!started)
        ErrorBox("Failed to launch Parvane instance", "Error");
}
