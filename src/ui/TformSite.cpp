/*
 * Builds a stay-on-top console with a read-only output area above a command line. An event filter
 * catches Enter in the command line, trims and clears the typed text and sends it. Send echoes the
 * command after a blank line and returns the callback's result. AppendReceived splits incoming
 * data into lines and appends the ones that are not blank.
 */
#include "ui/TformSite.h"

#include "app/TextTrim.h"

#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

TformSite::TformSite(CommandCallback callback, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint),
      callback_(std::move(callback)) {
    setObjectName("formSite");
    setWindowTitle("Site Commands");
    setModal(true);
    resize(690, 542);
    memo = new QPlainTextEdit(this);
    memo->setObjectName("memo");
    memo->setReadOnly(true);
    QFont font("Lucida Console");
    font.setStyleHint(QFont::Monospace);
    memo->setFont(font);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // Enter belongs to the command line, so no button takes it as the default.
    auto* help = new QPushButton("&Help", this);
    help->setAutoDefault(false);
    auto* close = new QPushButton("&Close", this);
    close->setAutoDefault(false);
    connect(help, &QPushButton::clicked, this, [this] { Send("HELP"); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    editCommand = new QLineEdit(this);
    editCommand->setObjectName("editCommand");
    editCommand->installEventFilter(this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(help);
    bar->addWidget(close);
    bar->addWidget(new QLabel("Command", this));
    bar->addWidget(editCommand, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memo, 1);
    layout->addLayout(bar);
}

void TformSite::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs after the base class has handled the event, so focus lands on the command line on every
    // showing.
    editCommand->setFocus();
}

bool TformSite::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editCommand && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Only Shift, Alt and Control are checked, so the keypad flag on the numeric Enter key
        // does not stop the send. Enter with any of the three falls through to the dialog.
        const auto modifiers = key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
        if (enter && modifiers == Qt::NoModifier) {
            const std::string command = Trim(editCommand->text().toStdString());
            editCommand->clear();
            Send(command);
            // Consumed so the dialog never sees this Enter.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TformSite::Send(const std::string& command) {
    // Empty input, including text that trimming reduced to nothing, sends nothing and reports
    // success.
    if (command.empty())
        return true;
    Append("");
    Append(command);
    // Without a callback the command is still echoed but reported as not sent.
    return callback_ ? callback_(command) : false;
}

void TformSite::Append(const std::string& text) {
    memo->appendPlainText(QString::fromStdString(Trim(text)));
}

void TformSite::AppendReceived(const std::string& data) {
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find('\n', start);
        // A last line without a newline is still taken whole.
        if (end == std::string::npos)
            end = data.size();
        const std::string line = data.substr(start, end - start);
        // Blank lines and the empty piece after a trailing newline are dropped. Append trims the
        // lines that remain.
        if (!Trim(line).empty())
            Append(line);
        start = end + 1;
    }
}
