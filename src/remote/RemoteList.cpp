// Entering remote folders and building the list from their listings.
#include "remote/RemotePane.h"

#include "app/DebugLog.h"
#include "config/Config.h"
#include "facade/UiFacade.h"
#include "ftp/RemotePath.h"
#include "model/DataItem.h"
#include "model/FileListView.h"
#include "model/FolderHistory.h"
#include "model/FtpTreeView.h"
#include "model/IconCache.h"
#include "model/ItemListModel.h"
#include "model/TypeAheadSelect.h"
#include "session/FtpSession.h"

#include <QLabel>
#include <QStandardItem>
#include <QTimer>

#include <optional>

namespace {

// Appends a slash only when one is missing: "/pub" becomes "/pub/", "/pub/" stays as it is, and an
// empty folder becomes "/", so names can be joined on directly.
std::string WithTrailingSlash(const std::string& folder) {
    return !folder.empty() && folder.back() == '/' ? folder : folder + "/";
}

}  // namespace

// Begin and End of the busy mark enclose the whole change, including the relist that
// RefreshRemoteList does inside it.
void RemotePane::ChangeRemoteFolder(const std::string& path, bool noFollow, bool report) {
    session_.Busy().Begin();
    if (session_.EnsureConnected()) {
        // With report off, a failed change only beeps here; the list below is still rebuilt from
        // whatever folder the session reports afterwards.
        if (!session_.FTP_CHDIR(path, report) && !report)
            Ui().Beep();
        // Checked again after the server call, so nothing is recorded or listed over a connection
        // that went away meanwhile.
        if (session_.EnsureConnected()) {
            AddFolderHistory(session_.Details().CurrentFolder);
            tree_->SelectPath(session_.Details().CurrentFolder, false);
            RefreshRemoteList(true);
            // noFollow is inverted into the signal's follow flag, which is true by default.
            emit folderEntered(!noFollow);
        }
    }
    // Restarting the timer recounts the totals and emits selectionSettled about 100 ms later,
    // after the new rows are in place.
    selectionTimer_->start();
    session_.Busy().End();
}

// With relist false the rows are rebuilt from the listing kept from the last fetch; true asks the
// server for a fresh one first.
void RemotePane::RefreshRemoteList(bool relist) {
    session_.Busy().Begin();
    session_.EnsureConnected();
    if (relist) {
        std::optional<FtpListing> listed = session_.FTP_LIST("", true);
        // Every line as received, also those that are no entry ("total ...") or that no format reads.
        if (listed && TheProgramSettings().LogListing())
            for (const std::string& line : listed->Lines)
                session_.AddLogText(line);
        // A failed listing leaves an empty list rather than the previous folder's entries.
        listing_ = listed ? std::move(listed->Entries) : ListingEntries();
    }
    // Rows are cleared before the rebuild, the sort then reapplies the stored column and direction
    // (-1), and totals are counted only once the rows exist.
    ClearRemoteList();
    RebuildRemoteList();
    SortList(-1);
    UpdateRemoteTotals();
    totalSize_->clear();
    SetStatusText(1, "Ready");
    tree_->SelectPath(session_.Details().CurrentFolder, false);
    session_.Busy().End();
}

// The model drops its rows before entries_ is emptied, under the list-changing mark, so no reader
// reaches an entry that is gone.
void RemotePane::ClearRemoteList() {
    SetListChanging(true);
    model_->SetRowsIgnored(true);
    model_->SetRowCount(0);
    entries_.Clear();
    model_->SetRowsIgnored(false);
    SetListChanging(false);
}

void RemotePane::RebuildRemoteList() {
    SetListChanging(true);
    model_->SetRowsIgnored(true);
    tree_->BeginUpdate();
    try {
        // A failing build is logged, not passed on: the marks below must still be lowered and the
        // tree update ended, or the list would stay flagged as changing.
        BuildRemoteEntries(entries_, true);
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
    }
    model_->SetRowsIgnored(false);
    // The model learns the row count only after the build is complete.
    model_->SetRowCount(entries_.Count());
    SetListChanging(false);
    tree_->EndUpdate();
}

