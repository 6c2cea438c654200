/*
 * Builds a read-only licence viewer dialog with a fixed-width text area and a single Ok button
 * that accepts it; LoadText fills the text area from a file.
 */
#include "ui/LicenseForm.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TLicenseForm::TLicenseForm(QWidget* owner) : QDialog(owner) {
    setObjectName("LicenseForm");
    setWindowTitle("Review license agreement - already accepted");
    resize(560, 460);
    memoLicense = new QPlainTextEdit(this);
    memoLicense->setObjectName("memoLicense");
    memoLicense->setReadOnly(true);
    memoLicense->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("Ok", QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memoLicense, 1);
    layout->addWidget(buttons);
}

bool TLicenseForm::LoadText(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return false;
    // The whole file is read at once and decoded as UTF-8, replacing any earlier text; on a failed
    // open the text area keeps what it had.
    memoLicense->setPlainText(QString::fromUtf8(file.readAll()));
    return true;
}
