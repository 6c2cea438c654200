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

namespace {

// A count that could not finish says how much it could not see instead of passing for the total.
QString TotalSizeText(const SizeTotals& totals, bool connectionLost) {
    const QString counted =
        QString::number(totals.files) + " files: " + QString::fromStdString(FormatSizeShort(totals.bytes));
    if (totals.unreadFolders > 0)
        return "at least " + counted + " (" + QString::number(totals.unreadFolders) +
               (totals.unreadFolders == 1 ? " folder" : " folders") + " not read)";
    return connectionLost ? "at least " + counted + " (connection lost)" : counted;
}

}  // namespace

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
        // Everything listed.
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
                FTP_DirSize(session_, path, totals);  // a folder it cannot read is counted as such
            }
            if (session_.AbortRequested())
                break;
        }
    }
    if (!session_.AbortRequested())
        totalSize_->setText(TotalSizeText(totals, !session_.Client().Connected()));
    session_.SetAbortRequested(false);
    session_.Busy().End();
    Action(Command::Size)->setEnabled(session_.Client().Connected());
}

void RemotePane::btnAbortClick() { session_.SetAbortRequested(true); }
