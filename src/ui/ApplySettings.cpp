#include "config/Config.h"
#include "local/LocalPane.h"
#include "model/FileListView.h"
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
    SetPointSize(tvRemote, points);
    local_->List().SetFontPointSize(points);
    lvRemote->SetFontPointSize(points);
    if (lvRemote->CurrentStyle() == FileListView::Style::Details) {
        // Switching the style away and back lays the rows out again for the new font.
        lvRemote->SetStyle(FileListView::Style::List);
        lvRemote->SetStyle(FileListView::Style::Details);
    }
    UpdateRemoteListColour();
    lvRemote->update();
    local_->List().update();
    local_->FolderTree().viewport()->update();
}

bool TFormFTP::KeepSortSetting() const { return TheProgramSettings().KeepSort(); }

bool TFormFTP::IsTextFileName(const std::string& name) const { return TheProgramSettings().IsTextFile(name); }

bool TFormFTP::ReadOnlyConnection() const { return session_->Details().ReadOnly; }
