/*
 * Implements the desktop facade on Qt. Message boxes map the facade's icon and button enums to
 * QMessageBox and the clicked button back. Text input, file choice, URL and document opening and
 * detached processes go through Qt's static helpers. Sounds play through a libcanberra context
 * created on first use, with the system beep as fallback. Dialogs take the active window as
 * parent, while the editing notice belongs to the main window and comes back inside a handle whose
 * destruction closes it without reporting an answer.
 */
#include "ui/QtUiFacade.h"

#include "ui/PromptForm.h"
#include "ui/TformEditing.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QUrl>

#include <canberra.h>

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// MessageIcon::None and any value outside the switch give no icon.
QMessageBox::Icon ToQtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information: return QMessageBox::Information;
        case MessageIcon::Warning: return QMessageBox::Warning;
        case MessageIcon::Error: return QMessageBox::Critical;
        case MessageIcon::Question: return QMessageBox::Question;
        case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonSet {
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
    QMessageBox::StandardButton escapeButton;
};

// Enter and Escape are chosen per set. For YesNoCancel, Enter means Yes and Escape Cancel; for
// AbortRetryIgnore, Escape means Abort. Ok and unknown values get a single Ok for all three.
ButtonSet ToQtButtons(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::OkCancel:
            return {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Cancel};
        case MessageButtons::YesNo:
            return {QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::No};
        case MessageButtons::YesNoCancel:
            return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
                    QMessageBox::Cancel};
        case MessageButtons::YesNoCancelYesToAll:
            return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::YesToAll,
                    QMessageBox::Yes, QMessageBox::Cancel};
        case MessageButtons::RetryCancel:
            return {QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry, QMessageBox::Cancel};
        case MessageButtons::AbortRetryIgnore:
            return {QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Retry,
                    QMessageBox::Abort};
        case MessageButtons::Ok: break;
    }
    return {QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok};
}

// Cancel and every code not listed map to Cancel.
MessageAnswer FromQtButton(int button) {
    switch (button) {
        case QMessageBox::Ok: return MessageAnswer::Ok;
        case QMessageBox::Yes: return MessageAnswer::Yes;
        case QMessageBox::No: return MessageAnswer::No;
        case QMessageBox::YesToAll: return MessageAnswer::YesToAll;
        case QMessageBox::Retry: return MessageAnswer::Retry;
        case QMessageBox::Abort: return MessageAnswer::Abort;
        case QMessageBox::Ignore: return MessageAnswer::Ignore;
        default: return MessageAnswer::Cancel;
    }
}

// The program's main window, which notices that outlast the active window belong to.
QWidget* MainWindow() {
    // Returns the first QMainWindow among the top-level widgets, or null if there is none, in
    // which case the notice has no parent.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(widget))
            return widget;
    return nullptr;
}

// Holds the dialog through a QPointer, so if Qt has already deleted it, the destructor finds null
// and does nothing.
class DialogNotice final : public NoticeHandle {
public:
    explicit DialogNotice(QDialog* dialog) : dialog_(dialog) {}
    // Closed from here, the notice is no answer of the user's.
    ~DialogNotice() override {
        if (!dialog_)
            return;
        // Closing a QDialog ends in finished, so the connections are cut first to keep the
        // caller's callback from running.
        QObject::disconnect(dialog_, &QDialog::finished, nullptr, nullptr);
        dialog_->close();
    }
    DialogNotice(const DialogNotice&) = delete;
    DialogNotice& operator=(const DialogNotice&) = delete;

private:
    QPointer<QDialog> dialog_;
};

}  // namespace

// Frees the canberra context whenever sound_ is reset or the facade is destroyed.
void QtUiFacade::SoundContextDeleter::operator()(ca_context* context) const { ca_context_destroy(context); }

QtUiFacade::QtUiFacade() = default;
QtUiFacade::~QtUiFacade() = default;

MessageAnswer QtUiFacade::ShowMessage(const MessageRequest& request) {
    const ButtonSet set = ToQtButtons(request.buttons);
    QMessageBox box(ToQtIcon(request.icon), Q(request.caption), Q(request.text), set.buttons,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);  // file names may hold "<" and "&"
    box.setDefaultButton(set.defaultButton);
    box.setEscapeButton(set.escapeButton);
    // exec returns the standard button that was clicked, or the escape button when the box is
    // dismissed.
    return FromQtButton(box.exec());
}

void QtUiFacade::ExecPrompt(TPromptForm& prompt) { prompt.exec(); }

int QtUiFacade::ExecDialog(QDialog& dialog) { return dialog.exec(); }

