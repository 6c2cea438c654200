#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QLineEdit;
class QPlainTextEdit;

// A small console: the user types raw FTP commands and reads the server's replies.
class TformSite : public QDialog {
    Q_OBJECT

public:
    using CommandCallback = std::function<bool(const std::string& command)>;

    TformSite(CommandCallback callback, QWidget* parent = nullptr);

    // Echoes the command and runs it through the callback; an empty one does nothing.
    bool Send(const std::string& command);
    // One line at the end of the text, trimmed.
    void Append(const std::string& text);
    // Data from the control connection: each line of it.
    void AppendReceived(const std::string& data);

    QPlainTextEdit* memo = nullptr;
    QLineEdit* editCommand = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    CommandCallback callback_;
};
