/*
 * Sets the application's identity and turns termination signals into an orderly exit from the
 * message loop. The signal handler writes one byte into a socket pair, and a QSocketNotifier on
 * the other end records the request and calls exit. notify wraps every event delivery so that an
 * exception is logged and shown, and the loop keeps running. The destructor restores the default
 * handlers before closing the socket pair.
 */
#include "main/ParvaneApplication.h"

#include "app/DebugLog.h"
#include "app/VersionString.h"
#include "facade/UiFacade.h"

#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <string>

namespace {

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

// A signal handler may only write; the message loop reads the other end.
int g_signalPipe[2] = {-1, -1};

// Only write is used, since the handler runs asynchronously. A failed write is ignored.
void OnTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(g_signalPipe[0], &byte, 1);
}

}  // namespace

ParvaneApplication::ParvaneApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(kProductName);
    setOrganizationName(kMakerName);
    setApplicationVersion(QString::fromStdString(VersionString()));
    // Lets the desktop match the windows with the installed entry and its icon.
    setDesktopFileName(QStringLiteral("parvane"));

    // If the socket pair cannot be made, no handlers are installed and the notifier stays null,
    // which also makes the destructor skip its cleanup.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    terminationNotifier_ = std::make_unique<QSocketNotifier>(g_signalPipe[1], QSocketNotifier::Read);
    connect(terminationNotifier_.get(), &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        // The byte is drained so the notifier does not fire again for the same signal. Because
        // exit has no effect before exec starts, the flag lets the caller skip the loop
        // altogether.
        [[maybe_unused]] const ssize_t ignored = ::read(g_signalPipe[1], &byte, 1);
        terminationRequested_ = true;
        QCoreApplication::exit(0);
    });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : kTerminationSignals)
        ::sigaction(signal, &action, nullptr);
}

ParvaneApplication::~ParvaneApplication() {
    if (!terminationNotifier_)
        return;
    // Default handlers are restored before the descriptors close, so a late signal never writes to
    // a closed or reused descriptor.
    for (const int signal : kTerminationSignals)
        ::signal(signal, SIG_DFL);
    terminationNotifier_.reset();
    for (int& fd : g_signalPipe) {
        ::close(fd);
        fd = -1;
    }
}

bool ParvaneApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
        ShowExceptionBox(error);
    } catch (...) {
        // An exception that is not a std::exception carries an empty message, so ShowExceptionBox
        // substitutes its generic text.
        const std::runtime_error unknown("");
        LOG_EXCEPTION(unknown);
        ShowExceptionBox(unknown);
    }
    // False is returned only when an exception was swallowed.
    return false;
}

const char* ApplicationTitle() {
    // The title is built once, on the first call. The static string keeps the returned pointer
    // valid for the rest of the program.
    static const std::string title = std::string(kProductName) + " - " + kProductTagLine + " by " + kMakerName;
    return title.c_str();
}

void ShowExceptionBox(const std::exception& error) {
    std::string text = ExceptionText(error);
    if (text.empty())
        text = "An unexpected error occurred.";
    ShowMessage(ApplicationTitle(), text, MessageIcon::Error);
}
