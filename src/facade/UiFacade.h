#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Every conversation with the user, and every request to the desktop (open a
// page, start a program, make a sound), goes through the installed UiFacade.
// It speaks only standard types, so every layer may ask through it. The
// program entry installs the Qt implementation; tests install a scripted one
// that answers from a queue and records what would have been shown.

enum class MessageIcon { None, Information, Warning, Error, Question };

enum class MessageButtons {
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
    YesNoCancelYesToAll,  // the four-button overwrite-style box
    RetryCancel,
    AbortRetryIgnore,
};

enum class MessageAnswer { Ok, Cancel, Yes, No, YesToAll, Retry, Abort, Ignore };

struct MessageRequest {
    std::string caption;
    std::string text;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
};

struct InputRequest {
    std::string caption;
    std::string prompt;
    std::string initialValue;
    bool password = false;  // echo hidden
};

enum class FileDialogMode { OpenFile, OpenFiles, SaveFile, Folder };

struct FileDialogRequest {
    FileDialogMode mode = FileDialogMode::OpenFile;
    std::string caption;
    std::string folder;    // where the dialog starts
    std::string fileName;  // proposed name for SaveFile
    std::string filter;    // Qt filter text, e.g. "Text files (*.txt);;All files (*)"
    // SaveFile: added to a typed name without extension, before the question about overwriting it.
    std::string defaultSuffix;
};

struct ProcessRequest {
    std::string program;
    std::vector<std::string> arguments;  // passed as they are: never through a shell
    std::string workingFolder;
};

// Process id of a started program, or nothing when it could not be started.
using ProcessStart = std::optional<std::int64_t>;

// A notice that stays on screen while the program goes on; it closes when its handle goes.
class NoticeHandle {
public:
    virtual ~NoticeHandle() = default;
};

// A server certificate that did not verify, as the trust question shows it.
struct CertificateQuestion {
    std::string host;
    int port = 0;
    std::string subject;
    std::string issuer;
    std::string validFrom;
    std::string validUntil;
    std::string fingerprint;  // SHA-256
    std::string reason;
    bool changed = false;  // the host had another certificate trusted
};
enum class CertificateAnswer { Cancel, TrustOnce, AlwaysTrust };

// One answer to the overwrite question; "&Skip file", Escape and no answer are neither button.
struct OverwriteAnswer {
    bool overwrite = false;  // "&Overwrite"
    bool resume = false;     // "&Resume"
    bool always = false;     // "Always " was checked
    bool Writes() const { return overwrite || resume; }
};

class UiFacade {
public:
    virtual ~UiFacade() = default;

    virtual MessageAnswer ShowMessage(const MessageRequest& request) = 0;
    // The entered text, or nothing when cancelled.
    virtual std::optional<std::string> InputText(const InputRequest& request) = 0;
    // The chosen paths (one for every mode but OpenFiles), empty when cancelled.
    virtual std::vector<std::string> ChooseFiles(const FileDialogRequest& request) = 0;

    virtual bool OpenUrl(const std::string& url) = 0;
    virtual bool OpenDocument(const std::string& path) = 0;
    virtual ProcessStart StartProcess(const ProcessRequest& request) = 0;
    virtual void Beep() = 0;
    virtual void PlaySound(const std::string& soundFile) = 0;
    // The Ctrl key held at this moment (changes what some commands do).
    virtual bool CtrlHeld() = 0;

    // ---- The program's own dialogs ----
    // Two-button question; true for yesCaption, false for noCaption, Enter or Escape.
    virtual bool AskQuestion(const std::string& caption, const std::string& message, const std::string& yesCaption,
                             const std::string& noCaption) = 0;
    // The overwrite question of the transfers; the operation keeps what stands ("Always ").
    virtual OverwriteAnswer AskOverwrite(const std::string& caption, const std::string& message, bool allowResume,
                                         bool showAlways) = 0;
    // Asks for a user name and password; false when cancelled.
    virtual bool AskLoginDetails(const std::string& caption, std::string& user, std::string& password) = 0;
    // Cancel is the default, so Enter never trusts.
    virtual CertificateAnswer AskCertificateTrust(const CertificateQuestion& question) = 0;
    // The lines the server sent at connection and login.
    virtual void ShowWelcomeLines(const std::vector<std::string>& lines) = 0;
    // The notice shown while the session recovers from an aborted transfer.
    virtual void ShowCleanUpNotice(bool shown) = 0;
    // The properties of a local file or folder.
    virtual void ShowFileProperties(const std::string& path, const std::string& typeText) = 0;
    // The notice of an editor that returned at once (it handed the file to a running instance of
    // itself); finished runs when the user says there that the editing is done.
    virtual std::unique_ptr<NoticeHandle> ShowEditingNotice(const std::string& fileName,
                                                            std::function<void()> finished) = 0;
};

// The facade in use: the one the program entry (or a test) installed last.
UiFacade& Ui();

// Installs a facade for the lifetime of this object and restores the previous one.
class ScopedUiFacade {
public:
    explicit ScopedUiFacade(UiFacade& facade);
    ~ScopedUiFacade();
    ScopedUiFacade(const ScopedUiFacade&) = delete;
    ScopedUiFacade& operator=(const ScopedUiFacade&) = delete;

private:
    UiFacade* previous_;
};

// Short forms for the common boxes.
MessageAnswer ShowMessage(const std::string& caption, const std::string& text, MessageIcon icon,
                          MessageButtons buttons = MessageButtons::Ok);
void ErrorBox(const std::string& text, const std::string& caption = "Error");
void WarningBox(const std::string& text, const std::string& caption = "Warning");
void InformationBox(const std::string& text, const std::string& caption);
std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                    const std::string& initialValue = {});
std::optional<std::string> ChooseFolder(const std::string& caption, const std::string& startFolder);
// Opens a web address in the browser; says so when none could be started.
void OpenWebAddress(const std::string& url);

// Short forms of the program's own dialogs on the facade in use.
bool AskQuestion(const std::string& caption, const std::string& message, const std::string& yesCaption,
                 const std::string& noCaption);
OverwriteAnswer AskOverwrite(const std::string& caption, const std::string& message, bool allowResume,
                             bool showAlways);
bool AskLoginDetails(const std::string& caption, std::string& user, std::string& password);
CertificateAnswer AskCertificateTrust(const CertificateQuestion& question);
void ShowWelcomeLines(const std::vector<std::string>& lines);
void ShowCleanUpNotice(bool shown);
