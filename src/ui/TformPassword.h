#pragma once

#include <QDialog>

class QLineEdit;

// Asks for a new site password twice; "&Ok" closes it only when both fields match exactly.
class TformPassword : public QDialog {
    Q_OBJECT

public:
    explicit TformPassword(QWidget* parent = nullptr);

    void accept() override;

    QLineEdit* editPassword1 = nullptr;
    QLineEdit* editPassword2 = nullptr;
};
