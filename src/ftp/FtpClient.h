#pragma once

#include "ftp/FtpReply.h"
#include "ftp/ListingParser.h"
#include "ftp/TcpSocket.h"
#include "ftp/TlsContext.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

enum FtpTransferType { ftASCII, ftBinary };

enum FtpProxyType {
    fpcmNone,
    fpcmUserSite,
    fpcmSite,
    fpcmOpen,
    fpcmUserPass,
    fpcmTransparent,
    fpcmHttpProxyWithFtp,
    fpcmFireIdAtHost,
    fpcmUserSiteAccount,
};

enum FtpMaxLineAction { maException };

// The numbers are those of the definition's "Encryption" key.
enum class FtpEncryption { Plain = 0, IfAvailable = 1, Require = 2, Implicit = 3 };

enum class WorkMode { Read, Write };

struct FtpProxySettings {
    FtpProxyType ProxyType = fpcmNone;
    std::string Host;
    int Port = 0;
    std::string UserName;
    std::string Password;
};

// Feeds the server log: every block sent or received on the control connection, and status texts.
struct FtpLogIntercept {
    std::function<void(const std::string& data)> Received;
    std::function<void(const std::string& data)> Sent;
    std::function<void(const std::string& text)> Status;
};

// The FTP protocol client: one control connection, a data connection per transfer or listing.
class FtpClient {
public:
    using StatusHandler = std::function<void(const void* sender, FtpStatus status, const std::string& text)>;
    using WorkBeginHandler = std::function<void(const void* sender, WorkMode mode, std::int64_t expected)>;
    using WorkHandler = std::function<void(const void* sender, WorkMode mode, std::int64_t total)>;
    using WorkEndHandler = std::function<void(const void* sender, WorkMode mode)>;
    using NotifyHandler = std::function<void(const void* sender)>;
    using CheckListFormatHandler =
        std::function<void(const void* sender, const std::string& firstLine, ListingFormat& format)>;
    // Asked about a server certificate that did not verify; true accepts it for this connection.
    using CertificateHandler = std::function<bool(const TlsCertificateInfo& certificate)>;

    // What a connection is made with; taken at Connect and kept for the reconnections after it.
    struct Options {
        std::string Host;
        int Port = 21;
        std::string Username = "anonymous";
        std::string Password = "guest@example.org";
        bool Passive = false;
        int ReadTimeout = 10000;
        // How many bytes pass between progress reports; socket calls move more at a time.
        int RecvBufferSize = 4000;
        int SendBufferSize = 4000;
        std::string BoundIP = "0.0.0.0";
        int DataPort = 0;
        int DataPortMin = 1024;
        int DataPortMax = 0;
        FtpMaxLineAction MaxLineAction = maException;
        FtpProxySettings ProxySettings;
        FtpEncryption Encryption = FtpEncryption::Plain;
    };

    // What the owner hears of the connection; an empty handler is not called.
    struct Handlers {
        StatusHandler OnStatus;
        WorkBeginHandler OnWorkBegin;
        WorkHandler OnWork;
        WorkEndHandler OnWorkEnd;
        NotifyHandler OnConnected;
        NotifyHandler OnDisconnected;
        CheckListFormatHandler OnCheckListFormat;
        CertificateHandler OnCertificateCheck;
        FtpLogIntercept LogIntercept;
    };

    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    void SetHandlers(Handlers handlers) { handlers_ = std::move(handlers); }
    // Runs in every wait of the control and data connections; given on to each socket.
    void SetWaitPolicy(SocketWaitPolicy policy);

    const Options& CurrentOptions() const { return options_; }
    // The credentials of the next Login; the person may give them only after the greeting.
    void SetCredentials(const std::string& username, const std::string& password);
    void SetReadTimeout(int milliseconds) { options_.ReadTimeout = milliseconds; }
    void SetBufferSizes(int receive, int send);
    FtpTransferType TransferType() const { return transferType_; }

    // State.
    const FtpReply& LastReply() const { return lastReply_; }
    const FtpReply& Greeting() const { return greeting_; }
    const FtpReply& LoginReply() const { return loginReply_; }
    const std::vector<std::string>& ListResult() const { return listResult_; }
    // Parsed on first access after a listing, then kept until the next one.
    ListingEntries& DirectoryListing();
    bool ClosedByPeer() const { return closedByPeer_; }
    bool HasDataChannel() const { return dataChannel_ != nullptr; }
    // The last transfer moved all its data and the server confirmed it, even if an abort came late.
    bool TransferCompleted() const { return transferCompleted_; }
    // The control connection runs over TLS.
    bool Secure() const { return control_.Tls() != nullptr; }
    // Checks the control connection; notices a server that has gone away.
    bool Connected();

    // Reply handling. An empty list of accepted codes, or the single code -1, accepts any reply.
    int SendCommand(const std::string& line, const std::vector<int>& accepted = {});
    int GetReply(const std::vector<int>& accepted = {});

