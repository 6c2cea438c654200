// Opening, keeping and closing the session of the current connection definition.
#include "app/DebugLog.h"
#include "config/Config.h"
#include "config/TimeZone.h"
#include "ftp/ConnectProbe.h"
#include "ftp/ConnectTexts.h"
#include "ftp/FtpErrors.h"
#include "ftp/RemotePath.h"
#include "model/FolderHistory.h"
#include "model/FtpTreeView.h"
#include "ui/FileListView.h"
#include "ui/PromptForm.h"
#include "ui/TFormFTP.h"
#include "ui/TFormLoginDetails.h"
#include "ui/TformMessage.h"
#include "ui/UiFacade.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <ctime>

namespace {

// Milliseconds on the monotonic clock. Only differences between two readings are used, so changes
// to the wall clock do not disturb the idle time measured against lastActivityMs.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The header label reacts to the pointer: a fresh hint on entering, a click to connect or show the welcome.
class HeaderEvents : public QObject {
public:
    // Parented to the label in SetUpFtpSession, so it is deleted along with it.
    HeaderEvents(QObject* parent, std::function<void()> entered, std::function<void()> clicked)
        : QObject(parent), entered_(std::move(entered)), clicked_(std::move(clicked)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Enter)
            entered_();
        else if (event->type() == QEvent::MouseButtonRelease)
            clicked_();
        // Passes every event on instead of consuming it, so the label still handles its own enter
        // and click events.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> entered_;
    std::function<void()> clicked_;
};

const int kInternetProbeTimeoutMs = 3000;

}  // namespace

// Wires the session's log, status and connection callbacks to this window, and sets up the
// alive-check timer, the log buttons and the header label. Connect relies on these callbacks for
// the header text and for ConnectionClosed, so this must run before the first connection.
void TFormFTP::SetUpFtpSession() {
    oFtp.LogIntercept.Received = [this](const std::string& data) { objLogReceived(data); };
    oFtp.LogIntercept.Sent = [this](const std::string& data) { objLogSent(data); };
    oFtp.LogIntercept.Status = [this](const std::string& text) { objLogStatus(text); };
    oFtp.OnStatus = [this](const void*, FtpStatus status, const std::string& text) { OnFtpStatus(status, text); };
    oFtp.OnConnected = [this](const void*) { SetRemoteHeader("Connecting to _NAME_ ..."); };
    oFtp.OnDisconnected = [this](const void*) { ConnectionClosed(); };
    oFtp.OnCheckListFormat = [](const void*, const std::string& firstLine, ListingFormat& format) {
        // An unrecognised, non-empty first listing line is logged before CheckListFormat
        // classifies it.
        if (!firstLine.empty() && format == ListingFormat::UnknownFormat)
            LOG("Undetected LIST format: %s", firstLine.c_str());
        CheckListFormat(firstLine, format);
    };

    connect(oTimerAliveCheck, &QTimer::timeout, this, [this] {
        // A tick during a busy operation is skipped; the next tick tries again.
        if (!IsBusy())
            CheckConnectionAlive(false);
    });
    connect(actionDisconnect, &QAction::triggered, this, &TFormFTP::OnDisconnect);
    connect(btnClearLog, &QPushButton::clicked, this, &TFormFTP::ClearServerLog);
    connect(btnSaveLog, &QPushButton::clicked, this, &TFormFTP::SaveServerLog);
    lblRemoteHeader->installEventFilter(new HeaderEvents(
        lblRemoteHeader,
        [this] {
            // Rebuilt on each entry: the welcome lines, one separating newline, then the login
            // reply. With welcome {"220 Hi"} and reply {"230 OK"}, "220 Hi\n" loses its newline,
            // gets one back, then gains "230 OK\n", and trimming leaves "220 Hi\n230 OK". When not
            // connected the tooltip is empty.
            std::string hint;
            if (oFtp.Connected()) {
                for (const std::string& line : welcomeLines)
                    hint += line + "\n";
                if (!hint.empty())
                    hint.pop_back();
                hint += welcomeLines.empty() ? "" : "\n";
                for (const std::string& line : oFtp.LoginReply().Text)
                    hint += line + "\n";
            }
            lblRemoteHeader->setToolTip(QString::fromStdString(hint).trimmed());
        },
        [this] {
            if (oFtp.Connected())
                ShowServerMessages();
            else
                actionConnect->trigger();
        }));
}

