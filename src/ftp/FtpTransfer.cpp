#include "ftp/FtpClient.h"

#include "app/DebugLog.h"
#include "ftp/FtpErrors.h"
#include "ftp/SocketErrorCodes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>
#include <string>
#include <utility>

namespace {

constexpr int DataSliceMs = 1000;
// How long a final reply may take once the transfer has broken off: a server that stalled may
// never notice the closed data connection.
constexpr int OwedReplyWaitMs = 2000;
// Without ABOR a server owes one final reply; the few that add a second one send it right after.
constexpr int SecondReplyWaitMs = 200;
constexpr int ActiveBacklog = 15;
// Bytes one socket read or write may move; few system calls keep a fast link busy.
constexpr std::size_t SocketIoSize = 1024 * 1024;

std::string SystemErrorText(const std::string& what, int error) { return what + ": " + std::strerror(error); }

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<int> ParseNumber(const std::string& text) {
    const std::string trimmed = Trim(text);
    int value = 0;
    const char* last = trimmed.data() + trimmed.size();
    const auto [end, error] = std::from_chars(trimmed.data(), last, value);
    if (trimmed.empty() || error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

// A remote end that goes away while we send ends the upload; the final reply tells how it went.
bool MeansDataConnectionGone(const SocketError& error) {
    return error.ErrorCode == socketcodes::NotSocket || error.ErrorCode == socketcodes::Shutdown ||
           error.ErrorCode == socketcodes::ConnectionReset || error.ErrorCode == socketcodes::ConnectionAborted;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

}  // namespace

std::pair<std::string, int> ParsePassiveReply(const std::string& line) {
    std::string text;
    const std::size_t open = line.find('(');
    const std::size_t close = line.find(')');
    if (open != std::string::npos && close != std::string::npos)
        text = close > open ? line.substr(open + 1, close - open - 1) : std::string();
    else
        text = line.substr(line.rfind(' ') == std::string::npos ? 0 : line.rfind(' ') + 1);
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
        fields.push_back(text.substr(start, comma - start));
    fields.push_back(text.substr(start));
    if (fields.size() < 6)
        return {"", -1};
    std::string host;
    for (int i = 0; i < 4; ++i) {
        const std::optional<int> part = ParseNumber(fields[i]);
        if (!part || *part < 0 || *part > 255)
            return {"", -1};
        if (i > 0)
            host += '.';
        host += std::to_string(*part);
    }
    const std::optional<int> high = ParseNumber(fields[4]);
    const std::optional<int> low = ParseNumber(fields[5]);
    if (!high || !low || *high < 0 || *high > 255 || *low < 0 || *low > 255)
        return {"", -1};
    return {host, *high * 256 + *low};
}

int ParseExtendedPassiveReply(const std::string& line) {
    // "229 Entering Extended Passive Mode (|||6446|)": the character after "(" delimits the fields.
    const std::size_t open = line.find('(');
    const std::size_t close = line.find(')', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos || close - open < 6)
        return -1;
    const std::string text = line.substr(open + 1, close - open - 1);
    const char delimiter = text.front();
    if (text.size() < 5 || text[1] != delimiter || text[2] != delimiter || text.back() != delimiter)
        return -1;
    const std::optional<int> port = ParseNumber(text.substr(3, text.size() - 4));
    if (!port || *port <= 0 || *port > 65535)
        return -1;
    return *port;
}

// Where downloaded bytes go.
class FtpClient::DataSink {
public:
    virtual ~DataSink() = default;
    virtual void Write(const char* data, std::size_t size) = 0;
    // The server has taken the transfer on; no data has come yet.
    virtual void Accepted() {}
    // Called once at the end, also after an error.
    virtual void Finish() {}
};

// In ASCII mode the wire's CRLF becomes the local LF; a lone CR stays. Without a descriptor the file
// is opened, and truncated, in place only once the server has taken the transfer on.
class FtpClient::FileSink : public DataSink {
public:
    FileSink(int fd, std::string path, std::int64_t position, bool text)
        : fd_(fd), path_(std::move(path)), position_(position), text_(text) {}
    ~FileSink() override {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    std::int64_t Position() const { return position_; }

    void Accepted() override {
        if (fd_ >= 0)
            return;
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0)
            throw LocalFileCreateError(
                SystemErrorText("Cannot create the local file \"" + path_ + "\"", errno));
    }

    void Write(const char* data, std::size_t size) override {
        if (!text_) {
            WriteLocal(data, size);
            return;
        }
        local_.clear();
        for (std::size_t i = 0; i < size; ++i) {
            if (heldCr_ && data[i] != '\n')
                local_.push_back('\r');
            heldCr_ = data[i] == '\r';
            if (!heldCr_)
                local_.push_back(data[i]);
        }
        WriteLocal(local_.data(), local_.size());
    }

    // Whatever an earlier, longer copy left behind the new end must go.
    void Finish() override {
        if (heldCr_) {
            heldCr_ = false;
            try {
                WriteLocal("\r", 1);
            } catch (const FtpError&) {
                // Finish also runs after an error; the first error is the one reported.
            }
        }
        struct stat info{};
        if (fd_ >= 0 && ::fstat(fd_, &info) == 0 && info.st_size > position_)
            static_cast<void>(::ftruncate(fd_, position_));
    }

private:
    void WriteLocal(const char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t written = ::write(fd_, data, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0)
                throw FtpError(SystemErrorText("Cannot write the local file \"" + path_ + "\"", errno));
            data += written;
            size -= static_cast<std::size_t>(written);
            position_ += written;
        }
    }

    int fd_;
    std::string path_;
    std::int64_t position_;
    bool text_;
    bool heldCr_ = false;  // a CR at the end of the last block, waiting to see whether LF follows
    std::string local_;
};

class FtpClient::TextSink : public DataSink {
public:
    void Write(const char* data, std::size_t size) override { text.append(data, size); }
    std::string text;
};

// Where uploaded bytes come from: a stream from its position to its end, or a whole local file.
// A binary file goes to the socket straight from the page cache; in ASCII mode each lone LF goes
// out as CRLF.
class FtpClient::DataSource {
public:
    DataSource(std::istream& stream, bool text) : stream_(&stream), text_(text) {
        const std::istream::pos_type start = stream.tellg();
        stream.seekg(0, std::ios::end);
        const std::istream::pos_type end = stream.tellg();
        stream.seekg(start);
        if (start < 0 || end < 0 || !stream)
            throw FtpError("Cannot read the local file");
        remaining_ = static_cast<std::int64_t>(end - start);
    }
    // Takes the open file over.
    DataSource(int fd, bool text) : fd_(fd), text_(text) {
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            ::close(fd);
            throw FtpError("Cannot read the local file");
        }
        remaining_ = info.st_size;
    }
    ~DataSource() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    std::int64_t Remaining() const { return remaining_; }

    // Sends the next piece of at most size local bytes; returns how many, 0 at the end.
    std::size_t SendNext(TcpSocket& socket, std::size_t size, int timeoutMs) {
        if (!stream_ && !text_)
            return socket.SendFile(fd_, offset_, size, timeoutMs);
        // Only copies through user space need a buffer.
        buffer_.resize(size);
        const std::size_t count = ReadLocal(buffer_);
        if (!text_) {
            socket.Write(buffer_.data(), count, timeoutMs);
            return count;
        }
        wire_.clear();
        for (std::size_t i = 0; i < count; ++i) {
            if (buffer_[i] == '\n' && !afterCr_)
                wire_.push_back('\r');
            wire_.push_back(buffer_[i]);
            afterCr_ = buffer_[i] == '\r';
        }
        socket.Write(wire_.data(), wire_.size(), timeoutMs);
        return count;
    }

private:
    std::size_t ReadLocal(std::vector<char>& buffer) {
        if (stream_) {
            stream_->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            if (stream_->bad() || (stream_->fail() && !stream_->eof()))
                throw FtpError("Cannot read the local file");
            return static_cast<std::size_t>(stream_->gcount());
        }
        for (;;) {
            const ssize_t count = ::read(fd_, buffer.data(), buffer.size());
            if (count >= 0)
                return static_cast<std::size_t>(count);
            if (errno != EINTR)
                throw FtpError(SystemErrorText("Cannot read the local file", errno));
        }
    }

    std::istream* stream_ = nullptr;
    int fd_ = -1;
    bool text_;
    bool afterCr_ = false;
    std::int64_t offset_ = 0;
    std::int64_t remaining_ = 0;
    std::vector<char> buffer_;
    std::string wire_;
};

void FtpClient::WorkBegin(WorkMode mode, std::int64_t expected) {
    if (workDepth_[static_cast<int>(mode)]++ == 0 && handlers_.OnWorkBegin)
        handlers_.OnWorkBegin(dataChannel_.get(), mode, expected);
}

void FtpClient::Work(WorkMode mode, std::int64_t total) {
    if (handlers_.OnWork)
        handlers_.OnWork(dataChannel_.get(), mode, total);
}

void FtpClient::WorkEnd(WorkMode mode) {
    if (--workDepth_[static_cast<int>(mode)] == 0 && handlers_.OnWorkEnd)
        handlers_.OnWorkEnd(dataChannel_.get(), mode);
}

void FtpClient::ReleaseDataChannel() { dataChannel_.reset(); }

void FtpClient::Abort() {
    if (!dataChannel_)
        return;
    aborted_ = true;
    // Once the whole file lies in the send buffer, a graceful close would still deliver it and the
    // server would take the aborted upload for a finished one. Servers may end the session after a
    // reset, so it is kept for that case.
    if (draining_)
        dataChannel_->Reset();
    else
        dataChannel_->Close();
}

bool FtpClient::OnIPv6() const { return control_.PeerAddress().find(':') != std::string::npos; }

std::pair<std::string, int> FtpClient::RequestPassive() {
    // PASV and PORT carry only IPv4 addresses.
    const bool extended = OnIPv6();
    SendCommand(extended ? "EPSV" : "PASV", {extended ? 229 : 227});
    const std::string line = TrimControl(lastReply_.Text.empty() ? std::string() : lastReply_.Text.front());
    auto address = extended ? std::pair(control_.PeerAddress(), ParseExtendedPassiveReply(line))
                            : ParsePassiveReply(line);
    if (address.second <= 0)
        throw FtpReplyError(lastReply_.NumericCode, lastReply_.FormattedText());
    return address;
}

void FtpClient::OpenPassiveChannel() {
    ConnectPassiveChannel(RequestPassive());
}

void FtpClient::ConnectPassiveChannel(const std::pair<std::string, int>& address) {
    // Only the server we talk to gets the data connection: a reply naming another host could make
    // us connect anywhere on its behalf.
    const std::string peer = control_.PeerAddress();
    if (address.first != peer)
        LOG("PASV reply names %s, connecting to %s", address.first.c_str(), peer.c_str());
    dataChannel_ = std::make_unique<TcpSocket>(DataWaitPolicy());
    dataChannel_->Connect(peer, address.second, DataConnectTimeout(), "", DataSliceMs, nullptr);
    // An abort while the connect was under way found nothing to close yet.
    if (aborted_)
        dataChannel_->Close();
}

void FtpClient::OpenActiveChannel() {
    dataChannel_ = std::make_unique<TcpSocket>(DataWaitPolicy());
    const std::string address = control_.LocalAddress();
    if (options_.DataPortMax > 0)
        dataChannel_->Listen(address, options_.DataPortMin, options_.DataPortMax, ActiveBacklog);
    else
        dataChannel_->Listen(address, options_.DataPort, 0, ActiveBacklog);
    const int port = dataChannel_->LocalPort();
    if (OnIPv6()) {
        SendCommand("EPRT |2|" + address + "|" + std::to_string(port) + "|", {200});
        return;
    }
    std::string portText = address;
    std::replace(portText.begin(), portText.end(), '.', ',');
    SendCommand("PORT " + portText + "," + std::to_string(port / 256) + "," + std::to_string(port % 256), {200});
}

void FtpClient::AcceptActiveChannel() {
    TcpSocket accepted = dataChannel_->Accept(control_.PeerAddress(), EffectiveReadTimeout(), DataSliceMs);
    // An abort during the wait leaves a closed channel: the transfer then ends with the server's reply.
    *dataChannel_ = std::move(accepted);
}

// Progress goes out once per block of the buffer size, at most once per socket call; the socket
// calls themselves move up to SocketIoSize bytes whatever the buffer size, which only paces the reports.
class FtpClient::ProgressSteps {
public:
    ProgressSteps(FtpClient& client, WorkMode mode, int blockSize)
        : client_(client), mode_(mode), blockSize_(std::max(blockSize, 1)) {}
    std::int64_t Total() const { return total_; }
    // True when a whole block has passed since the last report.
    bool Add(std::size_t count) {
        total_ += static_cast<std::int64_t>(count);
        if (total_ - reported_ < blockSize_)
            return false;
        Report();
        return true;
    }
    void Flush() {
        if (total_ > reported_)
            Report();
    }

private:
    void Report() {
        reported_ = total_;
        client_.Work(mode_, total_);
    }

