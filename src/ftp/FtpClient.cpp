/*
 * Runs the control-connection side of the FTP client. Commands go out through WriteControl, and
 * replies come back through FillControlBuffer into inputBuffer_. ReadControlLine cuts lines from
 * that buffer, GetReply turns them into lastReply_, and CheckAccepted tests the reply against the
 * accepted codes. replyPending_ records whether a final reply is still owed. ConnectionLost closes
 * the socket and tells the handlers, while text already buffered can still be read. Connect resets
 * the per-server state and must come before any command.
 */
#include "ftp/FtpClient.h"

#include "ftp/FtpErrors.h"
#include "ftp/SocketErrorCodes.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <utility>

namespace {

// Reads wait at most this long at a time, so ReadControlLine rechecks its deadline, the buffer
// size and the socket state between slices.
constexpr int ControlSliceMs = 200;
// ReadTimeout of 0 or below means waiting up to one hour.
constexpr int LongestReadTimeoutMs = 3600000;

// Only these codes close the control connection here; other socket errors propagate and leave it
// open.
bool IsLostConnectionCode(int code) {
    return code == socketcodes::ConnectionAborted || code == socketcodes::ConnectionReset ||
           code == socketcodes::Shutdown;
}

// Empty text, trailing characters ("12 ") and values outside the int32 range (for example
// "2147483648") give nullopt.
std::optional<std::int32_t> ParseInt32(const std::string& text) {
    std::int32_t value = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value);
    if (error != std::errc() || end != last || text.empty())
        return std::nullopt;
    return value;
}

}  // namespace

FtpClient::FtpClient() = default;

FtpClient::~FtpClient() = default;

int FtpClient::EffectiveReadTimeout() const { return options_.ReadTimeout > 0 ? options_.ReadTimeout : LongestReadTimeoutMs; }

// A data port that never answers (a firewall dropping the passive range) would otherwise wait out the system's limit.
int FtpClient::DataConnectTimeout() const { return connectTimeout_ > 0 ? connectTimeout_ : EffectiveReadTimeout(); }

void FtpClient::ReportStatus(FtpStatus status, const std::string& text) {
    if (handlers_.LogIntercept.Status)
        handlers_.LogIntercept.Status(text);
    if (handlers_.OnStatus)
        handlers_.OnStatus(this, status, text);
}

// inputBuffer_ is not cleared, so lines that already arrived can still be read after the close.
void FtpClient::ConnectionLost() {
    control_.Close();
    ReportStatus(FtpStatus::Disconnected, "Disconnected.");
    if (handlers_.OnDisconnected)
        handlers_.OnDisconnected(this);
}

bool FtpClient::Connected() {
    if (!control_.IsOpen())
        return false;
    // A buffered, unread reply keeps the connection counted as up even if the peer has since
    // closed.
    if (inputBuffer_.empty() && control_.PeerHasClosed()) {
        closedByPeer_ = true;
        ConnectionLost();
        return false;
    }
    return true;
}

void FtpClient::WriteControl(const std::string& line) {
    if (!control_.IsOpen())
        throw NotConnectedError();
    if (handlers_.LogIntercept.Sent)
        handlers_.LogIntercept.Sent(line);
    // Set before writing, so a write that fails part way still counts a reply as possibly due.
    replyPending_ = true;
    try {
        control_.Write(line.data(), line.size(), EffectiveReadTimeout());
    } catch (const SocketError& error) {
        if (!control_.IsOpen()) {
            // ConnectionAborted is taken as a local close; any other error that closed the socket
            // marks the server as having closed it.
            closedByPeer_ = error.ErrorCode != socketcodes::ConnectionAborted;
            ConnectionLost();
        }
        throw;
    }
}

