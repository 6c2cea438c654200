/*
 * Declares the Qt desktop facade: the remaining facade calls plus the two Exec hooks, which simply
 * exec the dialog. Its only state is the sound context, whose custom deleter lets the header
 * forward-declare ca_context.
 */
#pragma once

#include "ui/QtDialogs.h"

#include <memory>

struct ca_context;

// The real desktop: Qt dialogs, xdg-open, detached processes, freedesktop sounds.
class QtUiFacade final : public QtDialogs {
public:
    QtUiFacade();
    ~QtUiFacade() override;

    MessageAnswer ShowMessage(const MessageRequest& request) override;
    void ExecPrompt(TPromptForm& prompt) override;
    int ExecDialog(QDialog& dialog) override;
    std::optional<std::string> InputText(const InputRequest& request) override;
    std::vector<std::string> ChooseFiles(const FileDialogRequest& request) override;
    bool OpenUrl(const std::string& url) override;
    bool OpenDocument(const std::string& path) override;
    ProcessStart StartProcess(const ProcessRequest& request) override;
    void Beep() override;
    void PlaySound(const std::string& soundFile) override;
    bool CtrlHeld() override;
    std::unique_ptr<NoticeHandle> ShowEditingNotice(const std::string& fileName,
                                                    std::function<void()> finished) override;

private:
    struct SoundContextDeleter {
        void operator()(ca_context* context) const;
    };
    // Stays empty until PlaySound first gets a file name and canberra starts.
    std::unique_ptr<ca_context, SoundContextDeleter> sound_;
};