void TFormFTP::SetRemoteHeader(const std::string& text) {
    // The header texts carry the _NAME_ placeholder, which ReplaceName fills with the definition's
    // name.
    lblRemoteHeader->setText(QString::fromStdString(ReplaceName(text, connectionDetails.Name)));
}

void TFormFTP::NoteActivity() { lastActivityMs = NowMs(); }

void TFormFTP::OnFtpStatus(FtpStatus status, const std::string& /*text*/) {
    const std::string word = StatusWord(static_cast<int>(status));
    SetStatusText(1, word);
    LOG("Status: %s", word.c_str());
    // Lets the status bar repaint while the session call that reported the status is still
    // blocking.
    QCoreApplication::processEvents();
}

void TFormFTP::Connect() {
    if (oFtp.Connected())
        return;
    // LoginCount stays zero until AfterLogin completes a login, so first marks a fresh connection.
    // A reconnection keeps the history, log, welcome lines, tree and proxy settings.
    const bool first = connectionDetails.LoginCount == 0;
    if (first) {
        folderHistory->Clear();
        ClearServerLog();
        welcomeLines.clear();
        remoteTree->Reset();
    }
    SetRemoteHeader("Finding server for _NAME_ ...");
    if (first) {
        const ProgramSettings& settings = TheProgramSettings();
        FtpProxySettings proxy;
        // A proxy is used only when both the definition and the program settings ask for one;
        // otherwise default FtpProxySettings go in.
        if (connectionDetails.Proxy && settings.UseProxy()) {
            proxy.ProxyType = static_cast<FtpProxyType>(settings.ProxyType());
            proxy.Host = settings.ProxyHost();
            proxy.Port = settings.ProxyPort();
            proxy.UserName = settings.ProxyUser();
            proxy.Password = settings.ProxyPassword();
            // Cancelling the proxy login prompt turns the proxy off and connects directly instead
            // of aborting.
            if (proxy.ProxyType != fpcmNone && settings.ProxyPrompt() &&
                !AskLoginDetails("Proxy Server Login Details", proxy.UserName, proxy.Password))
                proxy.ProxyType = fpcmNone;
        }
        oFtp.ProxySettings = proxy;
    }
    actionQuickConnect->setEnabled(false);
    BeginBusy(false);

    std::string failure;
    try {
        QCoreApplication::processEvents();
        // Only a first connection sets host, port, read timeout and passive mode; a reconnection
        // reuses what the session holds. Timeouts are kept in seconds and passed in milliseconds,
        // so 60 becomes 60000.
        if (first) {
            oFtp.Host = connectionDetails.Server;
            oFtp.Port = connectionDetails.Port;
            oFtp.ReadTimeout = connectionDetails.ReadTimeout * 1000;
            oFtp.Passive = connectionDetails.Passive;
        }
        oFtp.Connect(connectionDetails.ConnectTimeout * 1000);
        NoteActivity();
        if (welcomeLines.empty())
            welcomeLines = ServerLogLines();
        // A named user with no stored password is asked for one. On cancel,
        // ShowConnectionState(false) also closes the session that is already open.
        if (!connectionDetails.Anonymous && connectionDetails.Password.empty() &&
            !AskLoginDetails("Login Details", connectionDetails.User, connectionDetails.Password)) {
            ShowConnectionState(false);
        } else if (Login()) {
            for (const std::string& line : oFtp.LoginReply().Text)
                welcomeLines.push_back(line);
            if (oFtp.Connected())
                connectionDetails.ResumeSupported = FTP_CanResume(true);
            if (first && !connectionDetails.LocalFolder.empty())
                ChangeLocalFolder(connectionDetails.LocalFolder);
        } else {
            LOG("Error: Login failure");
            WarningBox("The Username and/or Password for this connection have been refused by the server.\n"
                       "You should check that your login details are correct before trying again.\n",
                       "Login Failure");
            ShowConnectionState(false);
        }
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
        failure = ConnectErrorMessage(error);
    }
    // Busy ends before any error box, so the box is never shown while the window still counts as
    // busy.
    EndBusy();
    if (!failure.empty()) {
        LOG("Error: %s", failure.c_str());
        ErrorBox(failure, "Connection Error");
        ShowConnectionState(false);
    }
}

