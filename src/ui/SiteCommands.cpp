/*
 * Sends commands the user types straight to the connected server, either the password change or
 * lines from the site window. Both paths need Ready and wrap server work in the session's busy
 * Begin and End. While the site window runs, site_ points at it, so server replies and listing
 * lines land there. It is cleared when the dialog returns, and the remote pane is then refreshed.
 */
#include "ui/SiteCommands.h"

#include "app/DebugLog.h"
#include "app/TextTrim.h"
#include "config/ConnectionDetails.h"
#include "facade/UiFacade.h"
#include "ftp/FtpClient.h"
#include "remote/RemotePane.h"
#include "session/FtpSession.h"
#include "ui/QtDialogs.h"
#include "ui/TformPassword.h"
#include "ui/TformSite.h"

#include <QLineEdit>

#include <vector>

SiteCommands::SiteCommands(FtpSession& session, RemotePane& remote, QWidget* window)
    : QObject(window), session_(session), remote_(remote), window_(window) {
    // Made once for the object's life. Replies that arrive while no site window is open are
    // dropped, since site_ is null then.
    connect(&session_, &FtpSession::serverDataReceived, this, [this](const QString& data) {
        if (site_)
            site_->AppendReceived(data.toStdString());
    });
}

// Busy counts as not ready, so no second command starts while an operation is running.
bool SiteCommands::Ready() const { return session_.IsConnected() && !session_.Busy().IsBusy(); }

void SiteCommands::OnSiteChangePassword() {
    if (!Ready())
        return;
    TformPassword dialog(window_);
    if (Dialogs().ExecDialog(dialog) != QDialog::Accepted)
        return;
    if (ShowMessage("Are you absolutely sure",
                    "Are you absolutely sure that you want to change your server logon password?",
                    MessageIcon::Warning, MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    // Sent exactly as stored: a trimmed copy on disk would fail the next login.
    const std::string password = dialog.editPassword1->text().toStdString();
    session_.Busy().Begin();
    // The old password comes from the stored details, then the new one: stored "abc" and typed
    // "xyz" send "PSWD abc xyz".
    const bool changed = session_.FTP_SITE("PSWD " + session_.Details().Password + " " + password, true);
    session_.Busy().End();
    if (!changed)
        return;
    LOG("Warning: Site password has been changed");
    // The session keeps the new password even when writing it to the settings fails; only the
    // message differs.
    session_.SetPassword(password);
    if (StoreNewPassword(session_.Details().Name, password)) {
        ShowMessage("Password Updated",
                    "Your server password has been changed.  Please remember to update all other programs that\n"
                    "use this server account.",
                    MessageIcon::Information);
    } else {
        LOG("Error: Failed to update password in connections settings");
        ShowMessage("Password Error",
                    "Failed to update password in your connections settings.\nAs a result, the connection "
                    "settings may not contain a valid password for this site.\n\nPlease manually update the "
                    "password if necessary.",
                    MessageIcon::Error);
    }
}

void SiteCommands::OnSiteWindow() {
    TformSite site([this](const std::string& command) { return RunSiteCommand(command); }, window_);
    site_ = &site;
    // Errors from the dialog or its commands are logged and shown, not passed on, so site_ is
    // still cleared and the pane refreshed.
    try {
        Dialogs().ExecDialog(site);
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
        ShowMessage("Site Window Error", "Site Window Error: " + std::string(error.what()), MessageIcon::Error);
    } catch (...) {
        LOG("Exception %s at 0x%06X", "Unknown Exception", 0u);
        ShowMessage("Site Window Error", "Unknown Exception", MessageIcon::Error);
    }
    site_ = nullptr;
    // Typed commands may have changed files or folders on the server.
    remote_.OnRefreshRemote();
}

bool SiteCommands::RunSiteCommand(const std::string& command) {
    // No alive check here: its reply would show in the window before the command's own.
    if (!Ready() || !session_.Client().Connected())
        return false;
    const std::string line = Trim(command);
    // The verb is the first four characters upper-cased: " list /pub" trims to "list /pub", giving
    // verb "LIST". "CWD x" gives "CWD " and takes the general path.
    const std::string verb = AsciiUpper(line.substr(0, 4));
    bool succeeded = false;
    // Refused before Begin, so there is no busy state to undo.
    if (verb == "RETR" || verb == "STOR") {
        if (site_)
            site_->Append("Parvane: Command not available here");
        return false;
    }
    session_.Busy().Begin();
    if (verb == "LIST" || verb == "NLST") {
        const std::optional<FtpListing> listing =
            session_.FTP_LIST(line.size() > 5 ? line.substr(5) : std::string(), false, verb == "LIST");
        succeeded = listing.has_value();
        if (succeeded && site_)
            for (const std::string& listed : listing->Lines)
                site_->Append(listed);
    } else {
        succeeded = session_.FTP_SendCommand(line, false);
        RestoreServerState(verb);
    }
    session_.Busy().End();
    return succeeded;
}

void SiteCommands::RestoreServerState(const std::string& verb) {
    // TYPE, REST, CWD, REIN and the like leave the server other than the client believes: the
    // server is put back in the type the client remembers, a pending restart offset is
    // cancelled, and the current folder is read back.
    session_.FTP_SendCommand(session_.Client().TransferType() == ftASCII ? "TYPE A" : "TYPE I", false);
    if (verb == "REST")
        session_.FTP_SendCommand("REST 0", false);
    std::string folder;
    session_.FTP_CWD(folder, false);
}
