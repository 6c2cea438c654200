/*
 * Fills the remote file list from the server's directory listing and keeps the remote folder tree
 * in step. A folder change or refresh relists, then clears the entries, rebuilds them, re-sorts
 * them with the kept state and redraws the totals. While the entries change, remoteListChanging
 * and the model's ignored flag keep the view and the handlers away from them.
 */
#include "app/DebugLog.h"
#include "config/Config.h"
#include "model/DataItem.h"
#include "model/FolderHistory.h"
#include "model/FtpTreeView.h"
#include "model/IconCache.h"
#include "model/ItemListModel.h"
#include "ui/FileListView.h"
#include "ui/TFormFTP.h"
#include "ui/UiFacade.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTimer>

namespace {

std::string WithTrailingBackslash(const std::string& folder) {
    // A folder that already ends in a backslash is kept and any other gets one appended, so entry
    // paths join as folder plus name.
    return !folder.empty() && folder.back() == '\\' ? folder : folder + "\\";
}

}  // namespace

void TFormFTP::ChangeRemoteFolder(const std::string& path, bool noFollow, bool report) {
    BeginBusy();
    if (EnsureConnected()) {
        // A failed change beeps only when report is off. The refresh below still lists whatever
        // CurrentFolder holds after the attempt.
        if (!FTP_CHDIR(path, report) && !report)
            Ui().Beep();
        if (EnsureConnected()) {
            AddFolderHistory(connectionDetails.CurrentFolder);
            remoteTree->SelectPath(connectionDetails.CurrentFolder, false);
            RefreshRemoteList(true);
            if (!noFollow && actionSyncBrowse->isChecked())
                LocalFollowsRemote();
        }
    }
    // The timer's timeout runs UpdateRemoteTotals, so the footer is redrawn after any change
    // attempt, connected or not.
    oRightSizeTimer->start();
    EndBusy();
}

void TFormFTP::RefreshRemoteList(bool relist) {
    BeginBusy();
    EnsureConnected();
    // Raw listing lines are logged only when the relist succeeded and listing logging is on.
    if (relist && FTP_LIST(nullptr, "", true, true) && TheProgramSettings().LogListing()) {
        for (const ListingEntry& entry : oFtp.DirectoryListing())
            AddLogText(entry.RawLine);
    }
    ClearRemoteList();
    RebuildRemoteList();
    // -1 re-sorts by the kept column and direction instead of toggling them.
    SortList(ListSide::Remote, -1);
    UpdateRemoteTotals();
    lblTotalSize->clear();
    SetStatusText(1, "Ready");
    remoteTree->SelectPath(connectionDetails.CurrentFolder, false);
    EndBusy();
}

void TFormFTP::ClearRemoteList() {
    remoteListChanging = true;
    remoteListModel->SetRowsIgnored(true);
    // The rows drop to zero before the entries are cleared, so the view never has a row for an
    // entry that is gone.
    remoteListModel->SetRowCount(0);
    remoteEntries.Clear();
    remoteListModel->SetRowsIgnored(false);
    remoteListChanging = false;
}

void TFormFTP::RebuildRemoteList() {
    remoteListChanging = true;
    remoteListModel->SetRowsIgnored(true);
    remoteTree->BeginUpdate();
    // A std::exception from the build is logged and not passed on, so the flags, the row count and
    // the tree update are still restored.
    try {
        BuildRemoteEntries(remoteEntries, true);
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
    }
    remoteListModel->SetRowsIgnored(false);
    remoteListModel->SetRowCount(remoteEntries.Count());
    remoteListChanging = false;
    remoteTree->EndUpdate();
}

void TFormFTP::BuildRemoteEntries(CDataItemList& entries, bool showStatus) {
    const std::string& current = connectionDetails.CurrentFolder;
    const std::string folder = WithTrailingBackslash(current);
    const ListingEntries& listing = oFtp.DirectoryListing();
    const int count = listing.Count();

    FtpTreeView::Node* node = remoteTree->FindOrCreateNode(current);
    // The child count before the fill is compared at the end, and the node is expanded only when
    // that count changed.
    const int childrenBefore = node ? node->rowCount() : 0;
    remoteTree->MarkChildrenStale(current);

    const std::string serverFolder = folderHistory->Text();
    // A ".." entry is added unless the history text is at most one character long, and the
    // capacity counts it.
    if (serverFolder.size() > 1) {
        entries.SetCapacity(count + 1);
        CDataItem* parent = entries.AddNew();
        parent->Name = "..";
        parent->Path = folder + "..";
        parent->Flags = CDataItem::ParentFlag;
        parent->ImageIndex = iconCache->FolderIconIndex();
    } else {
        entries.SetCapacity(count);
    }

    for (const ListingEntry& listed : listing) {
        CDataItem* item = entries.Add(CDataItem::NewFromListingEntry(listed, folder));
        if (item->IsLink()) {
            if (showStatus)
                SetStatusText(1, "Resolving symbolic links ...");
            // Each link costs one server test. Its answer replaces the link's flags with the link
            // flag plus either the folder or the file flag.
            const bool isFolder = FTP_TESTDIR(serverFolder, item->Path);
            item->Flags = CDataItem::LinkFlag | (isFolder ? CDataItem::FolderFlag : CDataItem::FileFlag);
            if (showStatus)
                SetStatusText(1, "Ready");
        } else if (item->IsFolder()) {
            remoteTree->AddChildFolder(node, item->Name);
        }
    }
    if (showStatus)
        SetStatusText(1, "Ready");

    remoteTree->RemoveStaleChildren(current);
    remoteTree->MakeVisible(current);
    if (node && node->rowCount() != childrenBefore)
        remoteTree->Expand(node);
}

void TFormFTP::lvRemoteDblClick(int row) {
    if (IsBusy() || lvRemote->SelectedRows().size() != 1)
        return;
    const CDataItem* item = remoteEntries.Item(row);
    if (!item || !(item->IsFolder() || item->IsParent()))
        return;
    if (!EnsureConnected())
        return;
    // A link is entered by its target, anything else by its name in the current folder.
    ChangeRemoteFolder(item->IsLink() ? item->Path : item->FileName());
}

void TFormFTP::OnRefreshRemote() {
    if (IsBusy() || !EnsureConnected())
        return;
    BeginBusy();
    std::string folder;
    FTP_CWD(folder, true);
    AddFolderHistory(connectionDetails.CurrentFolder);
    RefreshRemoteList(true);
    EndBusy();
}

void TFormFTP::OnNavigateUpRemote() {
    // ".." is passed with report on, so a failed move up does not beep.
    if (!IsBusy())
        ChangeRemoteFolder("..", false, true);
}
