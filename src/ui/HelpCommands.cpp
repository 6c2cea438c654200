/*
 * Help-menu handlers of the main window: they open the help file and the maker's web pages, and
 * show the license, about and version dialogs through Dialogs().ExecDialog.
 */
#include "app/AppFolders.h"
#include "app/DebugLog.h"
#include "config/Config.h"
#include "facade/UiFacade.h"
#include "session/FtpSession.h"
#include "ui/LicenseForm.h"
#include "ui/PromptForm.h"
#include "ui/QtDialogs.h"
#include "ui/TFormFTP.h"
#include "ui/TdlgAbout.h"
#include "ui/TformVersion.h"

void TFormFTP::OpenMakerPage(const std::string& path) {
    OpenWebAddress(HttpAddress(TheProgramSettings().makerHost, path));
}

void TFormFTP::OnHelpContents() {
    const std::string page = HelpFilePath();
    if (!Ui().OpenDocument(page)) ErrorBox("Failed to open the help page '" + page + "'.");
}

void TFormFTP::OnLicense() {
    try {
        TLicenseForm viewer(this);
        // A missing license file only adds an error box; the viewer is still shown, empty.
        if (!viewer.LoadText(ProgramDataFile("license.txt"))) {
            ErrorBox("License Agreement file 'license.txt' is missing!");
        }
        Dialogs().ExecDialog(viewer);
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
        ErrorBox("Failed to open License window");
    }
}

void TFormFTP::OnAbout() {
    TdlgAbout about(this);
    about.OnPictureClicked = [this] { OpenMakerPage("/products/Parvane/Parvane.htm"); };
    about.CentreOnOwner();
    Dialogs().ExecDialog(about);
}

void TFormFTP::OnGetVersion() {
    TformVersion version(this);
    Dialogs().ExecDialog(version);
}
