// The server log pane: the control-connection conversation as it happens.
#include "app/DebugLog.h"
#include "ftp/ServerLogText.h"
#include "ftp/TextTrim.h"
#include "ui/TFormFTP.h"
#include "ui/UiFacade.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include <fstream>

void TFormFTP::AddLogText(const std::string& text) {
    // Each piece returned by SplitLogLines is appended as a separate line of the pane.
    for (const std::string& line : SplitLogLines(text))
        memoLog->appendPlainText(QString::fromStdString(line));
}

void TFormFTP::objLogReceived(const std::string& data) {
    // Received text goes to the pane, to the debug log trimmed of blanks and to listeners through
    // serverDataReceived; a reply that QuotaAnnouncement recognises also replaces status text 0.
    AddLogText("RX: " + data);
    LOG("RX: %s", TrimBlanks(data).c_str());
    emit serverDataReceived(QString::fromStdString(data));
    if (const std::optional<std::string> quota = QuotaAnnouncement(data))
        SetStatusText(0, *quota);
}

void TFormFTP::objLogSent(const std::string& data) {
    // Neither the pane nor the debug log may hold a password.
    const std::string shown = FilterSecrets(data);
    AddLogText("TX: " + shown);
    LOG("TX: %s", TrimBlanks(shown).c_str());
}

void TFormFTP::objLogStatus(const std::string& text) { AddLogText("ST: " + text); }

std::vector<std::string> TFormFTP::ServerLogLines() const {
    std::vector<std::string> lines;
    // An empty document yields no lines instead of the one empty line that splitting "" would
    // give.
    if (memoLog->document()->isEmpty())
        return lines;
    for (const QString& line : memoLog->toPlainText().split('\n'))
        lines.push_back(line.toStdString());
    return lines;
}

void TFormFTP::ClearServerLog() { memoLog->clear(); }

void TFormFTP::SaveServerLog() {
    FileDialogRequest request;
    request.mode = FileDialogMode::SaveFile;
    request.caption = "Save log file";
    request.filter = "Log file (*.txt);;All files (*)";
    const std::vector<std::string> chosen = Ui().ChooseFiles(request);
    if (chosen.empty())
        return;
    std::string path = chosen.front();
    // Adds .txt only when the name after the last slash has no dot; with no slash, npos + 1 wraps
    // to 0 and the whole path is searched.
    if (path.find('.', path.find_last_of('/') + 1) == std::string::npos)
        path += ".txt";
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // CRLF endings are written in binary mode, so no newline translation changes them.
    for (const std::string& line : ServerLogLines())
        file << line << "\r\n";
    file.close();
    // Checked after close so that a failure while flushing the last bytes is also reported.
    if (!file) {
        LOG("Error: cannot write '%s'", path.c_str());
        ErrorBox("The log could not be written to \"" + path + "\".", "Error");
    }
}
