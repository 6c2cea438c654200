#pragma once

#include "config/ConnectionDetails.h"
#include "ftp/FtpClient.h"
#include "model/LinkList.h"
#include "session/BusyMark.h"
#include "session/RemoteFolderCache.h"
#include "session/ServerLogText.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class CDataItem;
class QTimer;

// What a listing brought: every line as received and the entries read from them.
struct FtpListing {
    std::vector<std::string> Lines;
    ListingEntries Entries;
};

// What a full listing of its folder says of a remote name; Unknown when no listing could be had.
enum class RemotePresence { Absent, Present, Unknown };

// The session with the server of the definition in use: the protocol client,
// the logged-in state, the alive check, connect/login/reconnect and every FTP
// operation with its retry and report policy. It talks to the person only
// through the UI facade and to the window through its signals.
class FtpSession : public QObject {
    Q_OBJECT

public:
    explicit FtpSession(QObject* parent = nullptr);
    ~FtpSession() override;

    // ---- The definition in use and the state of the session: FtpSessionConnect.cpp ----
    const ConnectionDetails& Details() const { return details_; }
    // Makes details the definition in use and connects to its server.
    void Open(const ConnectionDetails& details);
    // Makes details the definition in use without connecting: one without a server stays chosen.
    void SetDefinition(const ConnectionDetails& details) { details_ = details; }
    // The few fields of the definition in use that change while it is open.
    void SetRemoteFolder(const std::string& folder) { details_.RemoteFolder = folder; }
    void SetColumnWidths(const std::array<int, ConnectionDetails::kColumnCount>& widths) {
        details_.ColumnWidths = widths;
    }
    void SetPassword(const std::string& password) { details_.Password = password; }
    void StopAppending() { details_.Append = false; }
    FtpClient& Client() { return ftp_; }
    const FtpClient& Client() const { return ftp_; }
    BusyMark& Busy() { return busy_; }
    const BusyMark& Busy() const { return busy_; }
    // The connection state the window shows (set by ShowConnectionState).
    bool IsConnected() const { return connected_; }
    bool LoggedIn() const { return loggedIn_; }
    double LocalZoneOffset() const { return localZoneOffset_; }
    bool AliveCheckActive() const;

    bool Login();
    void ShowConnectionState(bool connected);
    void ConnectionClosed();
    // The disconnect command: refused while an operation runs.
    void OnDisconnect();
    void Disconnect();
    bool CheckConnectionAlive(bool quiet);
    bool EnsureConnected();
    // Set by everything that proves the connection alive (transfers too).
    void NoteActivity();
    // The hint of the remote header: the welcome lines and the login reply.
    std::string WelcomeHint();
    void ShowServerMessages();
    // Text of status-bar panel 0 (free text) or 1 (connection status).
    void SetStatusText(int panel, const std::string& text);

    // ---- FTP operations: FtpSessionWrappers.cpp ----
    // The transfer operation asks for an abort; the wrappers honour it.
    void SetAbortRequested(bool requested) { abortRequested_ = requested; }
    bool AbortRequested() const { return abortRequested_; }
    // The protocol abort went out for this request; the transfer wrappers clear it when they return.
    bool AbortSent() const { return abortSent_; }
    void SetAbortSent(bool sent) { abortSent_ = sent; }
    // The follow-up of an abort request (5 s, once): abortTimerElapsed when no transfer stopped it.
    void StartAbortFollowUp();
    void StopAbortFollowUp();
    bool AbortFollowUpActive() const;
    // Ends the running operation for good (the program is closing): the data and control connections
    // close under it and its failure is no longer reported.
    void AbandonOperation();

    bool SetTransferMode(bool binary);
    // How many bytes pass between progress reports of a transfer, in both directions.
    void SetTransferBufferSize(int bytes);
    void FTP_Error(const std::string& title, const std::string& message);
    void FTP_ABORT(int operationKind);
    void FTP_RecoverFromAbort();
    bool FTP_PUT(const std::string& localPath, const std::string& remoteName, std::int64_t startOffset, bool binary,
                 bool report);
    // expectedSize: the listed size, when known; a binary file that arrives with another size fails.
    bool FTP_GET(const std::string& remoteName, const std::string& localPath, bool resume, bool binary,
                 bool overwrite, bool report, std::int64_t expectedSize = -1);
    // LIST when details, else NLST; nothing when the listing failed.
    std::optional<FtpListing> FTP_LIST(const std::string& path, bool report, bool details = true);
    // name in the current folder, or a path; item gets its entry when it is there.
    RemotePresence FTP_Exists(const std::string& name, CDataItem* item);
    // False also when the date could not be had.
    bool FTP_FileDateTime(const std::string& name, double& date);
    // The running operation changed path on the server: the next look-up of it lists its folder again.
    void NoteRemoteChange(const std::string& path);
    bool FTP_CWD(std::string& folder, bool report);
    bool FTP_CHDIR(const std::string& path, bool report);
    // A walk through sub-folders ends in folder: entered now, or by the next reconnect while the
    // connection is down, so the user is not left in the folder the walk had reached.
    void EndWalkIn(const std::string& folder);
    bool FTP_RMDIR(const std::string& path, bool report);
    bool FTP_DELETE(const std::string& path, bool report);
    // An existing folder counts as made unless mustBeNew, when it is reported as already there.
    bool FTP_MKDIR(const std::string& path, bool report, bool mustBeNew = false);
    bool FTP_REN(const std::string& oldName, const std::string& newName, bool report);
    bool FTP_SITE(const std::string& command, bool report);
    bool FTP_SendCommand(const std::string& line, bool report);
    bool FTP_CanResume(bool report);
    std::int64_t FTP_SIZE(const std::string& path, bool report);
    bool FTP_TESTDIR(const std::string& folder, const std::string& name);