    FtpClient& client_;
    WorkMode mode_;
    std::int64_t blockSize_;
    std::int64_t total_ = 0;
    std::int64_t reported_ = 0;
};

void FtpClient::ReceiveUntilClosed(DataSink& sink) {
    std::vector<char> buffer(std::max<std::size_t>(SocketIoSize, static_cast<std::size_t>(std::max(options_.RecvBufferSize, 1))));
    ProgressSteps progress(*this, WorkMode::Read, options_.RecvBufferSize);
    const int fullBudget = EffectiveReadTimeout();
    int budget = fullBudget;
    WorkBegin(WorkMode::Read, 0);
    try {
        for (bool closed = false; !closed;) {
            std::size_t received = 0;
            TcpSocket::ReadResult result = TcpSocket::ReadResult::Closed;
            try {
                if (dataChannel_->IsOpen() || !aborted_)
                    result = dataChannel_->Read(buffer.data(), buffer.size(), DataSliceMs, received);
            } catch (const NotConnectedError&) {
                if (!aborted_ && !controlClosed_)
                    throw;
            }
            WatchControl();
            if (result == TcpSocket::ReadResult::Data) {
                sink.Write(buffer.data(), received);
                // Each block that arrives renews the time the server has for the next one.
                if (progress.Add(received))
                    budget = fullBudget;
            } else if (result == TcpSocket::ReadResult::Closed) {
                closed = true;
            } else {
                progress.Flush();
                budget -= DataSliceMs;
                if (budget <= 0)
                    throw ReadTimeoutError();
            }
        }
        progress.Flush();
    } catch (...) {
        WorkEnd(WorkMode::Read);
        throw;
    }
    WorkEnd(WorkMode::Read);
}

void FtpClient::SendAll(DataSource& source) {
    const std::size_t pieceSize = std::max<std::size_t>(SocketIoSize, static_cast<std::size_t>(std::max(options_.SendBufferSize, 1)));
    ProgressSteps progress(*this, WorkMode::Write, options_.SendBufferSize);
    WorkBegin(WorkMode::Write, source.Remaining());
    try {
        for (;;) {
            std::size_t count = 0;
            try {
                count = source.SendNext(*dataChannel_, pieceSize, EffectiveReadTimeout());
            } catch (const SocketError& error) {
                if (MeansDataConnectionGone(error))
                    break;
                throw;
            }
            if (count == 0) {
                dataComplete_ = !aborted_;
                break;
            }
            progress.Add(count);
            WatchControl();
        }
        progress.Flush();
        AwaitDelivery(progress.Total());
    } catch (...) {
        WorkEnd(WorkMode::Write);
        throw;
    }
    WorkEnd(WorkMode::Write);
}

void FtpClient::AwaitDelivery(std::int64_t sent) {
    // Until the server has taken what the socket still holds, an abort must be able to throw it
    // away: once the channel is closed gracefully the rest would still arrive as a whole file.
    // Short steps first: on a fast link the queue empties within a millisecond or two.
    constexpr int longestStepMs = 20;
    draining_ = true;
    for (int waitedMs = 0, stepMs = 1; dataChannel_->IsOpen() && dataChannel_->QueuedBytes() > 0 &&
                                       waitedMs < EffectiveReadTimeout();
         waitedMs += stepMs, stepMs = std::min(stepMs * 2, longestStepMs)) {
        Work(WorkMode::Write, sent);
        if (waitPolicy_)
            waitPolicy_();
        ::usleep(static_cast<useconds_t>(stepMs) * 1000);
    }
    draining_ = false;
}

void FtpClient::ReadFinalReply(bool upload) {
    ReportStatus(FtpStatus::TransferComplete, "Transfer complete");
    int code = 0;
    do
        code = GetReply();
    while (code < 200);
    if (code <= 299) {
        transferCompleted_ = dataComplete_;
        if (!dataComplete_ && !aborted_)
            throw FtpError("The data connection closed before the whole file was sent.");
        return;
    }
    const FtpReply finalReply = lastReply_;
    ReportStatus(FtpStatus::TransferAborted, "Transfer aborted");
    if (upload && ReplyArrives(SecondReplyWaitMs))
        GetReply();
    // The replies that answer a closed data connection end an abort as the user asked; anything
    // else the server ended with is a failure.
    const bool endsAbort = code == 426 || code == 450 || (code == 451 && !upload);
    if (!aborted_ || !endsAbort)
        throw FtpReplyError(finalReply.NumericCode, finalReply.FormattedText());
}

void FtpClient::SettleOwedReply() {
    try {
        while (replyPending_ && control_.IsOpen())
            GetReplyWithin(OwedReplyWaitMs);
    } catch (const FtpError&) {
        DropLostConversation();
    }
}

void FtpClient::BeginTransfer() {
    aborted_ = false;
    draining_ = false;
    controlClosed_ = false;
    dataComplete_ = false;
    transferCompleted_ = false;
}

void FtpClient::WatchControl() {
    if (!dataChannel_ || !dataChannel_->IsOpen() || !inputBuffer_.empty() || !control_.IsOpen() ||
        !control_.PeerHasClosed())
        return;
    controlClosed_ = true;
    dataChannel_->Reset();
}

SocketWaitPolicy FtpClient::DataWaitPolicy() {
    return [this] {
        if (waitPolicy_)
            waitPolicy_();
        WatchControl();
    };
}

void FtpClient::Download(const std::string& command, DataSink& sink, std::optional<std::int64_t> restartAt) {
    ReportStatus(FtpStatus::TransferStarting, "Starting FTP transfer");
    BeginTransfer();
    try {
        if (options_.Passive)
            OpenPassiveChannel();
        else
            OpenActiveChannel();
        if (restartAt)
            SendCommand("REST " + std::to_string(*restartAt), {350});
        SendCommand(command, {125, 150, 154});
        sink.Accepted();
        if (!options_.Passive)
            AcceptActiveChannel();
        SecureDataChannel();
        ReceiveUntilClosed(sink);
        dataComplete_ = !aborted_;
        sink.Finish();
        ReleaseDataChannel();
    } catch (...) {
        sink.Finish();
        ReleaseDataChannel();
        ReportStatus(FtpStatus::TransferComplete, "Transfer complete");
        SettleOwedReply();
        throw;
    }
    ReadFinalReply(false);
}

void FtpClient::Upload(const std::string& command, DataSource& source) {
    ReportStatus(FtpStatus::TransferStarting, "Starting FTP transfer");
    BeginTransfer();
    try {
        if (options_.Passive) {
            const std::pair<std::string, int> address = RequestPassive();
            WriteControl(command + "\r\n");
            ConnectPassiveChannel(address);
            GetReply({110, 125, 150});
        } else {
            OpenActiveChannel();
            SendCommand(command, {125, 150});
            AcceptActiveChannel();
        }
        SecureDataChannel();
        SendAll(source);
        ReleaseDataChannel();
    } catch (...) {
        ReleaseDataChannel();
        ReportStatus(FtpStatus::TransferComplete, "Transfer complete");
        SettleOwedReply();
        throw;
    }
    ReadFinalReply(true);
}

namespace {

// A hidden file beside target that takes the new copy, with target's permissions; -1 when the folder refuses.
int CreateReplacementBeside(const std::string& target, mode_t mode, std::string& replacementName) {
    const std::size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string pattern = (slash == std::string::npos ? std::string() : folder) + "." + base + ".part-XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    static_cast<void>(::fchmod(fd, mode & 07777));
    replacementName = pattern;
    return fd;
}

// Writing goes through a link to the file it names, as an in-place write would.
std::string ResolvedTarget(const std::string& path) {
    struct stat info{};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

}  // namespace

void FtpClient::ConfirmArrivedSize(const std::string& remoteName, std::int64_t arrived) {
    std::int64_t size = -1;
    try {
        size = Size(remoteName);
    } catch (const FtpReplyError&) {
        // No answer leaves only the listing's size, which may count blocks rather than bytes.
    }
    if (size >= 0 && size != arrived)
        throw FtpError("The file arrived with " + std::to_string(arrived) + " bytes, but the server gives its size as " +
                       std::to_string(size) + " bytes.");
}

void FtpClient::Get(const std::string& remoteName, const std::string& localFileName, bool mayOverwrite,
                    bool resume, std::int64_t expectedSize) {
    struct stat info{};
    const bool exists = ::stat(localFileName.c_str(), &info) == 0;
    const auto cannotCreate = [&localFileName](int error) {
        return LocalFileCreateError(SystemErrorText("Cannot create the local file \"" + localFileName + "\"", error));
    };
    if (exists && S_ISDIR(info.st_mode))
        throw cannotCreate(EISDIR);
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
    std::string target = localFileName;
    std::string replacement;  // the new copy of a file being overwritten, until the transfer has succeeded
    int fd = -1;
    bool openWhenAccepted = false;
    if (exists) {
        resume = resume && CanResume();
        if (mayOverwrite && !resume) {
            // The copy beside it would replace even a file that could not be written in place.
            if (::access(localFileName.c_str(), W_OK) != 0)
                throw cannotCreate(errno);
            // The old file stays whole until the new one is complete: a refused or broken transfer loses nothing.
            target = ResolvedTarget(localFileName);
            fd = CreateReplacementBeside(target, info.st_mode, replacement);
            // A folder that takes no new file leaves the file itself, truncated only once the
            // server has taken the transfer on.
            openWhenAccepted = fd < 0;
        } else if (!(resume && !mayOverwrite)) {
            throw FileExistsError();
        }
    } else {
        // A file that is not there yet has nothing to resume; asking REST of it would only add a way to fail.
        resume = false;
        flags |= O_TRUNC;
    }
    if (fd < 0 && !openWhenAccepted) {
        fd = ::open(localFileName.c_str(), flags, 0666);
        if (fd < 0)
            throw cannotCreate(errno);
    }
    const off_t end = resume ? ::lseek(fd, 0, SEEK_END) : 0;
    FileSink sink(fd, localFileName, end, transferType_ == ftASCII);
    if (end < 0)
        throw FtpError(SystemErrorText("Cannot open the local file \"" + localFileName + "\"", errno));
    try {
        Download("RETR " + remoteName, sink, resume ? std::optional<std::int64_t>(end) : std::nullopt);
        if (transferCompleted_ && transferType_ == ftBinary && expectedSize > 0 && sink.Position() != expectedSize)
            ConfirmArrivedSize(remoteName, sink.Position());
    } catch (...) {
        if (!replacement.empty())
            ::unlink(replacement.c_str());
        // A refused new download leaves nothing behind; a partial one stays for a resume.
        if (!exists && sink.Position() == 0)
            ::unlink(localFileName.c_str());
        throw;
    }
    if (replacement.empty())
        return;
    // An abort that cut the transfer leaves the old file as it was.
    if (!transferCompleted_) {
        ::unlink(replacement.c_str());
        return;
    }
    if (::rename(replacement.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(replacement.c_str());
        throw FtpError(SystemErrorText("Cannot replace the local file \"" + localFileName + "\"", error));
    }
}

namespace {

// STOU when the server is to choose the name.
std::string StoreCommand(const std::string& remoteName, bool append) {
    if (remoteName.empty())
        return "STOU ";
    return (append ? "APPE " : "STOR ") + remoteName;
}

}  // namespace

void FtpClient::Put(const std::string& localFileName, const std::string& remoteName, bool append) {
    const int fd = ::open(localFileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw FtpError(SystemErrorText("Cannot open the local file \"" + localFileName + "\"", errno));
    DataSource data(fd, transferType_ == ftASCII);
    Upload(StoreCommand(remoteName, append), data);
}

void FtpClient::Put(std::istream& source, const std::string& remoteName, bool append) {
    if (!append || remoteName.empty())
        source.seekg(0);
    DataSource data(source, transferType_ == ftASCII);
    Upload(StoreCommand(remoteName, append), data);
}

void FtpClient::List(std::vector<std::string>* target, const std::string& argument, bool details) {
    std::string command = (details ? "LIST " : "NLST ") + argument;
    command.erase(command.find_last_not_of(' ') + 1);
    TextSink sink;
    Download(command, sink, std::nullopt);
    directoryListing_.reset();
    listResult_ = SplitLines(sink.text);
    if (target)
        *target = listResult_;
}
