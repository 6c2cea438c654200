/*
 * Builds a modal dialog that shows a CertificateQuestion to the user and returns their choice. The
 * server, reason, subject, issuer, validity dates and fingerprint are shown as selectable, wrapped
 * labels. The heading depends on question.changed. The two trust buttons end the dialog with their
 * own result codes through done, and Cancel rejects. QtDialogs::AskCertificateTrust maps the
 * dialog's result to a CertificateAnswer.
 */
#include "ui/TformCertificate.h"

#include "ui/QtDialogs.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* ValueLabel(const std::string& text, QWidget* parent) {
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

}  // namespace

TformCertificate::TformCertificate(const CertificateQuestion& question, QWidget* parent) : QDialog(parent) {
    setObjectName("TformCertificate");
    setWindowTitle("Server Certificate");
    setModal(true);
    // For example, host ftp.example.com and port 990 give "ftp.example.com, port 990".
    const std::string server = question.host + ", port " + std::to_string(question.port);
    const std::string heading =
        question.changed
            ? "The certificate of " + server + " has changed since you chose to trust it. "
              "This happens when the server gets a new certificate, but also when someone intercepts the connection."
            : "The certificate of " + server + " could not be verified.";
    auto* intro = new QLabel(QString::fromStdString(heading), this);
    intro->setObjectName("lblHeading");
    intro->setWordWrap(true);

    auto* fields = new QFormLayout;
    fields->addRow("Reason:", ValueLabel(question.reason, this));
    fields->addRow("Subject:", ValueLabel(question.subject, this));
    fields->addRow("Issuer:", ValueLabel(question.issuer, this));
    fields->addRow("Valid from:", ValueLabel(question.validFrom, this));
    fields->addRow("Valid until:", ValueLabel(question.validUntil, this));
    fields->addRow("SHA-256 fingerprint:", ValueLabel(question.fingerprint, this));

    btnTrustOnce = new QPushButton("&Trust once", this);
    btnAlwaysTrust = new QPushButton("&Always trust", this);
    btnCancel = new QPushButton("&Cancel", this);
    // With auto-default off on the trust buttons, and Cancel as default with focus, pressing Enter
    // cancels and never trusts.
    for (QPushButton* button : {btnTrustOnce, btnAlwaysTrust})
        button->setAutoDefault(false);
    btnCancel->setDefault(true);
    btnCancel->setFocus();
    // These result codes come back from ExecDialog and are matched in AskCertificateTrust below.
    connect(btnTrustOnce, &QPushButton::clicked, this,
            [this] { done(TrustOnceResult); });
    connect(btnAlwaysTrust, &QPushButton::clicked, this,
            [this] { done(AlwaysTrustResult); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnTrustOnce);
    buttons->addWidget(btnAlwaysTrust);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

CertificateAnswer QtDialogs::AskCertificateTrust(const CertificateQuestion& question) {
    TformCertificate dialog(question, QApplication::activeWindow());
    switch (ExecDialog(dialog)) {
    case TformCertificate::TrustOnceResult:
        return CertificateAnswer::TrustOnce;
    case TformCertificate::AlwaysTrustResult:
        return CertificateAnswer::AlwaysTrust;
    // Covers the Rejected result from Cancel, Escape or closing the window, so any answer other
    // than the two trust buttons is Cancel.
    default:
        return CertificateAnswer::Cancel;
    }
}
