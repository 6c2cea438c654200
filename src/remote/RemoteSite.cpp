// Site commands sent for each selected remote entry.
#include "remote/RemotePane.h"

#include "facade/UiFacade.h"
#include "model/DataItem.h"
#include "remote/RemoteProgress.h"
#include "session/FtpSession.h"

void RemotePane::OnSiteChangeAttributes() {
    CDataItemList selection;
    CollectSelection(selection);
    if (selection.Count() == 0)
        return;
    const std::optional<std::string> answer =
        InputBox("New Attributes", "Enter new attributes as octal string, eg 444");
    if (!answer || answer->empty())
        return;
    ApplySiteCommand("CHMOD " + *answer + " %s", true, true);
}

void RemotePane::ApplySiteCommand(const std::string& format, bool toFiles, bool toFolders) {
    if (IsBusy() || !session_.EnsureConnected())
        return;
    CDataItemList selection;
    CollectSelection(selection);
    if (selection.Count() == 0)
        return;
    // The last "%s" is the name's place: the user's part before it may hold one of its own.
    const std::size_t place = format.rfind("%s");
    progress_->Begin(selection.Count());
    bool succeeded = true;
    for (const auto& item : selection) {
        if (!succeeded || session_.AbortRequested())
            break;
        if (!item->IsParent() && ((toFiles && item->IsFile()) || (toFolders && item->IsFolder()))) {
            // A link's own name: the server decides what a mode change on a link means.
            std::string command = format;
            if (place != std::string::npos)
                command.replace(place, 2, item->FileName());
            progress_->SetAction("Updating", item->FileName());
            succeeded = session_.FTP_SITE(command, true);
        }
        progress_->NextItem();
    }
    RefreshRemoteList(true);
    progress_->End();
    session_.SetAbortRequested(false);
}
