/*
 * Builds a modal dialog with user and password fields and Login and Cancel buttons, and implements
 * QtDialogs::AskLoginDetails on top of it. The caller's current values go in through SetDetails,
 * which also puts focus on the user field when no user is known and on the password field
 * otherwise. Only when the dialog is accepted are the typed strings written back through the
 * caller's references.
 */
#include "ui/TFormLoginDetails.h"

#include "facade/UiFacade.h"
#include "ui/QtDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormLoginDetails::TFormLoginDetails(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Login Details");
    setModal(true);
    editUser = new QLineEdit(this);
    editPassword = new QLineEdit(this);
    editPassword->setEchoMode(QLineEdit::Password);

    auto* fields = new QFormLayout;
    fields->addRow("Username", editUser);
    fields->addRow("Password", editPassword);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* login = buttons->addButton("&Login", QDialogButtonBox::AcceptRole);
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    login->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
}

void TFormLoginDetails::SetDetails(const std::string& user, const std::string& password) {
    editUser->setText(QString::fromStdString(user));
    editPassword->setText(QString::fromStdString(password));
    (user.empty() ? editUser : editPassword)->setFocus();
}

std::string TFormLoginDetails::User() const { return editUser->text().toStdString(); }

std::string TFormLoginDetails::Password() const { return editPassword->text().toStdString(); }

bool QtDialogs::AskLoginDetails(const std::string& caption, std::string& user, std::string& password) {
    QWidget* owner = QApplication::activeWindow();
    TFormLoginDetails dialog(owner);
    dialog.setWindowTitle(QString::fromStdString(caption));
    dialog.SetDetails(user, password);
    // The dialog is placed 25 pixels right of and 70 below the active window's frame corner; with
    // no active window, Qt places it.
    if (owner)
        dialog.move(owner->frameGeometry().topLeft() + QPoint(25, 70));
    // On Cancel or any other non-accepted result, user and password keep the caller's values and
    // false is returned.
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    user = dialog.User();
    password = dialog.Password();
    return true;
}
