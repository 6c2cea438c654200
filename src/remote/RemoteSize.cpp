// The size of what lies below the selected (or all listed) remote entries.
#include "remote/RemotePane.h"

#include "ftp/RemotePath.h"
#include "model/DataItem.h"
#include "model/FileListView.h"
#include "model/SizeText.h"
#include "session/DirSize.h"
#include "session/FtpSession.h"

#include <QAction>
#include <QLabel>

void RemotePane::OnRemoteSize() {
    if (IsBusy())
        return;
    Action(Command::Size)->setEnabled(false);
    totalSize_->clear();
    session_.Busy().Begin(true);
    session_.SetAbortRequested(false);
    SizeTotals totals;
    CDataItemList selection;
    CollectSelection(selection);
    if (selection.Count() > 0) {
        PreCalculate(session_, selection, totals, true);
    } else {
        // Everything listed; a folder that cannot be walked ends the count.
        for (const auto& item : entries_) {
            if (!session_.Client().Connected())
                break;
            if (item->IsFile()) {
                totals.bytes += static_cast<double>(item->Size);
                ++totals.files;
            } else if (item->IsFolder() && !item->IsParent()) {
                ++totals.folders;
                // A link is walked through itself: its target may be a path only the server's disk knows.
                const std::string path = item->IsLink() ? RemoteChildPath(listedFolder_, item->Name) : item->Path;
                if (!FTP_DirSize(session_, path, totals))
                    break;
            }
            if (session_.AbortRequested())
                break;
        }
    }
    if (!session_.AbortRequested())
        totalSize_->setText(QString::number(totals.files) +
                            " files: " + QString::fromStdString(FormatSizeShort(totals.bytes)));
    session_.SetAbortRequested(false);
    session_.Busy().End();
    Action(Command::Size)->setEnabled(session_.Client().Connected());
}

void RemotePane::btnAbortClick() { session_.SetAbortRequested(true); }