// Takes whatever arrives within waitMs into the input buffer; false when nothing came.
bool FtpClient::FillControlBuffer(int waitMs) {
    char chunk[8192];
    std::size_t received = 0;
    TcpSocket::ReadResult result;
    try {
        result = control_.Read(chunk, sizeof chunk, waitMs, received);
    } catch (const SocketError& error) {
        if (IsLostConnectionCode(error.ErrorCode))
            ConnectionLost();
        throw;
    }
    // A peer close returns false, as a time-out does; callers tell them apart through
    // control_.IsOpen().
    if (result == TcpSocket::ReadResult::Closed) {
        closedByPeer_ = true;
        ConnectionLost();
        return false;
    }
    if (result == TcpSocket::ReadResult::TimedOut)
        return false;
    const std::string data(chunk, received);
    if (handlers_.LogIntercept.Received)
        handlers_.LogIntercept.Received(data);
    inputBuffer_ += data;
    return true;
}

std::string FtpClient::ReadControlLine() {
    using Clock = std::chrono::steady_clock;
    // The deadline covers the whole line, not each slice, so a server trickling bytes still times
    // out.
    const auto deadline = Clock::now() + std::chrono::milliseconds(EffectiveReadTimeout());
    for (;;) {
        const std::size_t lineEnd = inputBuffer_.find('\n');
        if (lineEnd != std::string::npos) {
            std::string line = inputBuffer_.substr(0, lineEnd);
            inputBuffer_.erase(0, lineEnd + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.size() > MaxReplyLineLength)
                throw LineTooLongError();
            return line;
        }
        // The extra byte leaves room for the '\r' of a line exactly at the limit whose '\n' has
        // not arrived yet.
        if (inputBuffer_.size() > MaxReplyLineLength + 1) {
            inputBuffer_.clear();
            throw LineTooLongError();
        }
        // After a close, an unterminated remainder is returned as the last line. An empty buffer
        // is reported as the peer's close or as no connection, depending on closedByPeer_.
        if (!control_.IsOpen()) {
            if (inputBuffer_.empty() && closedByPeer_)
                throw ConnectionClosedError();
            if (inputBuffer_.empty())
                throw NotConnectedError();
            return std::exchange(inputBuffer_, std::string());
        }
        const auto remaining =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // With 150 ms left the slice is 150; with a deadline already passed it is 0, a single
        // poll.
        const int slice = static_cast<int>(std::clamp<long long>(remaining, 0, ControlSliceMs));
        // A time-out is thrown only while the socket is open; if the read closed it, the next pass
        // reports the close instead.
        if (!FillControlBuffer(slice) && control_.IsOpen() && remaining <= ControlSliceMs)
            throw ReadTimeoutError();
    }
}

void FtpClient::CheckAccepted(const std::vector<int>& accepted) const {
    if (accepted.empty() || (accepted.size() == 1 && accepted[0] == -1))
        return;
    if (std::find(accepted.begin(), accepted.end(), lastReply_.NumericCode) == accepted.end())
        throw FtpReplyError(lastReply_.NumericCode, lastReply_.FormattedText());
}

int FtpClient::GetReply(const std::vector<int>& accepted) {
    try {
        lastReply_ = ReadReply([this] { return ReadControlLine(); });
        // A 1xx preliminary reply leaves the final reply still owed.
        replyPending_ = lastReply_.NumericCode < 200;
    } catch (const LineTooLongError&) {
        // The rest of the line would be read as the replies to the next commands.
        DropLostConversation();
        throw;
    } catch (const ReadTimeoutError&) {
        // A reply that comes after its time would be read as the reply to the next command.
        DropLostConversation();
        throw;
    }
    CheckAccepted(accepted);
    return lastReply_.NumericCode;
}

int FtpClient::GetReplyWithin(int waitMs) {
    // ReadControlLine reads the limit from options_, so it is lowered here and restored on both
    // paths. With ReadTimeout 0 and waitMs 5000 the limit is min(3600000, 5000) = 5000.
    const int readTimeout = options_.ReadTimeout;
    options_.ReadTimeout = std::min(EffectiveReadTimeout(), waitMs);
    try {
        const int code = GetReply();
        options_.ReadTimeout = readTimeout;
        return code;
    } catch (...) {
        options_.ReadTimeout = readTimeout;
        throw;
    }
}

bool FtpClient::ReplyArrives(int waitMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    while (inputBuffer_.find('\n') == std::string::npos && control_.IsOpen()) {
        const auto remaining =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (remaining <= 0)
            return false;
        try {
            // Any FtpError while filling counts as no reply, not as a failure of the caller.
            FillControlBuffer(static_cast<int>(std::min<long long>(remaining, ControlSliceMs)));
        } catch (const FtpError&) {
            return false;
        }
    }
    // A line buffered before the socket closed still counts as arrived.
    return inputBuffer_.find('\n') != std::string::npos;
}

