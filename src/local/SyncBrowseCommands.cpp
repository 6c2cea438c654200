#include "local/SyncBrowse.h"
#include "ui/TFormFTP.h"
#include "ui/UiFacade.h"

#include <QAction>

void TFormFTP::LocalFollowsRemote() {
    ++localFollowCount;
    const auto local = LocalFolderForRemote(connectionDetails.CurrentFolder, connectionDetails.RemoteFolder,
                                            connectionDetails.LocalFolder);
    if (local) {
        ChangeLocalFolder(*local);
        if (!SameFolderPath(currentLocalFolder, *local))
            Ui().Beep();
    }
    --localFollowCount;
}

void TFormFTP::RemoteFollowsLocal() {
    if (localFollowCount > 0 || remoteFollowCount > 0)
        return;
    ++remoteFollowCount;
    const auto remote = RemoteFolderForLocal(currentLocalFolder, connectionDetails.LocalFolder,
                                             connectionDetails.RemoteFolder);
    // Without a report a failed change beeps; the local side does not follow back.
    if (remote && !SameFolderPath(*remote, connectionDetails.CurrentFolder))
        ChangeRemoteFolder(*remote, true, false);
    --remoteFollowCount;
}
