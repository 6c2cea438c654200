/*
 * Pushes the current program settings onto the main window. One point size, taken from the
 * display-font setting, goes to the log, both folder trees and both file lists. The remote list's
 * colour is then worked out again, and the lists and the local tree are repainted. The short
 * accessors below answer the window's other parts from the settings and from the open session's
 * details.
 */
#include "config/Config.h"
#include "local/LocalPane.h"
#include "model/FileListView.h"
#include "remote/RemotePane.h"
#include "session/FtpSession.h"
#include "ui/TFormFTP.h"

#include <QPlainTextEdit>
#include <QTreeView>

namespace {

void SetPointSize(QWidget* widget, int points) {
    QFont font = widget->font();
    font.setPointSize(points);
    widget->setFont(font);
}

}  // namespace

void TFormFTP::ApplySettings() {
    LogSettings();
    const int points = TheProgramSettings().DisplayFontSize();
    SetPointSize(memoLog, points);
    SetPointSize(&local_->FolderTree(), points);
    SetPointSize(&remote_->FolderTree(), points);
    local_->List().SetFontPointSize(points);
    FileListView& remoteList = remote_->List();
    remoteList.SetFontPointSize(points);
    if (remoteList.CurrentStyle() == FileListView::Style::Details) {
        // Switching the style away and back lays the rows out again for the new font.
        remoteList.SetStyle(FileListView::Style::List);
        remoteList.SetStyle(FileListView::Style::Details);
    }
    UpdateRemoteListColour();
    remoteList.update();
    local_->List().update();
    local_->FolderTree().viewport()->update();
}

bool TFormFTP::KeepSortSetting() const { return TheProgramSettings().KeepSort(); }

bool TFormFTP::IsTextFileName(const std::string& name) const { return TheProgramSettings().IsTextFile(name); }

bool TFormFTP::ReadOnlyConnection() const { return session_->Details().ReadOnly; }
