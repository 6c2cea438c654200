#pragma once

#include "ui/PromptForm.h"
#include "ui/QtDialogs.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// Stands in for the user while it lives: answers every question, box and
// dialog from a queue and records what would have been shown. A request that
// needs an answer and finds none (or finds one of another kind) fails the test
// and gets the safe "no"/"cancel" answer.
class UiScript final : public QtDialogs {
public:
    enum class Kind { Message, Prompt, Dialog, Input, Files, OpenUrl, OpenDocument, Process, Beep, Sound, Notice };

    // One thing the program showed or asked for.
    struct Event {
        Kind kind;
        std::string caption;                 // window caption, dialog title, file dialog caption
        std::string text;                    // message, prompt text, URL, document path, program, sound file,
                                             // the file a notice names
        MessageIcon icon = MessageIcon::None;
        MessageButtons buttons = MessageButtons::Ok;
        std::vector<std::string> choices;    // prompt button captions shown; process arguments;
                                         // file dialog: proposed name, filter, default extension
        bool alwaysShown = false;            // prompt: the "Always " box was offered
        bool resumeShown = false;            // prompt: the Resume button was offered
        int messagePointSize = 0;            // prompt: font size of the message
    };

    struct PromptChoice {
        TPromptForm::Result button;
        bool always = false;
    };
    using DialogHandler = std::function<int(QDialog&)>;

    UiScript();
    ~UiScript() override;

    void QueueMessageAnswer(MessageAnswer answer);
    void QueuePrompt(TPromptForm::Result button, bool always = false);
    void QueueDialog(DialogHandler handler);
    void QueueInput(std::optional<std::string> value);
    void QueueFiles(std::vector<std::string> paths);
    // Result of the next StartProcess; started with a made-up id when none is queued.
    void QueueProcessResult(ProcessStart result);
    void QueueOpenResult(bool succeeded);
    void SetCtrlHeld(bool held) { ctrlHeld_ = held; }

    const std::vector<Event>& Events() const { return events_; }
    std::vector<Event> EventsOf(Kind kind) const;
    const Event& Last() const;
    bool AllAnswersUsed() const { return queue_.empty(); }
    // How many notices are on screen.
    int OpenNotices() const;
    // The user closes the notice shown last that is still open; false when none is.
    bool FinishNotice();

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
    bool CtrlHeld() override { return ctrlHeld_; }
    std::unique_ptr<NoticeHandle> ShowEditingNotice(const std::string& fileName,
                                                    std::function<void()> finished) override;

private:
    struct OpenResult {
        bool succeeded;
    };
    using Answer = std::variant<MessageAnswer, PromptChoice, DialogHandler, std::optional<std::string>,
                                std::vector<std::string>, ProcessStart, OpenResult>;

    template <typename T>
    std::optional<T> Take(const char* what);
    bool TakeOpenResult();

    struct Notice {
        std::function<void()> finished;
        bool open = true;
    };

    std::deque<Answer> queue_;
    std::vector<std::shared_ptr<Notice>> notices_;
    std::vector<Event> events_;
    bool ctrlHeld_ = false;
    ScopedUiFacade installed_;
};