void RemotePane::BuildRemoteEntries(CDataItemList& entries, bool showStatus) {
    const std::string& current = session_.Details().CurrentFolder;
    const std::string folder = WithTrailingSlash(current);
    listedFolder_ = current;
    const int count = listing_.Count();

    FtpTreeView::Node* node = tree_->FindOrCreateNode(current);
    // The child count before the listing, compared afterwards to decide whether the node is
    // expanded.
    const int childrenBefore = node ? node->rowCount() : 0;
    // Marked before the loop, with RemoveStaleChildren after it, so the AddChildFolder calls of
    // this listing fall between the two.
    tree_->MarkChildrenStale(current);

    const std::string serverFolder = history_->Text();
    // The folder box's text decides the parent entry: any text longer than one character, so
    // "/pub" gets ".." while "/" and empty get none; one extra slot is reserved for it.
    if (serverFolder.size() > 1) {
        entries.SetCapacity(count + 1);
        CDataItem* parent = entries.AddNew();
        parent->Name = "..";
        parent->Path = folder + "..";
        parent->Flags = CDataItem::ParentFlag;
        parent->ImageIndex = icons_.FolderIconIndex();
    } else {
        entries.SetCapacity(count);
    }

    for (const ListingEntry& listed : listing_) {
        CDataItem* item = entries.Add(CDataItem::NewFromListingEntry(listed, folder));
        if (item->IsLink()) {
            if (showStatus)
                SetStatusText(1, "Resolving symbolic links ...");
            // Each link costs a server round trip testing its path; its flags are then replaced by
            // the link flag plus folder or file.
            const bool isFolder = session_.FTP_TESTDIR(serverFolder, item->Path);
            item->Flags = CDataItem::LinkFlag | (isFolder ? CDataItem::FolderFlag : CDataItem::FileFlag);
            if (showStatus)
                SetStatusText(1, "Ready");
        } else if (item->IsFolder()) {
            // Only plain folders become tree children; links, even those to folders, are not
            // added.
            tree_->AddChildFolder(node, item->Name);
        }
    }
    if (showStatus)
        SetStatusText(1, "Ready");

    tree_->RemoveStaleChildren(current);
    tree_->MakeVisible(current);
    // node is null when the tree found or made none; a change such as 0 children before and 3
    // after expands it.
    if (node && node->rowCount() != childrenBefore)
        tree_->Expand(node);
}

void RemotePane::lvRemoteDblClick(int row) {
    // Acts only when idle and exactly one row is selected; a file is passed on by signal, a folder
    // or the parent entry is entered.
    if (IsBusy() || list_->SelectedRows().size() != 1)
        return;
    const CDataItem* item = entries_.Item(row);
    if (!item)
        return;
    if (!(item->IsFolder() || item->IsParent())) {
        emit fileActivated();
        return;
    }
    // A copy: bringing the connection up again lists the folder anew.
    const CDataItem entry = *item;
    if (session_.EnsureConnected())
        EnterFolderEntry(entry);
}

void RemotePane::EnterFolderEntry(const CDataItem& entry) {
    // A link is entered by its target, anything else by its name in the current folder.
    ChangeRemoteFolder(entry.IsLink() ? entry.Path : entry.FileName());
}

void RemotePane::OnRefreshRemote() {
    if (IsBusy() || !session_.EnsureConnected())
        return;
    session_.Busy().Begin();
    std::string folder;
    // Re-reads the current folder from the server, then records the session's folder in the
    // history and relists it.
    session_.FTP_CWD(folder, true);
    AddFolderHistory(session_.Details().CurrentFolder);
    RefreshRemoteList(true);
    session_.Busy().End();
}

void RemotePane::OnNavigateUpRemote() {
    if (IsBusy())
        return;
    // Kept by value: the session's folder changes during the call below and is compared with this
    // afterwards.
    const std::string left = session_.Details().CurrentFolder;
    ChangeRemoteFolder("..", false, true);
    // The folder just left is where the user most likely goes on from.
    if (session_.Details().CurrentFolder != left)
        SelectEntryNamed(*list_, entries_, RemoteBaseName(left));
}
