/*
 * Stands in for the user in tests by overriding every dialog call of the facade. Each override
 * first records an Event describing what would have been shown. If the request needs an answer, it
 * takes the front of a first-in first-out queue that the Queue methods fill beforehand, so answers
 * must be queued in the order the requests will come. A missing answer, or one of the wrong kind,
 * adds a gtest failure and falls back to a cancel-like default. Editing notices are kept apart
 * from the queue, with shared open flags, so a test can close them later through FinishNotice.
 */
#include "support/UiScript.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

UiScript::UiScript() : installed_(*this) {}

UiScript::~UiScript() {
    // EXPECT rather than ASSERT because this runs in a destructor. Each answer left over counts,
    // so two unused prompts report "2 queued answer(s)".
    EXPECT_TRUE(queue_.empty()) << queue_.size() << " queued answer(s) were never asked for";
}

// Every Queue method appends at the back, and requests consume answers from the front.
void UiScript::QueueMessageAnswer(MessageAnswer answer) { queue_.emplace_back(answer); }
// always is the state of the prompt's "Always" box passed along with the button.
void UiScript::QueuePrompt(TPromptForm::Result button, bool always) {
    queue_.emplace_back(PromptChoice{button, always});
}
void UiScript::QueueDialog(DialogHandler handler) { queue_.emplace_back(std::move(handler)); }
// A queued std::nullopt is returned to the caller as is, like an empty input result.
void UiScript::QueueInput(std::optional<std::string> value) { queue_.emplace_back(std::move(value)); }
void UiScript::QueueFiles(std::vector<std::string> paths) { queue_.emplace_back(std::move(paths)); }
void UiScript::QueueProcessResult(ProcessStart result) { queue_.emplace_back(result); }
// Wrapped in OpenResult so it is a variant alternative of its own, which TakeOpenResult looks for.
void UiScript::QueueOpenResult(bool succeeded) { queue_.emplace_back(OpenResult{succeeded}); }

// Returns copies, in recording order.
std::vector<UiScript::Event> UiScript::EventsOf(Kind kind) const {
    std::vector<Event> found;
    for (const Event& event : events_) {
        if (event.kind == kind) found.push_back(event);
    }
    return found;
}

const UiScript::Event& UiScript::Last() const {
    // Placeholder for when nothing was recorded, so Take's failure text can always read a caption
    // and a text.
    static const Event none{Kind::Message, "(nothing shown)", {}, {}, {}, {}, false, false, 0};
    return events_.empty() ? none : events_.back();
}

template <typename T>
std::optional<T> UiScript::Take(const char* what) {
    // Only the front is checked. A fitting answer further back is not searched for, and a
    // mismatched front stays queued, so the destructor still reports it.
    if (queue_.empty() || !std::holds_alternative<T>(queue_.front())) {
        ADD_FAILURE() << "no scripted answer for " << what << " \"" << Last().caption << "\": \"" << Last().text
                      << "\"";
        return std::nullopt;
    }
    // Moved out of the variant before pop_front destroys it.
    T answer = std::get<T>(std::move(queue_.front()));
    queue_.pop_front();
    return answer;
}

// Unlike Take, an absent answer is not a failure: the open counts as succeeded and nothing is
// consumed.
bool UiScript::TakeOpenResult() {
    if (!queue_.empty() && std::holds_alternative<OpenResult>(queue_.front())) {
        const bool succeeded = std::get<OpenResult>(queue_.front()).succeeded;
        queue_.pop_front();
        return succeeded;
    }
    return true;
}

MessageAnswer UiScript::ShowMessage(const MessageRequest& request) {
    events_.push_back({Kind::Message, request.caption, request.text, request.icon, request.buttons, {}, false, false, 0});
    // A box with only Ok needs no scripted answer and consumes none. Any other button set takes a
    // MessageAnswer, or Cancel when none fits.
    if (request.buttons == MessageButtons::Ok) return MessageAnswer::Ok;
    return Take<MessageAnswer>("message box").value_or(MessageAnswer::Cancel);
}

void UiScript::ExecPrompt(TPromptForm& prompt) {
    // Records the title, the message, whether the Always box and the Resume button are visible,
    // and the message's point size.
    Event event{Kind::Prompt, prompt.windowTitle().toStdString(), prompt.Message->text().toStdString(), {}, {}, {},
                !prompt.cbAlways->isHidden(), !prompt.btnResume->isHidden(), prompt.Message->font().pointSize()};
    // Only visible buttons are listed, in the order Resume, Yes, No. With Resume hidden, choices
    // holds just the Yes and No captions.
    for (QPushButton* button : {prompt.btnResume, prompt.btnYes, prompt.btnNo}) {
        if (!button->isHidden()) event.choices.push_back(button->text().toStdString());
    }
    events_.push_back(event);
    // Without a fitting answer, the user picks No with Always unticked.
    const PromptChoice choice = Take<PromptChoice>("prompt").value_or(PromptChoice{TPromptForm::ResultNo, false});
    prompt.Answer(choice.button, choice.always);
}

