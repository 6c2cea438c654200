/*
 * Tests the overwrite prompt and the two-button question, checking which answer each returns,
 * which flags it leaves set and how it presents itself. Some tests drive the real modal dialog: a
 * zero-delay timer is queued before the blocking call, and it then presses a key or clicks a
 * button. Other tests use UiScript, which answers queued prompts and records each Prompt and Beep
 * event for later checks. The fixture builds a fresh form for each test, so standing answers never
 * carry over from one test to the next.
 */
#include "support/UiScript.h"
#include "ui/PromptForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// Presses a key in whatever modal dialog opens next, with focus on the named button.
void PressInNextDialog(int key, const char* focusedButton) {
    // The zero-delay timer fires only once the modal loop is running, so this helper must be
    // called before the blocking Ask call. A failed ASSERT here returns from the lambda only, not
    // from the test.
    QTimer::singleShot(0, [key, focusedButton] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* button = dialog->findChild<QPushButton*>(focusedButton);
        ASSERT_NE(button, nullptr);
        button->setFocus();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(button, &press);
        // A key the button does not take travels to the dialog, as it would on screen.
        if (!press.isAccepted()) QApplication::sendEvent(dialog, &press);
    });
}

// SetUp creates the form with no parent, and TearDown deletes it, so each test starts with empty
// answer state.
class PromptFormTest : public ::testing::Test {
protected:
    void SetUp() override { CreatePromptForm(nullptr); }
    void TearDown() override { delete PromptForm.data(); }
};

// The key to press, plus the object name of the button that holds focus when it is pressed.
struct KeyCase {
    int key;
    const char* focused;
};

class PromptKeyTest : public PromptFormTest, public ::testing::WithParamInterface<KeyCase> {};

// Every case expects the negative answer from both dialogs, even with focus on Yes or Resume.
// Return, Enter and Escape must never confirm an overwrite or a question.
TEST_P(PromptKeyTest, EnterAndEscapeGiveTheNegativeAnswer) {
    const KeyCase c = GetParam();
    PressInNextDialog(c.key, c.focused);
    EXPECT_FALSE(PromptForm->AskOverwrite("File exists", "Overwrite a.txt?", true, true));
    EXPECT_TRUE(PromptForm->NoPressed());
    EXPECT_FALSE(PromptForm->YesPressed());
    EXPECT_FALSE(PromptForm->ResumePressed());

    PressInNextDialog(c.key, c.focused);
    // The same key and focus are applied to the question's own dialog, which is reached through
    // the active modal widget.
    EXPECT_FALSE(AskQuestion("Delete", "Delete a.txt?", "&Delete File", "&Keep File"));
}

INSTANTIATE_TEST_SUITE_P(Keys, PromptKeyTest,
                         ::testing::Values(KeyCase{Qt::Key_Return, "btnNo"}, KeyCase{Qt::Key_Enter, "btnNo"},
                                           KeyCase{Qt::Key_Escape, "btnNo"}, KeyCase{Qt::Key_Return, "btnYes"},
                                           KeyCase{Qt::Key_Escape, "btnYes"}, KeyCase{Qt::Key_Return, "btnResume"}));

TEST_F(PromptFormTest, ClickedButtonsAnswerTheRealDialog) {
    // The form's own button is clicked after exec has started; resume counts as a true return.
    QTimer::singleShot(0, [] { PromptForm->btnResume->click(); });
    EXPECT_TRUE(PromptForm->AskOverwrite("File exists", "Resume?", true, false));
    EXPECT_TRUE(PromptForm->ResumePressed());

    QTimer::singleShot(0, [] {
        // The question is not shown in PromptForm, so its Yes button is looked up by name in
        // whatever dialog is modal.
        QApplication::activeModalWidget()->findChild<QPushButton*>("btnYes")->click();
    });
    EXPECT_TRUE(AskQuestion("Error", "Retry?", "&Retry", "&Give up"));
}

