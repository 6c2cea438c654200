#include "local/SyncBrowsing.h"

#include "facade/UiFacade.h"
#include "local/LocalPane.h"
#include "local/SyncBrowse.h"
#include "session/FtpSession.h"

#include <QTimer>

SyncBrowsing::SyncBrowsing(FtpSession& session, LocalPane& local, QObject* parent)
    : QObject(parent), session_(session), local_(local) {
    remoteFollowLater_ = new QTimer(this);
    remoteFollowLater_->setInterval(100);
    remoteFollowLater_->setSingleShot(true);
    connect(remoteFollowLater_, &QTimer::timeout, this, [this] {
        if (on_)
            RemoteFollowsLocal();
    });
    connect(&session_, &FtpSession::connectionStateChanged, this, &SyncBrowsing::OnConnectionStateChanged);
    connect(&local_, &LocalPane::folderEntered, this, [this] {
        if (on_)
            RemoteFollowsLocal();
    });
}

void SyncBrowsing::SetOn(bool on) {
    on_ = on && available_;
    emit changed();
}

void SyncBrowsing::OnConnectionStateChanged(bool connected) {
    const ConnectionDetails& details = session_.Details();
    available_ = connected && !details.RemoteFolder.empty() && !details.LocalFolder.empty();
    on_ = false;
    emit changed();
}

void SyncBrowsing::RemoteFolderEntered(bool follow) {
    if (follow && on_)
        LocalFollowsRemote();
}

void SyncBrowsing::LocalFollowsRemote() {
    ++localFollowCount_;
    const auto local = LocalFolderForRemote(session_.Details().CurrentFolder, session_.Details().RemoteFolder,
                                            session_.Details().LocalFolder);
    if (local) {
        local_.ChangeLocalFolder(*local);
        if (!SameFolderPath(local_.LocalFolder(), *local))
            Ui().Beep();
    }
    --localFollowCount_;
}

void SyncBrowsing::RemoteFollowsLocal() {
    if (localFollowCount_ > 0 || remoteFollowCount_ > 0)
        return;
    // A local change while a network operation waits (the folder watcher, a timer) would send commands
    // in the middle of that operation's conversation: the remote side follows once it is over.
    if (session_.Busy().IsBusy()) {
        remoteFollowLater_->start();
        return;
    }
    ++remoteFollowCount_;
    const auto remote = RemoteFolderForLocal(local_.LocalFolder(), session_.Details().LocalFolder,
                                             session_.Details().RemoteFolder);
    // Without a report a failed change beeps; the local side does not follow back.
    if (remote && !SameFolderPath(*remote, session_.Details().CurrentFolder))
        emit remoteFolderWanted(QString::fromStdString(*remote));
    --remoteFollowCount_;
}
