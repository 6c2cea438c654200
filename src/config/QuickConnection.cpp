/*
 * Turns the quick-connect dialog's fields into the connection definition, resetting the
 * per-session fields and setting fixed timeouts. An address typed into the server field can then
 * override the server, user, password, port, folder and encryption.
 */
#include "config/QuickConnection.h"

#include "app/ConfigStore.h"
#include "app/TextTrim.h"
#include "config/FtpAddress.h"

namespace {

bool IsAnonymousUser(const std::string& user) { return AsciiUpper(user) == "ANONYMOUS"; }

}  // namespace

void FillQuickConnection(const QuickConnectFields& typed, const std::string& anonymousPassword,
                         ConnectionDetails& details) {
    details.LoginCount = 0;
    details.CurrentFolder.clear();
    details.Name = "Quick Connect";
    details.QuickConnection = true;
    details.Server = typed.server;
    details.User = typed.user;
    details.Password = typed.password;
    details.Passive = typed.passive;
    int port = 0;
    // A port that does not parse as an integer, such as an empty field, falls back to 21.
    details.Port = ParseInteger(typed.port, port) ? port : 21;
    details.Proxy = typed.proxy;
    details.Encryption = typed.encryption;
    details.RemoteFolder.clear();
    details.LocalFolder.clear();
    details.HiSpeed = false;
    details.ReadOnly = false;
    details.ConnectTimeout = 20;
    details.ReadTimeout = 60;

    const FtpAddress address = ParseFtpAddress(typed.server);
    if (address.MoreThanHost()) {
        details.Server = address.host;
        details.User = address.user.value_or("anonymous");
        // A password in the address wins. Without one, the anonymous password is used only when
        // the address also names no user, so "bob@host" keeps the typed password.
        if (address.password)
            details.Password = *address.password;
        else if (!address.user)
            details.Password = anonymousPassword;
        // The address's port overrides the typed or default port only when it names one.
        details.Port = address.port.value_or(details.Port);
        details.RemoteFolder = address.path.value_or("");
        if (address.implicitTls)
            details.Encryption = 3;
    }
    // Decided after the address parts and without regard to case, so a user "Anonymous" counts
    // too.
    details.Anonymous = IsAnonymousUser(details.User);
}
