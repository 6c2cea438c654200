/*
 * Builds a read-only properties dialog for one local path from a QFileInfo that is read once in
 * the constructor. Each value sits in a mouse-selectable QLabel whose object name is its caption,
 * so Value can find it again by caption. The "Link to" row appears only for symbolic links, and
 * the "Size" row only for items that are not folders.
 */
#include "local/TformProperties.h"

#include "model/SizeText.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace {

// Produces nine characters for owner, group and other, each in r, w, x order, with "-" for a
// missing right. For example, owner read and write plus read for group and other give "rw-r--r--".
QString PermissionText(QFile::Permissions permissions) {
    const struct {
        QFile::Permission flag;
        char letter;
    } bits[] = {{QFile::ReadOwner, 'r'}, {QFile::WriteOwner, 'w'}, {QFile::ExeOwner, 'x'},
                {QFile::ReadGroup, 'r'}, {QFile::WriteGroup, 'w'}, {QFile::ExeGroup, 'x'},
                {QFile::ReadOther, 'r'}, {QFile::WriteOther, 'w'}, {QFile::ExeOther, 'x'}};
    QString text;
    for (const auto& bit : bits)
        text += (permissions & bit.flag) ? QChar(bit.letter) : QChar('-');
    return text;
}

QString DateText(const QDateTime& moment) {
    // An invalid moment, such as a creation time the file system does not keep, gives an empty
    // value, but the row is still shown.
    return moment.isValid() ? QLocale().toString(moment, QLocale::LongFormat) : QString();
}

}  // namespace

TformProperties::TformProperties(const std::string& path, const std::string& typeText, QWidget* parent)
    : QDialog(parent) {
    const QFileInfo info(QString::fromStdString(path));
    setWindowTitle(info.fileName() + QStringLiteral(" Properties"));

    auto* form = new QFormLayout;
    const auto addRow = [&](const QString& caption, const QString& value) {
        auto* label = new QLabel(value);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The object name is what Value searches for, so each caption must stay unique within the
        // dialog.
        label->setObjectName(caption);
        form->addRow(caption + QStringLiteral(":"), label);
    };
    addRow(QStringLiteral("Name"), info.fileName());
    addRow(QStringLiteral("Location"), QDir::toNativeSeparators(info.absolutePath()));
    addRow(QStringLiteral("Type"), QString::fromStdString(typeText));
    if (info.isSymLink())
        addRow(QStringLiteral("Link to"), info.symLinkTarget());
    if (!info.isDir()) {
        // The size is shown twice: a short rounded form, followed by the exact byte count in
        // parentheses.
        const qint64 size = info.size();
        addRow(QStringLiteral("Size"), QString::fromStdString(FormatSizeShort(static_cast<double>(size)) + " (" +
                                                             FormatBytes(size) + " bytes)"));
    }
    addRow(QStringLiteral("Modified"), DateText(info.lastModified()));
    addRow(QStringLiteral("Accessed"), DateText(info.lastRead()));
    addRow(QStringLiteral("Created"), DateText(info.birthTime()));
    addRow(QStringLiteral("Permissions"), PermissionText(info.permissions()));
    addRow(QStringLiteral("Owner"), info.owner() + QStringLiteral(" / ") + info.group());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QString TformProperties::Value(const QString& caption) const {
    // findChild searches all descendants. A caption with no row, such as "Size" for a folder,
    // yields an empty string.
    const auto* label = findChild<QLabel*>(caption);
    return label ? label->text() : QString();
}
