#include "local/LocalPane.h"

#include "facade/UiFacade.h"
#include "local/SyncBrowse.h"
#include "session/FtpSession.h"

#include <QAction>
#include <QTimer>

void LocalPane::LocalFollowsRemote() {
    ++localFollowCount_;
    const auto local = LocalFolderForRemote(session_.Details().CurrentFolder, session_.Details().RemoteFolder,
                                            session_.Details().LocalFolder);
    if (local) {
        ChangeLocalFolder(*local);
        if (!SameFolderPath(currentFolder_, *local))
            Ui().Beep();
    }
    --localFollowCount_;
}

void LocalPane::RemoteFollowsLocal() {
    if (localFollowCount_ > 0 || remoteFollowCount_ > 0)
        return;
    // A local change while a network operation waits (the folder watcher, a timer) would send commands
    // in the middle of that operation's conversation: the remote side follows once it is over.
    if (session_.Busy().IsBusy()) {
        remoteFollowLater_->start();
        return;
    }
    ++remoteFollowCount_;
    const auto remote = RemoteFolderForLocal(currentFolder_, session_.Details().LocalFolder,
                                             session_.Details().RemoteFolder);
    // Without a report a failed change beeps; the local side does not follow back.
    if (remote && !SameFolderPath(*remote, session_.Details().CurrentFolder))
        emit remoteFolderWanted(QString::fromStdString(*remote));
    --remoteFollowCount_;
}
