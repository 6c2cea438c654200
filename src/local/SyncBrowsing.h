#pragma once

#include <QObject>

class FtpSession;
class LocalPane;
class QTimer;

// Synchronised browsing: while on, the local pane follows the folders the remote side enters and
// the remote side follows the local pane, both inside the start folders of the connection's
// definition. It can be on only while connected with both start folders given, and every change
// of the connection turns it off.
class SyncBrowsing : public QObject {
    Q_OBJECT

public:
    SyncBrowsing(FtpSession& session, LocalPane& local, QObject* parent = nullptr);

    // Connected, and the definition names both start folders.
    bool Available() const { return available_; }
    bool IsOn() const { return on_; }
    // Turns it on (only while available) or off; says changed either way.
    void SetOn(bool on);

    // The remote side entered a folder; follow is false where it was itself following.
    void RemoteFolderEntered(bool follow);

signals:
    // Available or on may be different now.
    void changed();
    // The remote side should follow to this folder (server form).
    void remoteFolderWanted(const QString& folder);

private:
    void OnConnectionStateChanged(bool connected);
    void LocalFollowsRemote();
    void RemoteFollowsLocal();

    FtpSession& session_;
    LocalPane& local_;
    QTimer* remoteFollowLater_ = nullptr;  // the remote side follows once the running operation is over
    bool available_ = false;
    bool on_ = false;
    int localFollowCount_ = 0;
    int remoteFollowCount_ = 0;
};
