#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QPlainTextEdit;

// The server's welcome and login texts, read-only.
class TformMessage : public QDialog {
    Q_OBJECT

public:
    explicit TformMessage(QWidget* parent = nullptr);

    void SetLines(const std::vector<std::string>& lines);

    QPlainTextEdit* memoMessages = nullptr;
};
