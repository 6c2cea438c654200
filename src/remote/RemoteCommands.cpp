// Deleting, renaming, moving and creating remote entries from the list and the folder tree.
#include "remote/RemotePane.h"

#include "config/Config.h"
#include "facade/UiFacade.h"
#include "ftp/RemotePath.h"
#include "model/DataItem.h"
#include "model/FileListView.h"
#include "model/FtpTreeView.h"
#include "remote/RemoteDelete.h"
#include "session/FtpSession.h"

#include <QStandardItem>

namespace {

// Strips one trailing "/", so "/pub/" becomes "/pub"; the root "/" is left as it is because its
// size is 1.
std::string WithoutTrailingSlash(std::string path) {
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

}  // namespace

// Appends copies of the selected entries to the caller's list and skips rows that have no entry,
// so the copies can be changed without touching entries_.
void RemotePane::CollectSelection(CDataItemList& selection) const {
    for (int row : list_->SelectedRows()) {
        const CDataItem* item = entries_.Item(row);
        if (!item)
            continue;
        CDataItem* copy = selection.AddCopy(*item);
        // A link is acted on by its own name; its Path only says where it leads.
        if (copy->IsLink())
            copy->SetPath(listedFolder_, copy->Name);
    }
}

// Null unless exactly one row is selected; the ".." entry is returned like any other.
const CDataItem* RemotePane::SelectedEntry() const {
    const QList<int> rows = list_->SelectedRows();
    return rows.size() == 1 ? entries_.Item(rows.front()) : nullptr;
}

void RemotePane::OnRemoteDeleteFiles() {
    if (IsBusy())
        return;
    // The current folder is saved before the delete walk changes directories, and the pane returns
    // to it afterward.
    const std::string remembered = session_.Details().CurrentFolder;
    CDataItemList selection;
    CollectSelection(selection);
    // A selection with no entries, for example only rows that Item cannot resolve, does nothing.
    if (selection.Count() == 0)
        return;
    RemoteDelete(session_, *tree_, *progress_).DeleteRemoteItems(selection);
    ChangeRemoteFolder(remembered, false, true);
}

void RemotePane::OnDeleteFolderClick(QStandardItem* node) {
    if (!node || node == tree_->Root() || IsBusy())
        return;
    // The deleted path loses its trailing "/", but parentPath is kept as the tree gives it, since
    // it is only used to reopen a folder.
    const std::string path = WithoutTrailingSlash(tree_->NodePath(node));
    const std::string parentPath = tree_->NodePath(node->parent());
    const std::string remembered = session_.Details().CurrentFolder;
    CDataItemList selection;
    CDataItem* folder = selection.AddNew();
    folder->Name = node->text().toStdString();
    folder->Path = path;
    folder->Flags = CDataItem::FolderFlag;
    RemoteDelete(session_, *tree_, *progress_).DeleteRemoteItems(selection);
    // The folder shown may have gone with the one deleted.
    ChangeRemoteFolder(tree_->FindNode(remembered) ? remembered : parentPath, false, true);
}

void RemotePane::OnRenameRemote() {
    // Only a selection of exactly one row qualifies; EnsureConnected runs after the cheaper checks
    // have passed.
    if (IsBusy() || list_->SelectedRows().size() != 1 || !session_.EnsureConnected())
        return;
    const CDataItem* item = entries_.Item(list_->SelectedRows().front());
    if (!item || item->IsParent())
        return;
    // Whole names in the listed folder: a link by its own name, never its target's.
    const std::string name = item->Name;
    // A link to a folder is renamed as a link, so the folder tree is not updated for it.
    const bool isFolder = item->IsFolder() && !item->IsLink();
    if (item->IsLink() && !ConfirmLinkAction(name, true))
        return;
    std::string newName;
    // The loop asks again after an "already exists" error. Cancelling, giving an empty answer or
    // keeping the same name leaves without renaming. With PromptROW off, no existence check is
    // made at all.
    for (;;) {
        const std::optional<std::string> answer = InputBox("Rename", "Rename '" + name + "' to", name);
        if (!answer || answer->empty() || *answer == name)
            return;
        newName = *answer;
        if (!TheProgramSettings().PromptROW())
            break;
        // Absent goes ahead, Unknown asks whether to rename anyway, and any other answer reports a
        // clash and asks for a new name.
        const RemotePresence presence = session_.FTP_Exists(newName, nullptr);
        if (presence == RemotePresence::Absent)
            break;
        if (presence == RemotePresence::Unknown) {
            if (AskQuestion("Rename", "Whether \"" + newName + "\" already exists could not be checked.\nRename '" +
                                          name + "' anyway?",
                            "&Rename", "&Cancel"))
                break;
            return;
        }
        ErrorBox("File \"" + newName + "\" already exists!");
    }
    // The busy mark starts only after every dialog has closed, and the single path after it always
    // reaches End.
    session_.Busy().Begin();
    // The tree node is renamed only when the server rename succeeds and the item is a real folder;
    // the list is refreshed in every case.
    if (session_.FTP_REN(name, newName, true) && isFolder)
        tree_->RenameChildNode(session_.Details().CurrentFolder, name, newName);
    RefreshRemoteList(true);
    session_.Busy().End();
}

void RemotePane::MoveRemoteItems(const std::string& target, const CDataItemList& selection) {
    if (IsBusy() || !session_.EnsureConnected())
        return;
    session_.Busy().Begin();
    const std::string here = session_.Details().CurrentFolder;
    // Ensures exactly one "/" after the target, so "/pub/" and "/pub" both give "/pub/".
    const std::string folder = WithoutTrailingSlash(target) + "/";
    for (const auto& item : selection) {
        if (item->IsParent())
            continue;
        // What the target already holds would be replaced unasked; the target is listed once for all items.
        const RemotePresence presence = session_.FTP_Exists(folder + item->Name, nullptr);
        if (presence == RemotePresence::Present &&
            !AskQuestion("Moving Remote Files",
                         "\"" + item->Name + "\" already exists in " + target + ".\nReplace it?", "&Replace",
                         "&Skip"))
            continue;
        if (presence == RemotePresence::Unknown &&
            !AskQuestion("Moving Remote Files",
                         "Whether \"" + item->Name + "\" already exists in " + target +
                             " could not be checked.\nMove it anyway?",
                         "&Move", "&Skip"))
            continue;
        // The first failed rename stops the loop; items already moved stay moved, and the list is
        // still refreshed below.
        if (!session_.FTP_REN(item->Name, folder + item->Name, true))
            break;
        // A moved folder's node is removed from the current folder's children; no node is added
        // under the target here.
        if (item->IsFolder() && !item->IsLink())
            tree_->DeleteChildNode(here, item->Name, false);
    }
    RefreshRemoteList(true);
    session_.Busy().End();
}

// Returns the new folder's name on success. It returns empty when the pane is busy, there is no
// connection, the dialog is cancelled, the name is empty or MKD fails. With an empty parentPath
// the name is sent as typed, relative to the server's current folder.
std::string RemotePane::NewRemoteFolder(const std::string& parentPath, bool refresh) {
    if (IsBusy() || !session_.EnsureConnected())
        return {};
    const std::optional<std::string> name = InputBox("New Folder", "Enter name of new folder");
    if (!name || name->empty())
        return {};
    session_.Busy().Begin();
    std::string made;
    if (session_.FTP_MKDIR(parentPath.empty() ? *name : RemoteChildPath(parentPath, *name), true, true)) {
        made = *name;
        if (refresh)
            RefreshRemoteList(true);
    }
    session_.Busy().End();
    return made;
}

void RemotePane::OnNewFolderRemote() { NewRemoteFolder({}, true); }

void RemotePane::OnNewRemoteFolderHere(QStandardItem* node) {
    if (!node)
        return;
    const std::string path = tree_->NodePath(node);
    // When the node is the folder the list shows, the ordinary New Folder path runs and refreshes
    // the list. Otherwise the folder is made under the node, and only the tree gets the new child.
    if (WithoutTrailingSlash(path) == session_.Details().CurrentFolder) {
        OnNewFolderRemote();
        return;
    }
    const std::string name = NewRemoteFolder(path, false);
    if (name.empty())
        return;
    tree_->EnsureChildNode(path, name);
    tree_->MakeVisible(path);
}
