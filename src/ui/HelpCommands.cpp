#include "app/AppFolders.h"
#include "app/DebugLog.h"
#include "config/Config.h"
#include "session/FtpSession.h"
#include "ui/LicenseForm.h"
#include "ui/PromptForm.h"
#include "ui/TFormFTP.h"
#include "ui/TdlgAbout.h"
#include "ui/UiFacade.h"

void TFormFTP::OnRemoteStartup() {
    if (!IsConnected()) return;
    if (AskQuestion("Remote Startup Folder",
                    "Set the current folder on the remote system as the startup folder for this connection?", "&Yes",
                    "&No")) {
        std::string failure;
        if (!SetStartupFolder(session_->Details().Name, session_->Details().CurrentFolder, &failure))
            ErrorBox(failure);
    }
}

void TFormFTP::OpenMakerPage(const std::string& path) {
    const HostAndPort& maker = TheProgramSettings().makerHost;
    // Appended piece by piece: GCC 12 at -O3 warns falsely about `":" + std::to_string(...)`.
    std::string url = "http://" + maker.host;
    if (maker.port != 80) {
        url += ':';
        url += std::to_string(maker.port);
    }
    url += path;
    if (!Ui().OpenUrl(url)) ErrorBox("Failed to launch browser.", "Browser Error");
}

void TFormFTP::OnHelpContents() {
    const std::string page = HelpFilePath();
    if (!Ui().OpenDocument(page)) ErrorBox("Failed to open the help page '" + page + "'.");
}

void TFormFTP::OnLicense() {
    try {
        TLicenseForm viewer(this);
        if (!viewer.LoadText(ProgramFolder() + "license.txt")) {
            ErrorBox("License Agreement file 'license.txt' is missing!");
        }
        Ui().ExecDialog(viewer);
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
        ErrorBox("Failed to open License window");
    }
}

void TFormFTP::OnAbout() {
    TdlgAbout about(this);
    about.OnPictureClicked = [this] { OpenMakerPage("/products/Parvane/Parvane.htm"); };
    about.CentreOnOwner();
    Ui().ExecDialog(about);
}