void FtpClient::DropLostConversation() {
    // Clearing comes first so no stale text is paired with a later command; ConnectionLost runs
    // only while open, so the handlers are not told twice.
    inputBuffer_.clear();
    if (control_.IsOpen())
        ConnectionLost();
}

int FtpClient::SendCommand(const std::string& line, const std::vector<int>& accepted) {
    WriteControl(line + "\r\n");
    return GetReply(accepted);
}

// After a clean exchange only what has already arrived is taken: waiting on every command would
// cost more than a small file's whole transfer on a fast link.
void FtpClient::DiscardPendingReplies() {
    // Waits 1 ms per read only when a reply is owed, for at most 20 reads; everything taken in is
    // then thrown away.
    const int waitMs = replyPending_ ? 1 : 0;
    for (int attempt = 0; attempt < 20 && control_.IsOpen(); ++attempt) {
        try {
            if (!FillControlBuffer(waitMs))
                break;
        } catch (const FtpError&) {
            break;
        }
    }
    inputBuffer_.clear();
}

void FtpClient::SetWaitPolicy(SocketWaitPolicy policy) {
    waitPolicy_ = std::move(policy);
    control_.SetWaitPolicy(waitPolicy_);
    // The data channel, when present, gets a policy derived from the new one rather than the
    // policy itself.
    if (dataChannel_)
        dataChannel_->SetWaitPolicy(DataWaitPolicy());
}

void FtpClient::SetCredentials(const std::string& username, const std::string& password) {
    options_.Username = username;
    options_.Password = password;
}

void FtpClient::SetBufferSizes(int receive, int send) {
    options_.RecvBufferSize = receive;
    options_.SendBufferSize = send;
}

void FtpClient::Connect(const Options& options, int timeoutMs) {
    // The earlier connection, its data channel and its buffered text go before the new options are
    // taken.
    Disconnect();
    options_ = options;
    const bool viaProxy = ViaProxy();
    // The proxies speak to the server for us; a TLS session through them is not offered.
    if (viaProxy && (options_.Encryption == FtpEncryption::Require || options_.Encryption == FtpEncryption::Implicit))
        throw TlsError(TlsError::Kind::Protocol, "Encrypted connections cannot be made through the proxy server.");
    closedByPeer_ = false;
    inputBuffer_.clear();
    replyPending_ = true;  // the greeting
    connectTimeout_ = timeoutMs;
    // What one server allows says nothing about the next, nor about the same one after a reconnection.
    resumeChecked_ = false;
    resumeSupported_ = false;
    protectData_ = false;
    // Through a proxy the socket goes to the proxy's host and port, not the server's.
    control_.Connect(viaProxy ? options_.ProxySettings.Host : options_.Host, viaProxy ? options_.ProxySettings.Port : options_.Port, timeoutMs,
                     options_.BoundIP, ControlSliceMs,
                     [this](FtpStatus status, const std::string& text) { ReportStatus(status, text); });
    ReportStatus(FtpStatus::Connected, "Connected.");
    try {
        if (handlers_.OnConnected)
            handlers_.OnConnected(this);
        // With implicit TLS the handshake comes before the greeting, so the 220 is read over TLS.
        if (options_.Encryption == FtpEncryption::Implicit)
            StartControlTls();
        GetReply({220});
        greeting_ = lastReply_;
        // Explicit TLS is negotiated only after the greeting and never through a proxy.
        if (!viaProxy && (options_.Encryption == FtpEncryption::IfAvailable || options_.Encryption == FtpEncryption::Require))
            NegotiateExplicitTls();
    } catch (...) {
        // Any failure after the socket opened closes everything, so no half-set-up connection
        // stays behind.
        Disconnect();
        throw;
    }
}

// A copy is passed so the argument does not refer to options_, which Connect assigns.
void FtpClient::Reconnect(int timeoutMs) { Connect(Options(options_), timeoutMs); }