int UiScript::ExecDialog(QDialog& dialog) {
    // text holds the dialog's objectName, which identifies dialogs whose titles are alike or
    // empty.
    events_.push_back({Kind::Dialog, dialog.windowTitle().toStdString(), dialog.objectName().toStdString(), {}, {},
                       {}, false, false, 0});
    const auto handler = Take<DialogHandler>("dialog");
    // The handler gets the real dialog and its return value becomes the exec result. Without a
    // handler the dialog counts as rejected.
    return handler ? (*handler)(dialog) : QDialog::Rejected;
}

std::optional<std::string> UiScript::InputText(const InputRequest& request) {
    // The initial value is kept as the only entry of choices.
    events_.push_back({Kind::Input, request.caption, request.prompt, {}, {}, {request.initialValue}, false, false, 0});
    return Take<std::optional<std::string>>("input box").value_or(std::nullopt);
}

std::vector<std::string> UiScript::ChooseFiles(const FileDialogRequest& request) {
    // choices holds the proposed file name, the filter and the default suffix, in that order.
    events_.push_back({Kind::Files, request.caption, request.folder, {}, {}, {request.fileName, request.filter, request.defaultSuffix},
                       false, false, 0});
    return Take<std::vector<std::string>>("file dialog").value_or(std::vector<std::string>{});
}

bool UiScript::OpenUrl(const std::string& url) {
    events_.push_back({Kind::OpenUrl, {}, url, {}, {}, {}, false, false, 0});
    return TakeOpenResult();
}

bool UiScript::OpenDocument(const std::string& path) {
    events_.push_back({Kind::OpenDocument, {}, path, {}, {}, {}, false, false, 0});
    return TakeOpenResult();
}

ProcessStart UiScript::StartProcess(const ProcessRequest& request) {
    events_.push_back({Kind::Process, request.workingFolder, request.program, {}, {}, request.arguments, false, false, 0});
    // Takes a ProcessStart only if one is at the front, as TakeOpenResult does for opens.
    if (!queue_.empty() && std::holds_alternative<ProcessStart>(queue_.front())) {
        const ProcessStart result = std::get<ProcessStart>(queue_.front());
        queue_.pop_front();
        return result;
    }
    // With nothing of this kind queued, the start succeeds with a fixed id and no failure is
    // added.
    return 4242;
}

void UiScript::Beep() { events_.push_back({Kind::Beep, {}, {}, {}, {}, {}, false, false, 0}); }

void UiScript::PlaySound(const std::string& soundFile) {
    events_.push_back({Kind::Sound, {}, soundFile, {}, {}, {}, false, false, 0});
}

namespace {

// Handle given to the program for a shown notice. Destroying it marks the notice closed without
// running its finished callback.
class ScriptedNotice final : public NoticeHandle {
public:
    explicit ScriptedNotice(std::shared_ptr<bool> open) : open_(std::move(open)) {}
    ~ScriptedNotice() override { *open_ = false; }
    ScriptedNotice(const ScriptedNotice&) = delete;
    ScriptedNotice& operator=(const ScriptedNotice&) = delete;

private:
    std::shared_ptr<bool> open_;
};

}  // namespace

std::unique_ptr<NoticeHandle> UiScript::ShowEditingNotice(const std::string& fileName,
                                                          std::function<void()> finished) {
    events_.push_back({Kind::Notice, {}, fileName, {}, {}, {}, false, false, 0});
    // The script keeps the Notice in notices_. The handle gets an aliasing pointer into it, so the
    // Notice stays alive while either one holds it.
    auto notice = std::make_shared<Notice>(Notice{std::move(finished), true});
    notices_.push_back(notice);
    // The handle shares only the open flag: it may outlive this script.
    return std::make_unique<ScriptedNotice>(std::shared_ptr<bool>(notice, &notice->open));
}

// Counts notices that have neither had their handle destroyed nor been finished.
int UiScript::OpenNotices() const {
    int open = 0;
    for (const auto& notice : notices_)
        open += notice->open ? 1 : 0;
    return open;
}

bool UiScript::FinishNotice() {
    // Walks newest first, so the most recently shown open notice is the one closed.
    for (auto it = notices_.rbegin(); it != notices_.rend(); ++it) {
        // A copy of the pointer keeps the Notice alive even if the callback drops the program's
        // hold on it.
        const std::shared_ptr<Notice> notice = *it;
        if (!notice->open)
            continue;
        // Cleared before the callback runs, so the callback sees the notice as closed, and a
        // nested FinishNotice moves on to an older one.
        notice->open = false;
        // The callback is copied, so it runs to the end even if it changes the stored one.
        const std::function<void()> finished = notice->finished;
        finished();
        // Closes at most one notice per call.
        return true;
    }
    return false;
}
