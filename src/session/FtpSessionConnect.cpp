// Opening, keeping and closing the session of the current connection definition.
#include "session/FtpSession.h"

#include "app/DebugLog.h"
#include "config/Config.h"
#include "config/TimeZone.h"
#include "facade/UiFacade.h"
#include "ftp/ConnectProbe.h"
#include "ftp/FtpErrors.h"
#include "ftp/RemotePath.h"
#include "session/ConnectTexts.h"
#include "session/EventPump.h"
#include "session/InternetProbe.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <ctime>

namespace {

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// Builds the two timers, owned through the QObject parent. The alive check repeats every 60 s
// while the session is connected and idle. The abort follow-up fires once, 5 s after
// StartAbortFollowUp, unless it is stopped first. The client's handlers and wait policy are
// installed last, once the timers they can reach exist.
FtpSession::FtpSession(QObject* parent) : QObject(parent) {
    aliveCheckTimer_ = new QTimer(this);
    aliveCheckTimer_->setObjectName("oTimerAliveCheck");
    aliveCheckTimer_->setInterval(60000);
    abortTimer_ = new QTimer(this);
    abortTimer_->setObjectName("AbortTimer");
    abortTimer_->setInterval(5000);
    abortTimer_->setSingleShot(true);
    connect(abortTimer_, &QTimer::timeout, this, &FtpSession::abortTimerElapsed);
    connect(aliveCheckTimer_, &QTimer::timeout, this, [this] {
        // A tick that comes while an operation runs is skipped; it does not probe the server in
        // the middle of a transfer.
        if (!busy_.IsBusy())
            CheckConnectionAlive(false);
    });
    // Starting an operation stops the alive check. Ending one restarts it only if
    // ShowConnectionState last set connected_. The end of each operation also drops the folder
    // listings, so LookUpRemoteName answers within one operation share listings and later ones
    // start fresh.
    connect(&busy_, &BusyMark::changed, this, [this](bool busy) {
        if (busy)
            aliveCheckTimer_->stop();
        else if (connected_)
            aliveCheckTimer_->start();
        if (!busy)
            folderCache_.Clear();  // listings are kept for one operation only
    });

    ftp_.SetHandlers(ClientHandlers());
    ftp_.SetWaitPolicy(NetworkWaitPolicy());
}

// Each handler captures this, so none may outlive the session; the destructor installs a reduced
// set before disconnecting. OnConnected only updates the header, because login is driven by
// Connect. Work events become signals, with the write flag true only for WorkMode::Write.
FtpClient::Handlers FtpSession::ClientHandlers() {
    FtpClient::Handlers handlers;
    handlers.LogIntercept.Received = [this](const std::string& data) { objLogReceived(data); };
    handlers.LogIntercept.Sent = [this](const std::string& data) { objLogSent(data); };
    handlers.LogIntercept.Status = [this](const std::string& text) { objLogStatus(text); };
    handlers.OnStatus = [this](const void*, FtpStatus status, const std::string&) { OnFtpStatus(status); };
    handlers.OnConnected = [this](const void*) { SetRemoteHeader("Connecting to _NAME_ ..."); };
    handlers.OnDisconnected = [this](const void*) { ConnectionClosed(); };
    handlers.OnCertificateCheck = [this](const TlsCertificateInfo& certificate) { return TrustCertificate(certificate); };
    handlers.OnCheckListFormat = [](const void*, const std::string& firstLine, ListingFormat& format) {
        CheckListFormat(firstLine, format);
    };
    handlers.OnWorkBegin = [this](const void*, WorkMode mode, std::int64_t expected) {
        emit workBegun(mode == WorkMode::Write, expected);
    };
    handlers.OnWork = [this](const void*, WorkMode, std::int64_t total) { emit workProgressed(total); };
    handlers.OnWorkEnd = [this](const void*, WorkMode) { emit workEnded(); };
    return handlers;
}

FtpSession::~FtpSession() {
    // The client's callbacks reach into this object; none may run while it goes away.
    FtpClient::Handlers handlers = ClientHandlers();
    // Only the disconnect handler is dropped, since the Disconnect call below is what would fire
    // it and run ConnectionClosed on a session being destroyed.
    handlers.OnDisconnected = nullptr;
    ftp_.SetHandlers(std::move(handlers));
    if (ftp_.Connected())
        ftp_.Disconnect();
}

// The client calls this while it waits on a socket. It pumps the event loop only when busy_ is in
// network-wait mode, so the interface keeps repainting during blocking calls. The Internet probe
// uses the same policy.
SocketWaitPolicy FtpSession::NetworkWaitPolicy() {
    return [this] {
        if (busy_.NetworkWaitMode())
            RunEventLoopPaced();
    };
}

// The copied details decide everything after this, including LoginCount, which makes the connect a
// first one when it is zero.
void FtpSession::Open(const ConnectionDetails& details) {
    details_ = details;
    Connect();
}

bool FtpSession::AliveCheckActive() const { return aliveCheckTimer_->isActive(); }

bool FtpSession::AbortFollowUpActive() const { return abortTimer_->isActive(); }

void FtpSession::StartAbortFollowUp() { abortTimer_->start(); }

void FtpSession::StopAbortFollowUp() { abortTimer_->stop(); }

// The connection name goes to ReplaceName with the text, so templates such as "Logging on to
// _NAME_ ..." are shown with this connection's name.
void FtpSession::SetRemoteHeader(const std::string& text) {
    emit remoteHeaderChanged(QString::fromStdString(ReplaceName(text, details_.Name)));
}

// Panel 0 holds quota announcements and is blanked on close; panel 1 holds the client's status
// word or "Disconnected".
void FtpSession::SetStatusText(int panel, const std::string& text) {
    emit statusTextChanged(panel, QString::fromStdString(text));
}

// CheckConnectionAlive compares against this stamp to skip a server round trip right after other
// traffic.
void FtpSession::NoteActivity() { lastActivityMs_ = NowMs(); }

void FtpSession::OnFtpStatus(FtpStatus status) {
    const std::string word = StatusWord(static_cast<int>(status));
    SetStatusText(1, word);
    LOG("Status: %s", word.c_str());
    // The event loop runs after each status so the status panel repaints even while the client
    // blocks.
    RunEventLoopPaced();
}

// Returns at once if already connected. A first connect, with LoginCount zero, clears the log and
// builds host, port, encryption, timeouts and proxy from the details. A reconnection reuses the
// client's current options. Exceptions from connecting or logging in are turned into one error box
// after the busy state ends.
void FtpSession::Connect() {
    if (ftp_.Connected())
        return;
    // AfterLogin increments LoginCount only after a complete login, so a connect that never logged
    // in counts as first again next time and clears the log again.
    const bool first = details_.LoginCount == 0;
    if (first) {
        emit sessionStarting();
        ClearServerLog();
        welcomeLines_.clear();
    }
    SetRemoteHeader("Finding server for _NAME_ ...");
    // A reconnection goes where the last connection went, with what operations have set since.
    FtpClient::Options options = ftp_.CurrentOptions();
    if (first) {
        const ProgramSettings& settings = TheProgramSettings();
        FtpProxySettings proxy;
        // The proxy is used only when both this connection and the program settings ask for it;
        // otherwise a default FtpProxySettings is stored.
        if (details_.Proxy && settings.UseProxy()) {
            proxy.ProxyType = static_cast<FtpProxyType>(settings.ProxyType());
            proxy.Host = settings.ProxyHost();
            proxy.Port = settings.ProxyPort();
            proxy.UserName = settings.ProxyUser();
            proxy.Password = settings.ProxyPassword();
            // Cancelling the proxy login prompt drops the proxy rather than the connection.
            if (proxy.ProxyType != fpcmNone && settings.ProxyPrompt() &&
                !AskLoginDetails("Proxy Server Login Details", proxy.UserName, proxy.Password))
                proxy.ProxyType = fpcmNone;
        }
        options.ProxySettings = proxy;
    }
    emit connectStarted();
    // Clearing both flags lets EnsureConnected try to reconnect again later.
    abandoned_ = false;
    gaveUp_ = false;  // only the user's own connect gets here after giving up
    // Begin stops the alive-check timer through the changed handler. Exceptions are caught below,
    // so End is always reached.
    busy_.Begin(false);

    std::string failure;
    try {
        // Lets pending header and signal updates show before the blocking connect.
        QCoreApplication::processEvents();
        if (first) {
            options.Host = details_.Server;
            options.Encryption = static_cast<FtpEncryption>(details_.Encryption);
            // 21 is the plain port; implicit TLS listens on 990.
            options.Port = options.Encryption == FtpEncryption::Implicit && details_.Port == 21 ? 990 : details_.Port;
            // Both timeouts are stored in seconds and passed in milliseconds, so 30 becomes 30000.
            options.ReadTimeout = details_.ReadTimeout * 1000;
            options.Passive = details_.Passive;
        }
        ftp_.Connect(options, details_.ConnectTimeout * 1000);
        NoteActivity();
        // Filled only while empty, and emptied only on a first connect, so the greeting taken from
        // the server log is the first connection's.
        if (welcomeLines_.empty())
            welcomeLines_ = ServerLogLines();
        // Anonymous logins and stored passwords skip the prompt. Cancelling the prompt leaves the
        // session down, since ShowConnectionState(false) disconnects the client.
        if (!details_.Anonymous && details_.Password.empty() &&
            !AskLoginDetails("Login Details", details_.User, details_.Password)) {
            ShowConnectionState(false);
        } else if (Login()) {
            for (const std::string& line : ftp_.LoginReply().Text)
                welcomeLines_.push_back(line);
            // Login can succeed and still leave the server gone, so resume support is only probed
            // on a live connection.
            if (ftp_.Connected())
                details_.ResumeSupported = FTP_CanResume(true);
            if (first && !details_.LocalFolder.empty())
                emit localFolderWanted(QString::fromStdString(details_.LocalFolder));
        } else {
            LOG("Error: Login failure");
            WarningBox("The Username and/or Password for this connection have been refused by the server.\n"
                       "You should check that your login details are correct before trying again.\n",
                       "Login Failure");
            ShowConnectionState(false);
        }
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
        // The message is only kept here; the box is shown after busy_.End, outside the busy state.
        failure = ConnectErrorMessage(error);
    }
    busy_.End();
    if (!failure.empty()) {
        LOG("Error: %s", failure.c_str());
        ErrorBox(failure, "Connection Error");
        ShowConnectionState(false);
    }
}

// Names the host actually dialled. With a proxy type set and a proxy host given, the message shows
// the proxy's host and port, not the FTP server's.
std::string FtpSession::ConnectErrorMessage(const std::exception& error) {
    const FtpClient::Options& options = ftp_.CurrentOptions();
    const bool viaProxy = options.ProxySettings.ProxyType != fpcmNone && !options.ProxySettings.Host.empty();
    const std::string host = viaProxy ? options.ProxySettings.Host : options.Host;
    const int port = viaProxy ? options.ProxySettings.Port : options.Port;
    return ConnectErrorText(error, host) + ConnectTargetText(host, port, error.what());
}

// Chooses the message by the exception's dynamic type. Any exception not matched here, and the
// three socket codes grouped below, lead to the Internet check. Other socket codes keep their own
// text.
std::string FtpSession::ConnectErrorText(const std::exception& error, const std::string& host) {
    if (dynamic_cast<const ReadTimeoutError*>(&error))
        return kReadTimeoutMessage;
    if (const auto* tlsError = dynamic_cast<const TlsError*>(&error))
        return TlsFailureMessage(tlsError->ErrorKind);
    if (const auto* typeError = dynamic_cast<const TransferTypeRefusedError*>(&error))
        return TransferTypeRefusedMessage(typeError->Command);
    if (const auto* socketError = dynamic_cast<const SocketError*>(&error)) {
        switch (socketError->ErrorCode) {
        case 10054:
            return kConnectionAbortedMessage;
        case 10061:
        case 11001:
        case 11004:
            return InternetCheckMessage(host);
        default:
            return OtherSocketErrorMessage(error.what());
        }
    }
    return InternetCheckMessage(host);
}

std::string FtpSession::InternetCheckMessage(const std::string& host) {
    // A server on the own machine or network is reached without the Internet: asking about it would mislead.
    if (IsLocalNetworkHost(host))
        return kServerUnavailableMessage;
    // The probe runs under the same wait policy, so the interface stays live. If the Internet is
    // reachable, the server is blamed; otherwise the missing connection is.
    return InternetProbeSucceeds(NetworkWaitPolicy()) ? kServerUnavailableMessage : kNoInternetMessage;
}

// Returns true only when the client's login and AfterLogin both finish. TLS and transfer-type
// failures are rethrown to Connect's handler. Any other exception gives false, which Connect
// reports as refused credentials.
bool FtpSession::Login() {
    NoteActivity();
    ftp_.SetCredentials(details_.User, details_.Password);
    SetRemoteHeader("Logging on to _NAME_ ...");
    QCoreApplication::processEvents();
    try {
        // Some servers close the connection after the greeting.
        if (!ftp_.Connected())
            ftp_.Reconnect(details_.ConnectTimeout * 1000);
        ftp_.Login();
        AfterLogin();
        ShowConnectionState(ftp_.Connected());
        return true;
    } catch (const TlsError& error) {
        // Not a refused password: Connect reports it as the encryption failure it is.
        LOG_EXCEPTION(error);
        throw;
    } catch (const TransferTypeRefusedError& error) {
        // Nor is a refused transfer type, which the login ends with.
        LOG_EXCEPTION(error);
        throw;
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
        return false;
    }
}

// A first login starts in the configured remote folder; later ones return to CurrentFolder.
// loggedIn_ and LoginCount are set last, so an exception in the folder calls leaves the count
// unchanged and the next Connect counts as first again.
void FtpSession::AfterLogin() {
    const bool first = details_.LoginCount == 0;
    if (!first) {
        SetRemoteHeader("Restoring connection for _NAME_ ...");
    } else {
        SetRemoteHeader("Fetching details for _NAME_ ...");
        details_.CurrentFolder = details_.RemoteFolder;
    }
    if (!details_.CurrentFolder.empty())
        FTP_CHDIR(details_.CurrentFolder, false);

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds east of UTC. With DST enabled during summer time and an offset of
    // 7200, the zone offset is 2.0 hours; otherwise the standard offset is used.
    localZoneOffset_ = details_.DST && local.tm_isdst > 0 ? local.tm_gmtoff / 3600.0
                                                                   : LocalStandardOffsetHours();

    std::string folder;
    FTP_CWD(folder, true);
    emit sessionLoggedIn(first);

    const std::vector<std::string>& welcome = ftp_.LoginReply().Text;
    // The welcome box appears only on the first login, when the setting allows it and the login
    // reply has text.
    if (first && TheProgramSettings().Welcome() && !welcome.empty()) {
        std::string text = "The server has provided the following welcome message:\n\n";
        for (const std::string& line : welcome)
            text += line + "\n";
        InformationBox(text, "Information");
    }
    loggedIn_ = true;
    ++details_.LoginCount;
}

// Sets connected_, the header and the alive-check timer together. Going down also disconnects a
// client that is still connected, drops the links and cached listings, and clears loggedIn_. If
// the client reports that disconnect through OnDisconnected, ConnectionClosed calls this again
// with the client's state.
void FtpSession::ShowConnectionState(bool connected) {
    connected_ = connected;
    SetRemoteHeader(connected ? "Remote Site _NAME_" : "Remote Site - not connected");
    emit connectionStateChanged(connected);
    if (connected) {
        aliveCheckTimer_->start();
        return;
    }
    aliveCheckTimer_->stop();
    if (ftp_.Connected())
        ftp_.Disconnect();
    SetStatusText(1, "Disconnected");
    linkList_.ClearLinks();
    folderCache_.Clear();
    loggedIn_ = false;
}

void FtpSession::ConnectionClosed() {
    // Follows the client's actual state rather than assuming the connection is down. The quota
    // panel is blanked.
    ShowConnectionState(ftp_.Connected());
    emit sessionClosed();
    SetStatusText(0, "");
}

void FtpSession::OnDisconnect() {
    // A user disconnect is refused while an operation runs, since dropping the connection would
    // break it.
    if (busy_.IsBusy()) {
        ErrorBox("Please wait until current operation is complete.", "Error");
        return;
    }
    Disconnect();
}

// When connected, the client's OnDisconnected handler updates the interface. When already down,
// ConnectionClosed is called directly so the interface still settles. The busy mark keeps the
// alive check off meanwhile.
void FtpSession::Disconnect() {
    busy_.Begin(false);
    if (ftp_.Connected()) {
        emit sessionDisconnecting();
        ftp_.Disconnect();
    } else {
        ConnectionClosed();
    }
    busy_.End();
    emit userDisconnected();
}

bool FtpSession::CheckConnectionAlive(bool quiet) {
    // A check already running, for instance one that is reconnecting, reports alive, so nested
    // calls through EnsureConnected do not probe or reconnect again.
    if (aliveCheckRunning_)
        return true;
    bool connected = ftp_.Connected();
    const bool wasConnected = connected;
    // Measured before NoteActivity overwrites the stamp. At 5 ms after the last traffic only
    // pending replies are discarded; at 2 s a working-directory round trip tests the connection.
    const std::int64_t elapsed = NowMs() - lastActivityMs_;
    aliveCheckRunning_ = true;
    NoteActivity();
    try {
        if (connected) {
            // Right after other traffic the connection is known to be alive.
            if (elapsed <= 10) {
                ftp_.DiscardPendingReplies();
            } else {
                std::string folder;
                FTP_CWD(folder, false);
            }
            connected = ftp_.Connected();
        }
        if (!connected) {
            loggedIn_ = false;
            // A quiet check never prompts or reconnects and leaves that to its caller. Otherwise
            // it reconnects at once when confirmation is off, or after the user agrees.
            if (!quiet &&
                (!TheProgramSettings().ConfirmReconnect() ||
                 AskQuestion("Connection Lost",
                             "The connection to the remote site has been lost.\n\nWould you like to try to reconnect?",
                             "&Reconnect", "&Don't Reconnect")))
                Connect();
        }
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
    }
    // A reconnection made above has logged in again; only a session still down is not.
    if (!wasConnected && !ftp_.Connected())
        loggedIn_ = false;
    aliveCheckRunning_ = false;
    // This is the state the probe saw, not the state after any reconnection made above.
    return connected;
}

// Called before remote work. After the user gives up, only the current state is reported until
// Connect clears gaveUp_. A dead connection is reconnected, and the caller's network-wait mode is
// restored afterwards, since Connect runs its own busy Begin and End.
bool FtpSession::EnsureConnected() {
    if (aliveCheckRunning_)
        return true;
    if (abandoned_ && busy_.IsBusy())
        return false;  // the program is closing
    if (gaveUp_)
        return ftp_.Connected();
    if (!CheckConnectionAlive(true)) {
        const bool waitMode = busy_.NetworkWaitMode();
        Connect();
        busy_.SetNetworkWaitMode(waitMode);
    }
    return ftp_.Connected();
}

void FtpSession::ShowServerMessages() {
    ShowWelcomeLines(welcomeLines_);
}

// Empty while disconnected. For greeting lines {"220 Hi"} and reply lines {"230 OK"}, the result
// is "220 Hi\n230 OK\n".
std::string FtpSession::WelcomeHint() {
    if (!ftp_.Connected())
        return {};
    std::string hint;
    for (const std::string& line : welcomeLines_)
        hint += line + "\n";
    if (!hint.empty())
        hint.pop_back();
    hint += welcomeLines_.empty() ? "" : "\n";
    for (const std::string& line : ftp_.LoginReply().Text)
        hint += line + "\n";
    return hint;
}
