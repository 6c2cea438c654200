/*
 * Carries out the commands the local pane runs on the files of its current folder: opening,
 * deleting, renaming, making folders, showing properties and the pop-up menu. Each command reads
 * the pane's selection through SelectedLocalEntries, acts on disk, and then either starts the
 * pane's refresh timer or moves the pane to another folder with ChangeLocalFolder. Deleting asks
 * once for the whole batch, tries the trash for each item, and falls back to a permanent delete
 * only when the user agrees to it for that item.
 */
#include "local/LocalPane.h"

#include "app/DebugLog.h"
#include "config/ConfigStores.h"
#include "config/DontOpen.h"
#include "facade/UiFacade.h"
#include "local/LocalCopyMove.h"
#include "local/LocalFill.h"
#include "local/TformProperties.h"
#include "local/Trash.h"
#include "model/DataItem.h"
#include "model/FileListView.h"
#include "model/ItemListModel.h"
#include "model/NameCompare.h"
#include "session/FtpSession.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// Strips spaces and tabs from both ends, so "  a b \t" gives "a b"; text made only of blanks gives
// an empty string, which the callers treat as no name typed.
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Path and shown name of one item, copied out of the list so deleting does not depend on list
// items that a refresh may replace.
struct LocalItemRef {
    std::string path;
    std::string name;
};

// Moves one item to the trash, or deletes it when the user agrees after the trash refused.
bool DeleteLocalItem(const LocalItemRef& item) {
    if (MoveToTrash(item.path))
        return true;
    const MessageAnswer answer =
        ShowMessage("Delete", "'" + item.name + "' cannot be moved to the trash.\n\nDelete it permanently?",
                    MessageIcon::Warning, MessageButtons::YesNo);
    if (answer != MessageAnswer::Yes)
        return false;
    const QString path = QString::fromStdString(item.path);
    const QFileInfo info(path);
    // A link is removed as a link, never followed.
    const bool removed = info.isDir() && !info.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
    if (!removed) {
        LOG("Error: failed to delete '%s'", item.path.c_str());
        ErrorBox("Failed to delete '" + item.name + "'.");
    }
    return removed;
}

// Asks once for all items; false when the user declined or an item stayed.
bool DeleteLocalItems(const std::vector<LocalItemRef>& items) {
    // An empty batch counts as not done, so no question is shown.
    if (items.empty())
        return false;
    // One item is named in the question, and more are counted: three items give "3 items".
    const std::string what = items.size() == 1 ? "'" + items.front().name + "'" : std::to_string(items.size()) + " items";
    if (ShowMessage("Delete", "Move " + what + " to the trash?", MessageIcon::Question, MessageButtons::YesNo) !=
        MessageAnswer::Yes)
        return false;
    // Stops at the first item that is declined or fails, so later items are kept while earlier
    // ones are already gone.
    for (const LocalItemRef& item : items) {
        if (!DeleteLocalItem(item))
            return false;
    }
    return true;
}

}  // namespace

void LocalPane::OnOpenShellItem() {
    const std::vector<CDataItem*> selected = SelectedLocalEntries();
    if (selected.size() == 1)
        Ui().OpenDocument(selected.front()->Path);
}

void LocalPane::lvLocalDblClick() {
    const std::vector<CDataItem*> selected = SelectedLocalEntries();
    if (selected.size() != 1)
        return;
    const CDataItem& item = *selected.front();
    if (item.IsFolder()) {
        ChangeLocalFolder(item.Path);
        return;
    }
    // A file opens only when MayOpenDirectly allows its name; otherwise a double click on it does
    // nothing.
    if (MayOpenDirectly(SettingsStore(), item.FileName()))
        OnOpenShellItem();
}

void LocalPane::OnDeleteLocal() {
    std::vector<LocalItemRef> items;
    for (const CDataItem* item : SelectedLocalEntries())
        items.push_back({item->Path, item->Name});
    if (items.empty())
        return;
    DeleteLocalItems(items);
    // Refreshes through the timer whatever the outcome, so items removed before a failure leave
    // the list and the selection is kept by name.
    refreshTimer_->start();
}

