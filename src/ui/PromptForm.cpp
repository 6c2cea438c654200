/*
 * Builds TPromptForm and the two QtDialogs questions that use it. A form's answer flags are
 * cleared by ResetAnswers and set only in done(), which every button, Answer and Escape reach.
 * Callers read the flags after ExecPrompt returns. The overwrite question reuses the global
 * PromptForm, which is created on first need and keeps its widgets between questions. AskQuestion
 * builds a fresh form on the stack each time, with wider, relabelled buttons.
 */
#include "ui/PromptForm.h"

#include "facade/UiFacade.h"
#include "ui/QtDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// QPointer turns null once the dialog is deleted, for example together with its owner window, so
// SharedPromptForm then builds a new one.
QPointer<TPromptForm> PromptForm;

namespace {

constexpr int kNormalPointSize = 10;
constexpr int kLongMessagePointSize = 9;
// A message longer than this many characters is shown at 9 points instead of 10.
constexpr std::size_t kLongMessageCharacters = 200;
constexpr int kOverwriteButtonWidth = 120;
constexpr int kQuestionButtonWidth = 150;
constexpr int kButtonHeight = 29;

bool IsLongMessage(const std::string& message) {
    // Counts Unicode code points, not UTF-8 bytes, so 150 two-byte letters (300 bytes) still count
    // as a short message.
    return static_cast<std::size_t>(QString::fromStdString(message).toUcs4().size()) > kLongMessageCharacters;
}

QPushButton* MakeButton(const char* caption, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    // Every button starts at the overwrite width of 120; AskQuestion widens yes and no to 150.
    button->setFixedSize(kOverwriteButtonWidth, kButtonHeight);
    // Without auto-default, a focused button does not take over Enter; only the explicit default,
    // btnNo, answers it.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TPromptForm::TPromptForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
    setObjectName("PromptForm");
    setModal(true);
    setFixedSize(466, 213);

    Message = new QLabel(this);
    Message->setObjectName("Message");
    Message->setTextFormat(Qt::PlainText);  // "&" in a file name stays an "&"
    Message->setAlignment(Qt::AlignCenter);
    Message->setWordWrap(true);
    Message->setFixedSize(442, 123);

    btnResume = MakeButton("&Resume", this);
    btnResume->setObjectName("btnResume");
    btnResume->setToolTip("Resume an incomplete transfer");
    btnYes = MakeButton("&Overwrite", this);
    btnYes->setObjectName("btnYes");
    btnNo = MakeButton("&Skip file", this);
    btnNo->setObjectName("btnNo");
    // Enter therefore picks "Skip file", the choice that leaves the existing file alone.
    btnNo->setDefault(true);

    cbAlways = new QCheckBox("Always ", this);
    cbAlways->setObjectName("cbAlways");

    // Each button ends the dialog through the overridden done() with its own code, which is where
    // the answer flags are set.
    connect(btnResume, &QPushButton::clicked, this, [this] { done(ResultResume); });
    connect(btnYes, &QPushButton::clicked, this, [this] { done(ResultYes); });
    connect(btnNo, &QPushButton::clicked, this, [this] { done(ResultNo); });

    auto* alwaysRow = new QHBoxLayout;
    alwaysRow->addStretch();
    alwaysRow->addWidget(cbAlways);

    // Stretch on both sides keeps the visible buttons centred as a group.
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(btnResume);
    buttonRow->addWidget(btnYes);
    buttonRow->addWidget(btnNo);
    buttonRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(Message, 0, Qt::AlignHCenter);
    layout->addStretch();
    layout->addLayout(alwaysRow);
    layout->addLayout(buttonRow);

    ResetAnswers();
}

void TPromptForm::ResetAnswers() {
    yesAnswer_ = false;
    noAnswer_ = false;
    resumeAnswer_ = false;
    cbAlways->setChecked(false);
    SetMessagePointSize(kNormalPointSize);
}

bool TPromptForm::AlwaysChecked() const { return cbAlways->isChecked(); }

void TPromptForm::SetMessagePointSize(int points) {
    QFont font("Arial");
    font.setPointSize(points);
    Message->setFont(font);
}

void TPromptForm::SetMessage(const std::string& caption, const std::string& message) {
    setWindowTitle(QString::fromStdString(caption));
    Message->setText(QString::fromStdString(message));
}

bool TPromptForm::AskOverwrite(const std::string& caption, const std::string& message, bool allowResume,
                               bool showAlways) {
    ResetAnswers();
    // ResetAnswers has just restored 10 points, so the smaller font lasts only for this message.
    if (IsLongMessage(message)) SetMessagePointSize(kLongMessagePointSize);
    // Both visibilities are set on every call because the shared form otherwise keeps the previous
    // question's layout.
    cbAlways->setVisible(showAlways);
    btnResume->setVisible(allowResume);
    SetMessage(caption, message);
    Dialogs().ExecPrompt(*this);
    // Escape and "Skip file" both give false, since done() maps every other code to the "no"
    // answer.
    return yesAnswer_ || resumeAnswer_;
}

void TPromptForm::Answer(Result result, bool always) {
    // The checkbox is set before done(), so AlwaysChecked reads the given value once exec returns.
    cbAlways->setChecked(always);
    done(result);
}

// Escape goes through reject() to done(Rejected). For example, done(11) gives resume only,
// done(10) gives yes only, and done(0) gives no only.
void TPromptForm::done(int result) {
    yesAnswer_ = result == ResultYes;
    resumeAnswer_ = result == ResultResume;
    noAnswer_ = !yesAnswer_ && !resumeAnswer_;
    QDialog::done(result);
}

// Escape still answers the question, because QDialog's reject calls done rather than close.
void TPromptForm::closeEvent(QCloseEvent* event) { event->ignore(); }

void TPromptForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus returns to "Skip file" on every showing, so Space, like Enter, starts on the harmless
    // answer.
    btnNo->setFocus();
}

