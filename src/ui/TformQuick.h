#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The quick-connect dialog: one instance for the whole run, so its fields keep what the user typed
// from one quick connection to the next.
class TformQuick : public QDialog {
    Q_OBJECT

public:
    explicit TformQuick(QWidget* owner = nullptr);

    QLineEdit* editServer = nullptr;
    QLineEdit* editPort = nullptr;
    QLineEdit* editName = nullptr;
    QLineEdit* editPassword = nullptr;
    QCheckBox* cbPassive = nullptr;
    QCheckBox* cbUseProxy = nullptr;
    QComboBox* cbEncryption = nullptr;
    QPushButton* btnConnect = nullptr;
    QPushButton* btnCancel = nullptr;
};