std::optional<std::string> QtUiFacade::InputText(const InputRequest& request) {
    // accepted stays false on cancel, so a cancelled dialog gives nullopt while an accepted empty
    // text gives an empty string.
    bool accepted = false;
    const QString value = QInputDialog::getText(QApplication::activeWindow(), Q(request.caption),
                                                Q(request.prompt),
                                                request.password ? QLineEdit::Password : QLineEdit::Normal,
                                                Q(request.initialValue), &accepted);
    if (!accepted) return std::nullopt;
    return value.toStdString();
}

std::vector<std::string> QtUiFacade::ChooseFiles(const FileDialogRequest& request) {
    QWidget* parent = QApplication::activeWindow();
    QStringList chosen;
    switch (request.mode) {
        case FileDialogMode::OpenFile:
            // A cancelled open dialog yields an empty name, which is dropped below.
            chosen << QFileDialog::getOpenFileName(parent, Q(request.caption), Q(request.folder),
                                                   Q(request.filter));
            break;
        case FileDialogMode::OpenFiles:
            chosen = QFileDialog::getOpenFileNames(parent, Q(request.caption), Q(request.folder),
                                                   Q(request.filter));
            break;
        case FileDialogMode::SaveFile: {
            // For example, folder "/home/u" and name "a.txt" start the dialog at "/home/u/a.txt";
            // with no name it starts at the folder.
            const QString start = request.fileName.empty()
                                      ? Q(request.folder)
                                      : Q(request.folder) + "/" + Q(request.fileName);
            QFileDialog dialog(parent, Q(request.caption), start, Q(request.filter));
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            // The suffix is appended when the typed name has none.
            dialog.setDefaultSuffix(Q(request.defaultSuffix));
            // Native dialogs ask about overwriting the name as typed and get the extension only afterwards.
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            if (dialog.exec() == QDialog::Accepted) chosen = dialog.selectedFiles();
            break;
        }
        case FileDialogMode::Folder:
            chosen << QFileDialog::getExistingDirectory(parent, Q(request.caption), Q(request.folder));
            break;
    }
    std::vector<std::string> paths;
    for (const QString& path : chosen) {
        // Dropping empty entries makes every cancelled mode return an empty vector.
        if (!path.isEmpty()) paths.push_back(path.toStdString());
    }
    return paths;
}

bool QtUiFacade::OpenUrl(const std::string& url) { return QDesktopServices::openUrl(QUrl(Q(url))); }

bool QtUiFacade::OpenDocument(const std::string& path) {
    // fromLocalFile builds a file: URL from the path instead of parsing the path as URL text.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(Q(path)));
}

ProcessStart QtUiFacade::StartProcess(const ProcessRequest& request) {
    QStringList arguments;
    for (const std::string& argument : request.arguments) arguments << Q(argument);
    qint64 pid = 0;
    // pid is filled only when the start succeeds; on failure the result is nullopt.
    if (!QProcess::startDetached(Q(request.program), arguments, Q(request.workingFolder), &pid)) {
        return std::nullopt;
    }
    return pid;
}

void QtUiFacade::Beep() { QApplication::beep(); }

void QtUiFacade::PlaySound(const std::string& soundFile) {
    // An empty file name means the plain beep.
    if (soundFile.empty()) {
        Beep();
        return;
    }
    // The context is created once and kept. If creation fails nothing is stored, so the next call
    // tries again.
    if (!sound_) {
        ca_context* context = nullptr;
        if (ca_context_create(&context) != CA_SUCCESS) {
            Beep();
            return;
        }
        sound_.reset(context);
    }
    // The property list ends with nullptr; any failure to play falls back to the beep.
    if (ca_context_play(sound_.get(), 0, CA_PROP_MEDIA_FILENAME, soundFile.c_str(), nullptr) != CA_SUCCESS) {
        Beep();
    }
}

bool QtUiFacade::CtrlHeld() {
    // Queries the keyboard's current state rather than the modifiers of the last handled event.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

std::unique_ptr<NoticeHandle> QtUiFacade::ShowEditingNotice(const std::string& fileName,
                                                            std::function<void()> finished) {
    auto* notice = new TformEditing(fileName, MainWindow());
    // The notice itself is the connection's context, so the connection ends with the dialog; the
    // callback is moved into the lambda.
    QObject::connect(notice, &QDialog::finished, notice, [finished = std::move(finished)] { finished(); });
    notice->show();
    // The caller keeps this handle; destroying it closes the notice without calling finished.
    return std::make_unique<DialogNotice>(notice);
}
