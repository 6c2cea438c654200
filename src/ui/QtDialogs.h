#pragma once

#include "facade/UiFacade.h"

#include <string>
#include <vector>

class QDialog;
class TPromptForm;

// The facade's Qt side: the program's own dialogs are built here and run modally through
// ExecPrompt and ExecDialog, which a test's facade takes over to answer them in place of a person.
class QtDialogs : public UiFacade {
public:
    // Runs a TPromptForm modally; its buttons set the answer on the form.
    virtual void ExecPrompt(TPromptForm& prompt) = 0;
    // Runs any other modal dialog; returns its result code (QDialog::Accepted ...).
    virtual int ExecDialog(QDialog& dialog) = 0;

    bool AskQuestion(const std::string& caption, const std::string& message, const std::string& yesCaption,
                     const std::string& noCaption) override;                               // PromptForm.cpp
    OverwriteAnswer AskOverwrite(const std::string& caption, const std::string& message, bool allowResume,
                                 bool showAlways) override;                                // PromptForm.cpp
    bool AskLoginDetails(const std::string& caption, std::string& user, std::string& password) override;  // TFormLoginDetails.cpp
    CertificateAnswer AskCertificateTrust(const CertificateQuestion& question) override;  // TformCertificate.cpp
    void ShowWelcomeLines(const std::vector<std::string>& lines) override;                // TformMessage.cpp
    void ShowCleanUpNotice(bool shown) override;                                          // TformCleanUp.cpp
    void ShowFileProperties(const std::string& path, const std::string& typeText) override;  // QtDialogs.cpp
};

// The facade in use as the runner of the window's dialogs; every facade installed with a window is one.
QtDialogs& Dialogs();
