#include "local/LocalPane.h"
#include "remote/RemotePane.h"
#include "session/FtpSession.h"
#include "ui/RemoteEditing.h"
#include "ui/TFormFTP.h"

#include <QAction>

void TFormFTP::SetUpEditCommands() {
    editing_ = new RemoteEditing({*session_, *remote_, *local_, Transfers(), actionFilter,
                                  &remote_->List(), temporaryFiles, temporaryFolder, this},
                                 this);
    remote_->Action(RemotePane::Command::Open)->setToolTip("Download and open the selected item");
    remote_->Action(RemotePane::Command::Edit)->setToolTip("Download the selected file and edit it");
    actionEditLocal->setToolTip("Edit the selected file");
    connect(remote_->Action(RemotePane::Command::Open), &QAction::triggered, editing_,
            &RemoteEditing::OnOpenRemote);
    connect(remote_->Action(RemotePane::Command::Edit), &QAction::triggered, editing_,
            &RemoteEditing::OnEditRemote);
    connect(actionEditLocal, &QAction::triggered, editing_, &RemoteEditing::OnEditLocal);
    connect(remote_, &RemotePane::fileActivated, editing_, &RemoteEditing::OnSiteListDblClick);
    connect(session_, &FtpSession::userDisconnected, editing_, &RemoteEditing::StopWatches);
}