TEST_F(PromptFormTest, TitleBarCannotCloseTheDialog) {
    const Qt::WindowFlags flags = PromptForm->windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(PromptForm->isModal());
    EXPECT_TRUE(PromptForm->btnNo->isDefault());
    EXPECT_EQ(PromptForm->size(), QSize(466, 213));
}

// The name becomes the test-name suffix. button and always are the scripted answer, and the
// remaining fields are the expected results.
struct AnswerCase {
    const char* name;
    TPromptForm::Result button;
    bool always;
    bool returns, yes, no, resume, overwriteAll, skipAll;
};

class OverwriteAnswerTest : public PromptFormTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(OverwriteAnswerTest, FlagsAndStandingAnswers) {
    const AnswerCase c = GetParam();
    UiScript ui;
    ui.QueuePrompt(c.button, c.always);
    // OverwriteAll needs Yes together with Always, and SkipAll needs No together with Always.
    // ResumeAlways returns true but sets neither of them.
    EXPECT_EQ(PromptForm->AskOverwrite("Confirm", "a.txt exists", true, true), c.returns);
    EXPECT_EQ(PromptForm->YesPressed(), c.yes);
    EXPECT_EQ(PromptForm->NoPressed(), c.no);
    EXPECT_EQ(PromptForm->ResumePressed(), c.resume);
    EXPECT_EQ(PromptForm->AlwaysChecked(), c.always);
    EXPECT_EQ(PromptForm->OverwriteAll(), c.overwriteAll);
    EXPECT_EQ(PromptForm->SkipAll(), c.skipAll);

