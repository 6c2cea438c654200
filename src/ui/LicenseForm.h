#pragma once

#include <QDialog>

#include <string>

class QPlainTextEdit;

// Shows the licence agreement the user already accepted, read-only.
class TLicenseForm : public QDialog {
    Q_OBJECT

public:
    explicit TLicenseForm(QWidget* owner = nullptr);

    // False when the file could not be read; the viewer then stays empty.
    bool LoadText(const std::string& path);

    QPlainTextEdit* memoLicense = nullptr;
};
