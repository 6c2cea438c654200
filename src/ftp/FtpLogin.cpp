/*
 * Logs in according to the configured proxy type, sending the proxy's own USER/PASS first where
 * that type needs it. Each path ends in UserStep or, for one proxy type, a USER/PASS/ACCOUNT
 * chain. Afterwards the login reply is kept, data channels are protected and the transfer type is
 * sent, in that order.
 */
#include "ftp/FtpClient.h"

#include "ftp/FtpErrors.h"

// USER, and PASS only when the server asks for it.
void FtpClient::UserStep(const std::string& user, const std::string& password) {
    // A 230 reply to USER ends the step without sending a password; only a 331 leads to PASS.
    if (SendCommand("USER " + user, {230, 331}) == 331)
        SendCommand("PASS " + password, {230});
}

void FtpClient::ProxyUserStep() {
    // An empty proxy user name skips the proxy login entirely.
    if (!options_.ProxySettings.UserName.empty())
        UserStep(options_.ProxySettings.UserName, options_.ProxySettings.Password);
}

void FtpClient::Login() {
    const std::string& proxyUser = options_.ProxySettings.UserName;
    const std::string& proxyPassword = options_.ProxySettings.Password;
    switch (options_.ProxySettings.ProxyType) {
    case fpcmNone:
        UserStep(options_.Username, options_.Password);
        break;
    case fpcmUserSite:
        ProxyUserStep();
        // The target host rides in the user name, e.g. user "u" and host "h" send "USER u@h".
        UserStep(options_.Username + "@" + options_.Host, options_.Password);
        break;
    case fpcmSite:
        ProxyUserStep();
        SendCommand("SITE " + options_.Host);
        UserStep(options_.Username, options_.Password);
        break;
    case fpcmOpen:
        ProxyUserStep();
        SendCommand("OPEN " + options_.Host);
        UserStep(options_.Username, options_.Password);
        break;
    case fpcmUserPass:
        // No separate proxy step here: a proxy password, when set, is appended to the user's
        // password after "@".
        UserStep(options_.Username + "@" + proxyUser + "@" + options_.Host,
                 proxyPassword.empty() ? options_.Password : options_.Password + "@" + proxyPassword);
        break;
    case fpcmTransparent:
        ProxyUserStep();
        UserStep(options_.Username, options_.Password);
        break;
    case fpcmHttpProxyWithFtp:
        // Throws before any login command is sent.
        throw FtpError("Command not supported.");
    case fpcmFireIdAtHost:
        if (!proxyUser.empty())
            UserStep(proxyUser + "@" + options_.Host, proxyPassword);
        UserStep(options_.Username, options_.Password);
        break;
    case fpcmUserSiteAccount:
        // An empty proxy user sends nothing at all. Otherwise PASS follows only a 331, and ACCOUNT
        // only a 332 answer to PASS.
        if (!proxyUser.empty() && SendCommand("USER " + proxyUser + "@" + options_.Host + " " + options_.Username, {230, 331}) == 331 &&
            SendCommand("PASS " + options_.Password, {230, 331, 332}) == 332)
            SendCommand("ACCOUNT " + proxyPassword, {230});
        break;
    }
    // Saved before PBSZ, PROT and TYPE replace lastReply_.
    loginReply_ = lastReply_;
    ProtectDataChannels();
    SendTransferType(transferType_);
}
