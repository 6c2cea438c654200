#pragma once

#include "facade/UiFacade.h"

#include <QDialog>
#include <QPointer>

#include <string>

class QCheckBox;
class QLabel;
class QPushButton;

// The one question dialog: the overwrite question on the shared PromptForm and
// the two-button question of AskQuestion. The negative button is both the
// default and the cancel button, so Enter and Escape never destroy anything.
class TPromptForm : public QDialog {
    Q_OBJECT

public:
    // Result codes of done(); Escape (reject) counts as the "no" button.
    enum Result { ResultNo = QDialog::Rejected, ResultYes = 10, ResultResume = 11 };

    explicit TPromptForm(QWidget* owner = nullptr);

    // Clears the answers, unchecks "Always " and sets the message font to 10 points.
    void ResetAnswers();
    // Resume, overwrite or skip; true for Overwrite or Resume.
    bool AskOverwrite(const std::string& caption, const std::string& message, bool allowResume,
                      bool showAlways);

    bool YesPressed() const { return yesAnswer_; }
    bool NoPressed() const { return noAnswer_; }
    bool ResumePressed() const { return resumeAnswer_; }
    bool AlwaysChecked() const;
    // The answer with "Always " checked, which the transfer then keeps; resume never stands.
    bool OverwriteAll() const { return YesPressed() && AlwaysChecked(); }
    bool SkipAll() const { return NoPressed() && AlwaysChecked(); }

    // Closes the dialog as the given button would, with "Always " set as given.
    void Answer(Result result, bool always);
    void done(int result) override;

    QLabel* Message = nullptr;
    QPushButton* btnResume = nullptr;
    QPushButton* btnYes = nullptr;
    QPushButton* btnNo = nullptr;
    QCheckBox* cbAlways = nullptr;

protected:
    // No title-bar close: only the buttons end the question.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class QtDialogs;
    void SetMessage(const std::string& caption, const std::string& message);
    void SetMessagePointSize(int points);

    bool yesAnswer_ = false;
    bool noAnswer_ = false;
    bool resumeAnswer_ = false;
};

// The shared dialog of the overwrite question.
extern QPointer<TPromptForm> PromptForm;
// Creates PromptForm, owned by (and centred on) the main window.
void CreatePromptForm(QWidget* mainWindow);
