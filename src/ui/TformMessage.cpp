/*
 * Shows server text lines in a read-only, fixed-width, unwrapped box. QtDialogs::ShowWelcomeLines
 * runs it modally over whichever window is active.
 */
#include "ui/TformMessage.h"

#include "facade/UiFacade.h"
#include "ui/QtDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TformMessage::TformMessage(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Server Messages");
    setModal(true);
    resize(560, 360);
    memoMessages = new QPlainTextEdit(this);
    memoMessages->setReadOnly(true);
    memoMessages->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memoMessages->setStyleSheet("QPlainTextEdit { background: #fffbe6; }");
    memoMessages->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memoMessages);
    layout->addWidget(buttons);
}

void TformMessage::SetLines(const std::vector<std::string>& lines) {
    QStringList text;
    for (const std::string& line : lines)
        text << QString::fromStdString(line);
    // Joins the lines with newlines and replaces any earlier text. An empty vector leaves the box
    // empty.
    memoMessages->setPlainText(text.join('\n'));
}

void QtDialogs::ShowWelcomeLines(const std::vector<std::string>& lines) {
    // Lives on the stack, so the dialog is destroyed as soon as ExecDialog returns.
    TformMessage messages(QApplication::activeWindow());
    messages.SetLines(lines);
    ExecDialog(messages);
}
