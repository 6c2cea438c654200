#pragma once

#include <QObject>
#include <QPointer>

#include <string>

class FtpSession;
class QWidget;
class RemotePane;
class TformSite;

// The password change and the site window: commands the user sends to the server as they are.
class SiteCommands : public QObject {
    Q_OBJECT

public:
    SiteCommands(FtpSession& session, RemotePane& remote, QWidget* window);

    void OnSiteChangePassword();
    void OnSiteWindow();
    // The site window's callback: LIST and NLST list into the window, RETR and STOR are refused,
    // anything else goes to the server as typed.
    bool RunSiteCommand(const std::string& command);

private:
    bool Ready() const;
    // A typed command may have changed the server's state behind what the client remembers.
    void RestoreServerState(const std::string& verb);

    FtpSession& session_;
    RemotePane& remote_;
    QWidget* window_;
    QPointer<TformSite> site_;
};
