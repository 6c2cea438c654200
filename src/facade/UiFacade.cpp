/*
 * Keeps one process-wide pointer to the UiFacade in use and routes the short-form helpers through
 * it. ScopedUiFacade swaps the pointer in its constructor and puts the previous one back in its
 * destructor, so installs nest like a stack. The helpers only build request structs or unpack the
 * results. Because Ui() throws when nothing is installed, every helper needs a facade installed
 * first.
 */
#include "facade/UiFacade.h"

#include <stdexcept>

namespace {

// Not owned: the facade must outlive the ScopedUiFacade that installed it.
UiFacade* g_installed = nullptr;

}  // namespace

UiFacade& Ui() {
    // Throws std::logic_error rather than dereferencing null when called before any install or
    // after the last scope ended.
    if (!g_installed) throw std::logic_error("no UiFacade installed");
    return *g_installed;
}

// Remembers whatever was installed, possibly null, so scopes must end in reverse order of
// creation; ending an outer scope first would reinstate a facade an inner scope replaced.
ScopedUiFacade::ScopedUiFacade(UiFacade& facade) : previous_(g_installed) { g_installed = &facade; }

ScopedUiFacade::~ScopedUiFacade() { g_installed = previous_; }

MessageAnswer ShowMessage(const std::string& caption, const std::string& text, MessageIcon icon,
                          MessageButtons buttons) {
    return Ui().ShowMessage(MessageRequest{caption, text, icon, buttons});
}

void ErrorBox(const std::string& text, const std::string& caption) {
    // The answer is dropped; the box uses the default Ok button.
    ShowMessage(caption, text, MessageIcon::Error);
}

void WarningBox(const std::string& text, const std::string& caption) {
    ShowMessage(caption, text, MessageIcon::Warning);
}

void InformationBox(const std::string& text, const std::string& caption) {
    ShowMessage(caption, text, MessageIcon::Information);
}

std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                    const std::string& initialValue) {
    // The input is always plain text, never hidden.
    return Ui().InputText(InputRequest{caption, prompt, initialValue, false});
}

std::optional<std::string> ChooseFolder(const std::string& caption, const std::string& startFolder) {
    FileDialogRequest request;
    request.mode = FileDialogMode::Folder;
    request.caption = caption;
    request.folder = startFolder;
    auto chosen = Ui().ChooseFiles(request);
    // A cancelled dialog returns no paths and becomes nullopt; otherwise the first path is taken.
    if (chosen.empty()) return std::nullopt;
    return chosen.front();
}

void OpenWebAddress(const std::string& url) {
    // The error box goes through the same facade that just failed to open the address.
    if (!Ui().OpenUrl(url)) ErrorBox("Failed to launch browser.", "Browser Error");
}

bool AskQuestion(const std::string& caption, const std::string& message, const std::string& yesCaption,
                 const std::string& noCaption) {
    return Ui().AskQuestion(caption, message, yesCaption, noCaption);
}

OverwriteAnswer AskOverwrite(const std::string& caption, const std::string& message, bool allowResume,
                             bool showAlways) {
    return Ui().AskOverwrite(caption, message, allowResume, showAlways);
}

bool AskLoginDetails(const std::string& caption, std::string& user, std::string& password) {
    return Ui().AskLoginDetails(caption, user, password);
}

CertificateAnswer AskCertificateTrust(const CertificateQuestion& question) {
    return Ui().AskCertificateTrust(question);
}

void ShowWelcomeLines(const std::vector<std::string>& lines) { Ui().ShowWelcomeLines(lines); }

void ShowCleanUpNotice(bool shown) { Ui().ShowCleanUpNotice(shown); }
