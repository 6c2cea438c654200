/*
 * Builds the two-field dialog for a new site password. It overrides accept so the dialog closes
 * only when both fields hold the same text.
 */
#include "ui/TformPassword.h"

#include "facade/UiFacade.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TformPassword::TformPassword(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("formPassword");
    setWindowTitle("New Site Password");
    setModal(true);
    editPassword1 = new QLineEdit(this);
    editPassword1->setObjectName("editPassword1");
    editPassword1->setEchoMode(QLineEdit::Password);
    editPassword2 = new QLineEdit(this);
    editPassword2->setObjectName("editPassword2");
    editPassword2->setEchoMode(QLineEdit::Password);
    editPassword2->setToolTip("Login using this password");

    auto* ok = new QPushButton("&Ok", this);
    ok->setDefault(true);
    auto* cancel = new QPushButton("&Cancel", this);
    // Ok goes through the overriding accept below, where the two fields are compared.
    connect(ok, &QPushButton::clicked, this, &TformPassword::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QFormLayout;
    fields->addRow("Password", editPassword1);
    fields->addRow("Verify password", editPassword2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

void TformPassword::accept() {
    // The comparison is exact, so two empty fields match and are accepted. On a mismatch the error
    // message is shown, and the dialog stays open with both fields as typed.
    if (editPassword1->text() != editPassword2->text()) {
        ShowMessage("Password Error", "Password mismatch, please try again.", MessageIcon::Error);
        return;
    }
    QDialog::accept();
}