void LocalPane::OnDeleteShellFolder() {
    const QFileInfo folder(QString::fromStdString(currentFolder_));
    // The root has no parent to move to and is never deleted.
    if (folder.isRoot())
        return;
    // The parent is taken before deleting, while the folder can still be asked for it.
    const std::string parent = folder.absolutePath().toStdString();
    if (DeleteLocalItems({{currentFolder_, folder.fileName().toStdString()}}))
        ChangeLocalFolder(parent);
}

void LocalPane::OnFileProperties() {
    const std::vector<CDataItem*> selected = SelectedLocalEntries();
    if (selected.size() != 1)
        return;
    Ui().ShowFileProperties(selected.front()->Path, selected.front()->TypeText);
}

void LocalPane::OnRenameLocal() {
    const QList<int> rows = list_->SelectedRows();
    if (rows.size() != 1)
        return;
    QAbstractItemView* view = list_->ActiveView();
    const QModelIndex index = model_->index(rows.front(), 0);
    // The views have no edit triggers, so this command is the only way an edit of a caption
    // begins.
    view->setCurrentIndex(index);
    view->edit(index);
}

bool LocalPane::lvLocalEdited(int row, const std::string& typedCaption) {
    CDataItem* item = entries_.Item(row);
    const std::string caption = Trimmed(typedCaption);
    if (!item || caption.empty() || caption == item->Name)
        return false;
    // Only the letter case changed: nothing to do, as a file manager would treat the same name.
    if (EqualNamesNoCase(caption, item->Name))
        return false;
    if (caption.find('/') != std::string::npos) {
        ErrorBox("A name cannot contain '/'.");
        return false;
    }
    const std::string folder = currentFolder_;
    // The item takes the name FreeName returns, which can differ from the caption typed.
    const std::string newName = FreeName(folder, caption);
    const std::string oldPath = JoinLocalPath(folder, item->FileName());
    const std::string newPath = JoinLocalPath(folder, newName);
    // rename() moves a symbolic link itself, so the link stays a link.
    if (std::rename(oldPath.c_str(), newPath.c_str()) != 0) {
        LOG("Error: rename of '%s' to '%s' failed: %s", oldPath.c_str(), newPath.c_str(), std::strerror(errno));
        return false;
    }
    // The list item is updated in place, so the renamed row keeps its position and selection
    // without a refresh.
    item->SetPath(std::string(), newPath);
    item->Name = newName;
    return true;
}

void LocalPane::OnNewFolderLocal() {
    const std::optional<std::string> answer = InputBox("New Folder", "Enter name of new folder", "");
    if (!answer)
        return;
    const std::string name = Trimmed(*answer);
    if (name.empty())
        return;
    std::string error;
    if (name.find('/') != std::string::npos)
        error = "A folder name cannot contain '/'.";
    else if (::mkdir(JoinLocalPath(currentFolder_, name).c_str(), 0777) != 0)
        error = std::strerror(errno);
    if (!error.empty()) {
        LOG("Error: %s", error.c_str());
        ErrorBox(error);
    }
}

void LocalPane::OnShellMenu() {
    // The menu is shown only when the list has a selection.
    if (SelectedLocalEntries().empty())
        return;
    QMenu menu(window());
    menu.addAction(Action(Command::Open));
    menu.addAction(Action(Command::Rename));
    menu.addAction(Action(Command::Delete));
    menu.addAction(Action(Command::Properties));
    menu.addSeparator();
    menu.addAction(Action(Command::Explorer));
    menu.exec(QCursor::pos());
}

void LocalPane::OnExplorer() {
    // Hands the current folder to the desktop as a file URL, so the system's file manager opens
    // it.
    Ui().OpenUrl(QUrl::fromLocalFile(QString::fromStdString(currentFolder_)).toString().toStdString());
}

