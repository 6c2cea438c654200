/*
 * Builds the certificate prompt from a host, port and reason, checks the mnemonic texts of its
 * three buttons, then sends Return to the dialog and expects it to close as Rejected.
 */
#include "ui/TformCertificate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Enter must never trust: it presses Cancel.
TEST(TformCertificate, EnterCancelsAndTheTrustButtonsAreNamed) {
    CertificateQuestion question;
    question.host = "127.0.0.1";
    question.port = 990;
    question.reason = "self-signed certificate";
    TformCertificate dialog(question);
    EXPECT_EQ(dialog.btnTrustOnce->text(), "&Trust once");
    EXPECT_EQ(dialog.btnAlwaysTrust->text(), "&Always trust");
    EXPECT_EQ(dialog.btnCancel->text(), "&Cancel");
    dialog.show();
    // The focus is put on Trust once so that even a focused trust button does not turn Return into
    // acceptance.
    dialog.btnTrustOnce->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &enter);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