std::string TFormFTP::ConnectErrorMessage(const std::exception& error) {
    // The read timeout is tested first, and socket errors are mapped by code. Any other exception
    // goes to the internet check, as three of the listed codes do.
    if (dynamic_cast<const ReadTimeoutError*>(&error))
        return kReadTimeoutMessage;
    if (const auto* socketError = dynamic_cast<const SocketError*>(&error)) {
        switch (socketError->ErrorCode) {
        case 10054:
            return kConnectionAbortedMessage;
        case 10061:
        case 11001:
        case 11004:
            return InternetCheckMessage();
        default:
            return OtherSocketErrorMessage(error.what());
        }
    }
    return InternetCheckMessage();
}

// Reaching either probe host means the internet works and the server is at fault; reaching neither
// means no internet. A failing check can wait on both probes before it answers.
std::string TFormFTP::InternetCheckMessage() {
    const ProgramSettings& settings = TheProgramSettings();
    for (const HostAndPort& probe : {settings.internetProbeHost1, settings.internetProbeHost2})
        if (CanOpenTcpConnection(probe.host, probe.port, kInternetProbeTimeoutMs))
            return kServerUnavailableMessage;
    return kNoInternetMessage;
}

bool TFormFTP::Login() {
    NoteActivity();
    oFtp.Username = connectionDetails.User;
    oFtp.Password = connectionDetails.Password;
    SetRemoteHeader("Logging on to _NAME_ ...");
    QCoreApplication::processEvents();
    try {
        // Some servers close the connection after the greeting.
        if (!oFtp.Connected())
            oFtp.Connect(connectionDetails.ConnectTimeout * 1000);
        // Any exception from reconnecting, logging in or AfterLogin counts as a refused login, and
        // Connect then shows the login failure box.
        oFtp.Login();
        AfterLogin();
        ShowConnectionState(oFtp.Connected());
        return true;
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
        return false;
    }
}

void TFormFTP::AfterLogin() {
    const bool first = connectionDetails.LoginCount == 0;
    if (!first) {
        SetRemoteHeader("Restoring connection for _NAME_ ...");
    } else {
        SetRemoteHeader("Fetching details for _NAME_ ...");
        // Only a first login starts in the definition's remote folder; a reconnection returns to
        // the folder that was current.
        connectionDetails.CurrentFolder = connectionDetails.RemoteFolder;
    }
    if (!connectionDetails.CurrentFolder.empty())
        FTP_CHDIR(connectionDetails.CurrentFolder, false);

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // With the definition's DST flag set and the clock on daylight saving, the current offset is
    // used; otherwise the standard one. At UTC+1 in summer, tm_gmtoff 7200 gives 2.0 hours, while
    // without the flag the result is 1.0.
    localZoneOffset = connectionDetails.DST && local.tm_isdst > 0 ? local.tm_gmtoff / 3600.0
                                                                   : LocalStandardOffsetHours();

    std::string folder;
    FTP_CWD(folder, true);
    folderHistory->AddFolderHistory(ToRemotePath(connectionDetails.CurrentFolder));
    emit sessionLoggedIn(first);

    const std::vector<std::string>& welcome = oFtp.LoginReply().Text;
    if (first && TheProgramSettings().Welcome() && !welcome.empty()) {
        std::string text = "The server has provided the following welcome message:\n\n";
        for (const std::string& line : welcome)
            text += line + "\n";
        InformationBox(text, "Information");
    }
    loggedIn = true;
    // Counted last, so first above still saw the old count. Login calls ShowConnectionState after
    // this, where a count of 1 means the first login.
    ++connectionDetails.LoginCount;
}

void TFormFTP::ShowConnectionState(bool connected) {
    const ProgramSettings& settings = TheProgramSettings();
    // Unless the sort is kept, the remote list goes back to column 1, ascending, on every change
    // of state.
    if (!settings.KeepSort()) {
        remoteSortColumn = 1;
        remoteSortDescending = false;
    }
    SetRemoteHeader(connected ? "Remote Site _NAME_" : "Remote Site - not connected");
    lvRemote->setAcceptDrops(connected);
    UpdateRemoteListColour();
    QCoreApplication::processEvents();
    SetConnectionCommands(connected);
    actionSyncBrowse->setEnabled(connected && !connectionDetails.RemoteFolder.empty() &&
                                 !connectionDetails.LocalFolder.empty());
    actionSyncBrowse->setChecked(false);
    if (connected) {
        oTimerAliveCheck->start();
        actionCompress->setEnabled(!connectionDetails.ReadOnly);
        // AfterLogin has already counted this login, so <= 1 limits the filter reset to the first
        // login.
        if (settings.DisableFilter() && connectionDetails.LoginCount <= 1)
            actionFilter->setChecked(false);
        return;
    }
    oTimerAliveCheck->stop();
    // Showing the disconnected state also closes a session that is still open, as after a
    // cancelled login prompt.
    if (oFtp.Connected())
        oFtp.Disconnect();
    SetStatusText(1, "Disconnected");
    actionCompress->setEnabled(true);
    linkList.ClearLinks();
    loggedIn = false;
}

