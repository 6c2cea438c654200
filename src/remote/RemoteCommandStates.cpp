// When the pane's commands can run: the connection, its write permission, the selection and the busy mark.
#include "remote/RemotePane.h"

#include "model/FileListView.h"
#include "session/FtpSession.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QPushButton>
#include <QTreeView>

namespace {

// Read from what the list shows, whatever model it shows it from.
bool IsParentRow(const FileListView& list, int row) {
    const QAbstractItemModel* model = list.model();
    return model && model->data(model->index(row, 0)).toString() == "..";
}

void Enable(const RemotePane& pane, std::initializer_list<RemotePane::Command> commands, bool enabled) {
    for (RemotePane::Command command : commands)
        pane.Action(command)->setEnabled(enabled);
}

}  // namespace

bool RemotePane::HasTransferableSelection() const {
    const QList<int> selected = list_->SelectedRows();
    // Two or more selected rows count even when one of them is "..", while a single selected row
    // counts only when it is not "..".
    return selected.size() >= 2 || (selected.size() == 1 && !IsParentRow(*list_, selected.front()));
}

void RemotePane::UpdateCommands(bool canOpen, bool canEdit) {
    // While busy, each listed command is disabled and nothing else is checked; ChangeAttributes,
    // Size and StartupFolder keep their current state.
    if (IsBusy()) {
        Enable(*this,
               {Command::Rename, Command::Delete, Command::Open, Command::Edit, Command::NavigateUp,
                Command::Refresh, Command::NewFolder},
               false);
        return;
    }
    // Without a connection the connection's disabled states stand.
    if (!session_.IsConnected())
        return;
    // canOpen and canEdit come from the caller; the selection is not checked again for them here.
    Action(Command::Open)->setEnabled(canOpen);
    Action(Command::Edit)->setEnabled(canEdit);
    const bool readOnly = session_.Details().ReadOnly;
    const QList<int> selected = list_->SelectedRows();
    const bool oneOrdinary = selected.size() == 1 && !IsParentRow(*list_, selected.front());
    // Whenever the session is connected and idle, Navigate Up and Refresh are enabled, whatever
    // the selection.
    Enable(*this, {Command::NavigateUp, Command::Refresh}, true);
    Action(Command::NewFolder)->setEnabled(!readOnly);
    // In a read-only session, Rename, Delete and ChangeAttributes are left untouched here;
    // SetConnectionCommands disables them.
    if (readOnly)
        return;
    // One ordinary row enables Rename, Delete and ChangeAttributes, while a single ".." row
    // disables all three. Three rows enable Delete and ChangeAttributes but not Rename, and no
    // selection disables all of them.
    if (selected.size() == 1) {
        Enable(*this, {Command::Rename, Command::Delete, Command::ChangeAttributes}, oneOrdinary);
    } else {
        Enable(*this, {Command::Delete, Command::ChangeAttributes}, selected.size() >= 2);
        Action(Command::Rename)->setEnabled(false);
    }
}

// Sets the commands that depend only on the connection; the commands that depend on the selection
// start disabled until UpdateCommands runs.
void RemotePane::SetConnectionCommands(bool connected) {
    Enable(*this, {Command::Refresh, Command::Size, Command::NavigateUp, Command::StartupFolder}, connected);
    treeView_->setEnabled(connected);
    totalSizeButton_->setEnabled(connected);
    Action(Command::NewFolder)->setEnabled(connected && !session_.Details().ReadOnly);
    Enable(*this, {Command::Rename, Command::Delete, Command::ChangeAttributes, Command::Open, Command::Edit},
           false);
}