    // ---- The server log: FtpSessionLog.cpp ----
    void AddLogText(const std::string& text);
    void ClearServerLog();
    const std::vector<std::string>& ServerLogLines() const { return logLines_; }
    void SaveServerLog();

signals:
    void remoteHeaderChanged(const QString& text);
    void statusTextChanged(int panel, const QString& text);
    void connectionStateChanged(bool connected);
    void connectStarted();
    // Where the session hands over to the panes, in the order a connection goes through them.
    void sessionStarting();                        // a new definition: forget the last server's folders
    void sessionLoggedIn(bool firstConnection);    // list CurrentFolder; the first time apply column widths
    void localFolderWanted(const QString& folder);  // the definition's local start folder
    void sessionDisconnecting();                   // the user disconnects: keep the column widths
    void sessionClosed();                          // empty the remote list
    void userDisconnected();                       // the user's disconnect is complete
    void serverDataReceived(const QString& data);  // for the site window while it is open
    void logLineAdded(const QString& line);
    void logCleared();
    void abortTimerElapsed();
    // Progress of the running transfer or listing, as the client reports it.
    void workBegun(bool writing, std::int64_t expected);
    void workProgressed(std::int64_t total);
    void workEnded();

private:
    // Connects with the definition in use; the reconnection after a lost connection too.
    void Connect();
    // What the client reports goes to the server log, the status texts and the progress signals.
    FtpClient::Handlers ClientHandlers();
    // While the busy mark is up, the event loop runs in every socket wait of the session.
    SocketWaitPolicy NetworkWaitPolicy();
    void SetRemoteHeader(const std::string& text);
    void OnFtpStatus(FtpStatus status);
    void AfterLogin();
    void objLogReceived(const std::string& data);
    void AddLogLines(const std::vector<std::string>& lines);
    void objLogSent(const std::string& data);
    void objLogStatus(const std::string& text);
    std::string ConnectErrorMessage(const std::exception& error);
    std::string ConnectErrorText(const std::exception& error, const std::string& host);
    std::string InternetCheckMessage(const std::string& host);
    // A certificate that did not verify: trusted before, or the user decides (FtpSessionTrust.cpp).
    bool TrustCertificate(const TlsCertificateInfo& certificate);
    bool AskRetry(const std::string& caption, const std::string& errorMessage);
    // Asks while connected and below the number of attempts; otherwise reports. True: try again.
    bool RetryAfterConnectionTrouble(int& attempt, int attempts, const std::string& caption, const std::string& title,
                                     const std::exception& error, bool report);
    // The policy of listings and folder changes: step runs while connected; a refusal is reported at once,
    // connection trouble may be retried (three attempts). True when step went through.
    bool RetryOnConnectionTrouble(const std::string& caption, const std::string& title, bool report, bool logRefusal,
                                  const std::function<void()>& step);
    std::int64_t FTP_SIZE1(const std::string& path, bool report);
    std::int64_t FTP_SIZE2(const std::string& path);
    // The entry of path from a full listing of its folder (FtpSessionLookup.cpp).
    RemotePresence LookUpRemoteName(const std::string& path, ListingEntry* found);
    // The listing of folderPart ("" for the current folder), kept for the running operation.
    const ListingEntries* FolderListing(const std::string& folderPart, const std::string& name, bool withHidden);
    std::string AbsoluteRemoteFolder(const std::string& folderPart) const;
    // Back into remoteFolder after a test left it, else into CurrentFolder; failing both, the connection closes.
    bool ReturnToFolder(const std::string& remoteFolder);
    // Whether a folder can be entered, without leaving the server's current folder.
    bool FolderIsThere(const std::string& remotePath);

    ConnectionDetails details_;
    FtpClient ftp_;
    BusyMark busy_;
    TLinkList linkList_;  // which remote links are folders, per connection
    RemoteFolderCache folderCache_;  // while an operation runs
    QTimer* aliveCheckTimer_ = nullptr;
    QTimer* abortTimer_ = nullptr;  // abort follow-up of a transfer
    bool connected_ = false;
    bool loggedIn_ = false;
    bool aliveCheckRunning_ = false;
    bool abortRequested_ = false;
    bool abortSent_ = false;
    bool abandoned_ = false;
    bool gaveUp_ = false;  // the user gave up after connection trouble: no reconnection until a connect
    std::int64_t lastActivityMs_ = 0;
    double localZoneOffset_ = 0;
    std::vector<std::string> welcomeLines_;
    std::map<std::string, std::string> trustedOnce_;  // "host port" -> fingerprint, for this run
    std::vector<std::string> logLines_;
    ReceivedLogText receivedLog_{"RX: "};
};
