#include "ftp/FtpClient.h"

#include "ftp/FtpErrors.h"

// USER, and PASS only when the server asks for it.
void FtpClient::UserStep(const std::string& user, const std::string& password) {
    if (SendCommand("USER " + user, {230, 331}) == 331)
        SendCommand("PASS " + password, {230});
}

void FtpClient::ProxyUserStep() {
    if (!ProxySettings.UserName.empty())
        UserStep(ProxySettings.UserName, ProxySettings.Password);
}

void FtpClient::Login() {
    const std::string& proxyUser = ProxySettings.UserName;
    const std::string& proxyPassword = ProxySettings.Password;
    switch (ProxySettings.ProxyType) {
    case fpcmNone:
        UserStep(Username, Password);
        break;
    case fpcmUserSite:
        ProxyUserStep();
        UserStep(Username + "@" + Host, Password);
        break;
    case fpcmSite:
        ProxyUserStep();
        SendCommand("SITE " + Host);
        UserStep(Username, Password);
        break;
    case fpcmOpen:
        ProxyUserStep();
        SendCommand("OPEN " + Host);
        UserStep(Username, Password);
        break;
    case fpcmUserPass:
        UserStep(Username + "@" + proxyUser + "@" + Host,
                 proxyPassword.empty() ? Password : Password + "@" + proxyPassword);
        break;
    case fpcmTransparent:
        ProxyUserStep();
        UserStep(Username, Password);
        break;
    case fpcmHttpProxyWithFtp:
        throw FtpError("Command not supported.");
    case fpcmFireIdAtHost:
        if (!proxyUser.empty())
            UserStep(proxyUser + "@" + Host, proxyPassword);
        UserStep(Username, Password);
        break;
    case fpcmUserSiteAccount:
        if (!proxyUser.empty() && SendCommand("USER " + proxyUser + "@" + Host + " " + Username, {230, 331}) == 331 &&
            SendCommand("PASS " + Password, {230, 331, 332}) == 332)
            SendCommand("ACCOUNT " + proxyPassword, {230});
        break;
    }
    loginReply_ = lastReply_;
    SendCommand(transferType_ == ftASCII ? "TYPE A" : "TYPE I", {200});
}
