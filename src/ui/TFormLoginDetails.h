#pragma once

#include <QDialog>

#include <string>

class QLineEdit;

// Asks for a user name and password: the connection's own or the proxy's.
class TFormLoginDetails : public QDialog {
    Q_OBJECT

public:
    explicit TFormLoginDetails(QWidget* parent = nullptr);

    void SetDetails(const std::string& user, const std::string& password);
    std::string User() const;
    std::string Password() const;

    QLineEdit* editUser = nullptr;
    QLineEdit* editPassword = nullptr;
};