    // A standing answer ends with the operation's reset.
    PromptForm->ResetAnswers();
    // The reset clears the pressed and Always flags; OverwriteAll and SkipAll are not checked
    // here.
    EXPECT_FALSE(PromptForm->YesPressed() || PromptForm->NoPressed() || PromptForm->ResumePressed() ||
                 PromptForm->AlwaysChecked());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OverwriteAnswerTest,
    ::testing::Values(AnswerCase{"OverwriteAlways", TPromptForm::ResultYes, true, true, true, false, false, true, false},
                      AnswerCase{"Overwrite", TPromptForm::ResultYes, false, true, true, false, false, false, false},
                      AnswerCase{"SkipAlways", TPromptForm::ResultNo, true, false, false, true, false, false, true},
                      AnswerCase{"Skip", TPromptForm::ResultNo, false, false, false, true, false, false, false},
                      AnswerCase{"ResumeAlways", TPromptForm::ResultResume, true, true, false, false, true, false,
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// Even after an Overwrite-always answer, the next call still shows a prompt. Its flags then
// reflect only that second answer.
TEST_F(PromptFormTest, EachOverwriteQuestionStartsFromAReset) {
    UiScript ui;
    ui.QueuePrompt(TPromptForm::ResultYes, true);
    ui.QueuePrompt(TPromptForm::ResultNo, false);
    PromptForm->AskOverwrite("Confirm", "first", false, true);
    ASSERT_TRUE(PromptForm->OverwriteAll());
    PromptForm->AskOverwrite("Confirm", "second", false, true);
    EXPECT_FALSE(PromptForm->OverwriteAll());
    EXPECT_FALSE(PromptForm->AlwaysChecked());
    EXPECT_TRUE(PromptForm->NoPressed());
}

TEST_F(PromptFormTest, OverwriteQuestionShowsWhatTheCallerAsksFor) {
    UiScript ui;
    ui.QueuePrompt(TPromptForm::ResultNo);
    ui.QueuePrompt(TPromptForm::ResultNo);
    PromptForm->AskOverwrite("Upload", "x", true, true);
    PromptForm->AskOverwrite("Download", "y", false, false);
    const auto prompts = ui.EventsOf(UiScript::Kind::Prompt);
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0].caption, "Upload");
    // A true resume argument puts "&Resume" first among the choices, and the last argument
    // controls whether the Always box is shown.
    EXPECT_EQ(prompts[0].choices, (std::vector<std::string>{"&Resume", "&Overwrite", "&Skip file"}));
    EXPECT_TRUE(prompts[0].alwaysShown);
    EXPECT_EQ(prompts[1].choices, (std::vector<std::string>{"&Overwrite", "&Skip file"}));
    EXPECT_FALSE(prompts[1].alwaysShown);
    EXPECT_FALSE(prompts[1].resumeShown);
    // The overwrite prompt never beeps; the question in the test below beeps once.
    EXPECT_TRUE(ui.EventsOf(UiScript::Kind::Beep).empty());
}

TEST_F(PromptFormTest, MessagesOverTwoHundredCharactersUseTheSmallerFont) {
    UiScript ui;
    // Both lengths are counted in characters. 200 characters make 300 bytes and still get point
    // size 10, while 201 characters (302 bytes) drop to 9.
    for (const std::size_t length : {200u, 201u}) {
        // Multi-byte characters count once each.
        std::string message;
        // Even positions get a two-byte sequence and odd positions a single byte.
        for (std::size_t i = 0; i < length; ++i) message += i % 2 ? "a" : "\xc3\xa9";
        ui.QueuePrompt(TPromptForm::ResultNo);
        ui.QueuePrompt(TPromptForm::ResultNo);
        PromptForm->AskOverwrite("Confirm", message, false, false);
        AskQuestion("Question", message, "&Yes", "&No");
    }
    const auto prompts = ui.EventsOf(UiScript::Kind::Prompt);
    ASSERT_EQ(prompts.size(), 4u);
    // The events alternate, with the overwrite prompt followed by the question for each length.
    EXPECT_EQ(prompts[0].messagePointSize, 10);
    EXPECT_EQ(prompts[1].messagePointSize, 10);
    EXPECT_EQ(prompts[2].messagePointSize, 9);
    EXPECT_EQ(prompts[3].messagePointSize, 9);
}

TEST_F(PromptFormTest, QuestionUsesItsOwnDialogAndCaptions) {
    UiScript ui;
    ui.QueuePrompt(TPromptForm::ResultYes, true);
    PromptForm->AskOverwrite("Confirm", "a.txt", false, true);
    ui.QueuePrompt(TPromptForm::ResultNo);
    // The ampersand and apostrophe in the message reach the dialog unchanged, and the scripted No
    // makes the question return false.
    EXPECT_FALSE(AskQuestion("Connection Lost", "Tom & Jerry's folder", "&Reconnect", "&Don't Reconnect"));

    // The question leaves the overwrite form's standing answer untouched.
    EXPECT_TRUE(PromptForm->OverwriteAll()) << "the shared answer must survive a two-button question";
    const UiScript::Event& question = ui.Last();
    EXPECT_EQ(question.caption, "Connection Lost");
    EXPECT_EQ(question.text, "Tom & Jerry's folder");
    EXPECT_EQ(question.choices, (std::vector<std::string>{"&Reconnect", "&Don't Reconnect"}));
    EXPECT_FALSE(question.alwaysShown);
    EXPECT_EQ(ui.EventsOf(UiScript::Kind::Beep).size(), 1u);
}

TEST_F(PromptFormTest, AmpersandsInMessagesStayLiteral) {
    // Plain text shows the ampersand and the tags as typed. The width check proves nothing was
    // stripped.
    EXPECT_EQ(PromptForm->Message->textFormat(), Qt::PlainText);
    PromptForm->Message->setText("R&D <b>notes</b>.txt");
    // Plain text keeps every character; no accelerator or markup is taken out.
    EXPECT_GT(PromptForm->Message->sizeHint().width(),
              PromptForm->Message->fontMetrics().horizontalAdvance("RD notes.txt"));
}

}  // namespace
