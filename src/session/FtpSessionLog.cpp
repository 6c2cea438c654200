// The server log: the control-connection conversation as it happens.
#include "session/FtpSession.h"

#include "app/DebugLog.h"
#include "app/TextTrim.h"
#include "facade/UiFacade.h"
#include "session/ServerLogText.h"

#include <fstream>

// Every line is kept for SaveServerLog and emitted for the pane, in arrival order.
void FtpSession::AddLogLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        logLines_.push_back(line);
        emit logLineAdded(QString::fromStdString(line));
    }
}

void FtpSession::AddLogText(const std::string& text) {
    // A reply line still waiting for its end came first.
    AddLogLines(receivedLog_.Flush());
    AddLogLines(SplitLogLines(text));
}

void FtpSession::objLogReceived(const std::string& data) {
    // receivedLog_ hands back only completed lines; a partial reply waits for more data or for the
    // next AddLogText.
    AddLogLines(receivedLog_.Add(data));
    LOG("RX: %s", Trim(data).c_str());
    emit serverDataReceived(QString::fromStdString(data));
    // A quota announcement in the reply replaces whatever status panel 0 showed.
    if (const std::optional<std::string> quota = QuotaAnnouncement(data))
        SetStatusText(0, *quota);
}

void FtpSession::objLogSent(const std::string& data) {
    // Neither the pane nor the debug log may hold a password.
    const std::string shown = FilterSecrets(data);
    AddLogText("TX: " + shown);
    LOG("TX: %s", Trim(shown).c_str());
}

void FtpSession::objLogStatus(const std::string& text) { AddLogText("ST: " + text); }

void FtpSession::ClearServerLog() {
    logLines_.clear();
    // The pending partial reply goes too, so it cannot reappear in a fresh log.
    receivedLog_.Clear();
    emit logCleared();
}

void FtpSession::SaveServerLog() {
    FileDialogRequest request;
    request.mode = FileDialogMode::SaveFile;
    request.caption = "Save log file";
    request.filter = "Log file (*.txt);;All files (*)";
    request.defaultSuffix = "txt";
    const std::vector<std::string> chosen = Ui().ChooseFiles(request);
    if (chosen.empty())
        return;
    const std::string& path = chosen.front();
    // Lines are written with CRLF endings. The stream state is checked after close, which also
    // catches a file that failed to open.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : logLines_)
        file << line << "\r\n";
    file.close();
    if (!file) {
        LOG("Error: cannot write '%s'", path.c_str());
        ErrorBox("The log could not be written to \"" + path + "\".", "Error");
    }
}