void CreatePromptForm(QWidget* mainWindow) {
    // Any earlier form is deleted first, so at most one shared form exists; deleting a null
    // pointer does nothing.
    delete PromptForm.data();
    PromptForm = new TPromptForm(mainWindow);
}

bool QtDialogs::AskQuestion(const std::string& caption, const std::string& message, const std::string& yesCaption,
                            const std::string& noCaption) {
    // Centred on (and above) the active window.
    TPromptForm form(QApplication::activeWindow());
    // The caller's captions can be longer than "Overwrite" and "Skip file", so both buttons get
    // the wider size.
    form.btnYes->setFixedWidth(kQuestionButtonWidth);
    form.btnNo->setFixedWidth(kQuestionButtonWidth);
    form.ResetAnswers();
    Ui().Beep();
    if (IsLongMessage(message)) form.SetMessagePointSize(kLongMessagePointSize);
    form.btnYes->setText(QString::fromStdString(yesCaption));
    form.btnNo->setText(QString::fromStdString(noCaption));
    // With resume and the checkbox hidden, the stretches centre the two remaining buttons.
    form.cbAlways->hide();
    form.btnResume->hide();
    form.SetMessage(caption, message);
    ExecPrompt(form);
    // Only the yes button gives true; "no" and Escape give false.
    return form.YesPressed();
}

namespace {

TPromptForm& SharedPromptForm() {
    // Engines may run before (or, in tests, without) a main window.
    if (!PromptForm)
        CreatePromptForm(QApplication::activeWindow());
    return *PromptForm;
}

}  // namespace

OverwriteAnswer QtDialogs::AskOverwrite(const std::string& caption, const std::string& message, bool allowResume,
                                        bool showAlways) {
    TPromptForm& form = SharedPromptForm();
    form.AskOverwrite(caption, message, allowResume, showAlways);
    // Read from the flags done() left behind, with "Always " as checked when the dialog closed.
    return {form.YesPressed(), form.ResumePressed(), form.AlwaysChecked()};
}