    // Operations.
    void Connect(const Options& options, int timeoutMs);
    // Connects again with the options in use.
    void Reconnect(int timeoutMs);
    void Login();
    void Disconnect();
    // A refusal throws TransferTypeRefusedError and keeps the type the server was in.
    void SetTransferType(FtpTransferType type);
    bool CanResume();
    // expectedSize, when above 0, is the size listed: a binary file that arrives with another size fails
    // when SIZE confirms the listed one.
    void Get(const std::string& remoteName, const std::string& localFileName, bool mayOverwrite, bool resume,
             std::int64_t expectedSize = -1);
    void Put(const std::string& localFileName, const std::string& remoteName, bool append);
    void Put(std::istream& source, const std::string& remoteName, bool append);
    void List(std::vector<std::string>* target, const std::string& argument, bool details);
    void ChangeDir(const std::string& path);
    std::string RetrieveCurrentDir();
    void MakeDir(const std::string& path);
    void RemoveDir(const std::string& path);
    void Delete(const std::string& path);
    void Rename(const std::string& oldName, const std::string& newName);
    std::int64_t Size(const std::string& path);
    void Site(const std::string& command);
    // Closes the data connection under a running transfer; sends nothing.
    void Abort();
    void DiscardPendingReplies();

private:
    class DataSink;
    class FileSink;
    class TextSink;
    class DataSource;
    class ProgressSteps;

    // Control connection.
    void ReportStatus(FtpStatus status, const std::string& text);
    void WriteControl(const std::string& line);
    std::string ReadControlLine();
    bool FillControlBuffer(int waitMs);
    void ConnectionLost();
    void CheckAccepted(const std::vector<int>& accepted) const;
    // GetReply with a shorter time-out; a time-out drops the connection as any other does.
    int GetReplyWithin(int waitMs);
    // True when a whole reply line is there, or arrives within waitMs.
    bool ReplyArrives(int waitMs);
    // Replies can no longer be paired with commands: the control connection goes.
    void DropLostConversation();
    void SendTransferType(FtpTransferType type);
    int EffectiveReadTimeout() const;
    int DataConnectTimeout() const;

    // TLS: FtpSecurity.cpp.
    bool ViaProxy() const;
    void NegotiateExplicitTls();
    void StartControlTls();
    void ProtectDataChannels();
    void SecureDataChannel();

    // Login conversations.
    void UserStep(const std::string& user, const std::string& password);
    void ProxyUserStep();

    // Data connections.
    void Download(const std::string& command, DataSink& sink, std::optional<std::int64_t> restartAt);
    void Upload(const std::string& command, DataSource& source);
    bool OnIPv6() const;
    std::pair<std::string, int> RequestPassive();
    void OpenPassiveChannel();
    void ConnectPassiveChannel(const std::pair<std::string, int>& address);
    void OpenActiveChannel();
    void AcceptActiveChannel();
    void ReceiveUntilClosed(DataSink& sink);
    void SendAll(DataSource& source);
    // Waits while the data channel still holds sent bytes, reporting progress so an abort gets through.
    void AwaitDelivery(std::int64_t sent);
    void ReleaseDataChannel();
    // Throws when SIZE gives remoteName another size than arrived; no answer to SIZE is none.
    void ConfirmArrivedSize(const std::string& remoteName, std::int64_t arrived);
    // Only a 2xx reply is success; any other throws the server's text unless the user aborted.
    void ReadFinalReply(bool upload);
    // A transfer that broke off after its command went out still owes the final reply; one that
    // does not come soon would answer a later command, so the connection goes instead.
    void SettleOwedReply();
    void BeginTransfer();
    // A server that closes the control connection during a transfer has ended it: the data
    // connection goes too, so no wait runs on to its time-out.
    void WatchControl();
    SocketWaitPolicy DataWaitPolicy();
    void WorkBegin(WorkMode mode, std::int64_t expected);
    void Work(WorkMode mode, std::int64_t total);
    void WorkEnd(WorkMode mode);

    TcpSocket control_;
    std::unique_ptr<TcpSocket> dataChannel_;
    std::string inputBuffer_;
    FtpReply lastReply_;
    FtpReply greeting_;
    FtpReply loginReply_;
    std::vector<std::string> listResult_;
    std::optional<ListingEntries> directoryListing_;
    FtpTransferType transferType_ = ftBinary;
    int connectTimeout_ = 0;
    bool resumeChecked_ = false;
    bool resumeSupported_ = false;
    bool closedByPeer_ = false;
    bool replyPending_ = false;  // a final reply is still to come: a late one may yet arrive
    bool aborted_ = false;
    bool draining_ = false;  // the upload's data is all sent, the socket still holds some of it
    bool controlClosed_ = false;  // the server closed the control connection during the transfer
    bool dataComplete_ = false;   // the data ran to its end before any abort
    bool transferCompleted_ = false;
    int workDepth_[2] = {0, 0};
    std::unique_ptr<TlsContext> tlsContext_;
    bool protectData_ = false;
    std::string certificateFingerprint_;
    Options options_;
    Handlers handlers_;
    SocketWaitPolicy waitPolicy_;
};

// Host and port of a PASV reply line: the text between the first parentheses, or after the last blank.
std::pair<std::string, int> ParsePassiveReply(const std::string& line);
// The port of an EPSV reply ("(|||port|)"), -1 when there is none.
int ParseExtendedPassiveReply(const std::string& line);