void FtpClient::Disconnect() {
    // The data channel and the buffer are released even when the control connection is already
    // closed; the handlers run only if it was open.
    ReleaseDataChannel();
    inputBuffer_.clear();
    if (!control_.IsOpen())
        return;
    ReportStatus(FtpStatus::Disconnecting, "Disconnecting.");
    control_.Close();
    if (handlers_.OnDisconnected)
        handlers_.OnDisconnected(this);
    ReportStatus(FtpStatus::Disconnected, "Disconnected.");
}

void FtpClient::SetTransferType(FtpTransferType type) {
    // Requests for the current type, or any request while a data channel exists, are ignored
    // without an error.
    if (type == transferType_ || dataChannel_)
        return;
    // A refused TYPE leaves the server in the old type, so the old type is kept.
    if (control_.IsOpen())
        SendTransferType(type);
    transferType_ = type;
}

void FtpClient::SendTransferType(FtpTransferType type) {
    // Every type other than ftASCII is sent as TYPE I.
    const std::string command = type == ftASCII ? "TYPE A" : "TYPE I";
    try {
        SendCommand(command, {200});
    } catch (const FtpReplyError& refusal) {
        throw TransferTypeRefusedError(refusal, command);
    }
}

bool FtpClient::CanResume() {
    if (!resumeChecked_) {
        // REST 0 clears the restart marker that a successful REST 1 set. The result stays cached
        // until the next Connect resets resumeChecked_.
        const bool supported = SendCommand("REST 1") == 350;
        SendCommand("REST 0");
        resumeSupported_ = supported;
        resumeChecked_ = true;
    }
    return resumeSupported_;
}

void FtpClient::ChangeDir(const std::string& path) { SendCommand("CWD " + path, {200, 250}); }

std::string FtpClient::RetrieveCurrentDir() {
    SendCommand("PWD", {257});
    // Only the first reply line is searched. For example, 257 "/a ""b"" c" created gives /a "b" c.
    const std::string& line = lastReply_.Text.empty() ? std::string() : lastReply_.Text.front();
    const std::size_t open = line.find('"');
    if (open == std::string::npos)
        return {};
    // Inside the quotes a doubled quote stands for one (RFC 959); a missing closing quote takes the rest.
    std::string folder;
    for (std::size_t i = open + 1; i < line.size(); ++i) {
        if (line[i] == '"') {
            if (i + 1 >= line.size() || line[i + 1] != '"')
                break;
            ++i;
        }
        folder += line[i];
    }
    return folder;
}

void FtpClient::MakeDir(const std::string& path) { SendCommand("MKD " + path, {257}); }

void FtpClient::RemoveDir(const std::string& path) { SendCommand("RMD " + path, {250}); }

void FtpClient::Delete(const std::string& path) { SendCommand("DELE " + path, {250}); }

void FtpClient::Rename(const std::string& oldName, const std::string& newName) {
    SendCommand("RNFR " + oldName, {350});
    SendCommand("RNTO " + newName, {250});
}

std::int64_t FtpClient::Size(const std::string& path) {
    // Any reply other than 213 gives -1; for "213 1024" the text after the first blank, "1024", is
    // parsed.
    if (SendCommand("SIZE " + path) != 213)
        return -1;
    std::string text = TrimControl(lastReply_.FormattedText());
    const std::size_t blank = text.find(' ');
    if (blank != std::string::npos)
        text.erase(0, blank + 1);
    return ParseInt32(text).value_or(-1);
}

void FtpClient::Site(const std::string& command) { SendCommand("SITE " + command, {200}); }

ListingEntries& FtpClient::DirectoryListing() {
    // The list is parsed once per listing. An empty result gives empty entries, and
    // OnCheckListFormat may replace the format detected from the first line before loading.
    if (!directoryListing_) {
        directoryListing_.emplace();
        if (!listResult_.empty()) {
            ListingFormat format = DetectFormat(listResult_.front(), true);
            if (handlers_.OnCheckListFormat)
                handlers_.OnCheckListFormat(this, listResult_.front(), format);
            directoryListing_->ListFormat = format;
            directoryListing_->LoadList(listResult_);
        }
    }
    return *directoryListing_;
}