void TFormFTP::ConnectionClosed() {
    ShowConnectionState(oFtp.Connected());
    const std::string shownFolder = folderHistory->Text();
    // Read before the history is cleared below. The folder last shown becomes the remote folder,
    // so the next first connection opens there.
    if (!shownFolder.empty())
        connectionDetails.RemoteFolder = ToLocalPath(shownFolder);
    emit sessionClosed();
    folderHistory->Clear();
    SetStatusText(0, "");
    lblFiles->clear();
    lblBytes->clear();
    lblTotalSize->clear();
    lblRemoteHeader->setToolTip(QString());
    UpdateRemoteListColour();
}

void TFormFTP::OnDisconnect() {
    if (IsBusy()) {
        ErrorBox("Please wait until current operation is complete.", "Error");
        return;
    }
    BeginBusy(false);
    // A live session is closed through the session itself, whose OnDisconnected callback runs
    // ConnectionClosed. A session already down gets ConnectionClosed directly, so the window is
    // tidied either way.
    if (oFtp.Connected()) {
        emit sessionDisconnecting();
        oFtp.Disconnect();
    } else {
        ConnectionClosed();
    }
    EndBusy();
    remoteTree->Reset();
}

bool TFormFTP::CheckConnectionAlive(bool quiet) {
    // Re-entry, such as from a reconnection started below, reports alive rather than nesting
    // checks.
    if (aliveCheckRunning)
        return true;
    bool connected = oFtp.Connected();
    const bool wasConnected = connected;
    // Idle time is taken before NoteActivity resets the stamp.
    const std::int64_t elapsed = NowMs() - lastActivityMs;
    aliveCheckRunning = true;
    NoteActivity();
    try {
        if (connected) {
            // Right after other traffic the connection is known to be alive.
            if (elapsed <= 10) {
                oFtp.DiscardPendingReplies();
            } else {
                std::string folder;
                // After more than 10 ms of quiet, a working-folder request makes a real round trip
                // to test the link.
                FTP_CWD(folder, false);
            }
            connected = oFtp.Connected();
        }
        if (!connected) {
            loggedIn = false;
            // A quiet check only reports. Otherwise it reconnects at once when ConfirmReconnect is
            // off, or after the user agrees.
            if (!quiet &&
                (!TheProgramSettings().ConfirmReconnect() ||
                 AskQuestion("Connection Lost",
                             "The connection to the remote site has been lost.\n\nWould you like to try to reconnect?",
                             "&Reconnect", "&Don't Reconnect", this)))
                Connect();
        }
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
    }
    // A reconnection made above has logged in again; only a session still down is not.
    if (!wasConnected && !oFtp.Connected())
        loggedIn = false;
    aliveCheckRunning = false;
    // Reports the state the check found, not the state after any reconnection, so a dropped link
    // gives false.
    return connected;
}

bool TFormFTP::EnsureConnected() {
    if (aliveCheckRunning)
        return true;
    // A dropped link is reconnected without asking. Connect can change the network wait mode, so
    // the mode is restored afterwards.
    if (!CheckConnectionAlive(true)) {
        const bool waitMode = NetworkWaitMode();
        Connect();
        SetNetworkWaitMode(waitMode);
    }
    // True only when the session is up after any reconnection.
    return oFtp.Connected();
}

bool TFormFTP::AskLoginDetails(const std::string& caption, std::string& user, std::string& password) {
    TFormLoginDetails dialog(this);
    dialog.setWindowTitle(QString::fromStdString(caption));
    dialog.SetDetails(user, password);
    dialog.move(frameGeometry().topLeft() + QPoint(25, 70));
    // On cancel, user and password keep what the caller passed in.
    if (Ui().ExecDialog(dialog) != QDialog::Accepted)
        return false;
    user = dialog.User();
    password = dialog.Password();
    return true;
}

void TFormFTP::ShowServerMessages() {
    TformMessage messages(this);
    // welcomeLines holds the greeting plus the login reply lines gathered by Connect.
    messages.SetLines(welcomeLines);
    Ui().ExecDialog(messages);
}
