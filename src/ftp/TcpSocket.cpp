/*
 * Wraps one non-blocking POSIX TCP descriptor with optional TLS, turning every wait into short
 * poll slices with the wait policy called between them. Connect, Listen and Accept produce the
 * open descriptor in fd_; Read, Write and SendFile move data and switch to the TlsChannel paths
 * once StartTls has set tls_. closeRequested_ lets a Close made from inside the wait policy stop a
 * connect whose descriptor is still held by a local guard. Failures surface as SocketError values
 * from socketcodes or as timeout, TLS and not-connected errors, and a send error meaning the
 * connection is gone also closes the socket.
 */
#include "ftp/TcpSocket.h"

#include "ftp/FtpErrors.h"
#include "ftp/SocketErrorCodes.h"
#include "ftp/TlsChannel.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The longest a read waits without running the wait policy: the window stays responsive while a
// server is slow to answer.
constexpr int PolicyStepMs = 50;

// Uses the steady clock, so changes to the wall clock cannot shorten or stretch a timeout.
int MillisecondsSince(Clock::time_point start) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Frees a getaddrinfo result on every path, including the throws that follow a resolve.
struct AddressInfoDeleter {
    void operator()(addrinfo* info) const { freeaddrinfo(info); }
};
using AddressInfo = std::unique_ptr<addrinfo, AddressInfoDeleter>;

// The port is passed as a decimal service string. EAI_SYSTEM means the real cause is in errno;
// other failures go through FromResolverError.
AddressInfo Resolve(const std::string& host, int port, int flags) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    addrinfo* result = nullptr;
    const std::string service = std::to_string(port);
    const int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &result);
    if (rc != 0) {
        if (rc == EAI_SYSTEM)
            throw socketcodes::FromErrnoError(errno);
        throw socketcodes::FromCode(socketcodes::FromResolverError(rc));
    }
    return AddressInfo(result);
}

std::string AddressText(const sockaddr* address) {
    // Sized for the longest IPv6 text; a family other than IPv4 or IPv6 leaves it empty, so the
    // result is "".
    char text[INET6_ADDRSTRLEN] = {};
    if (address->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    else if (address->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
    return NormalizeAddress(text);
}

int PortOf(const sockaddr* address) {
    if (address->sa_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(address)->sin_port);
    if (address->sa_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(address)->sin6_port);
    return 0;
}

// Closes the descriptor unless released; keeps the half-built socket from leaking on errors.
class DescriptorGuard {
public:
    explicit DescriptorGuard(int fd) : fd_(fd) {}
    ~DescriptorGuard() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // Hands the descriptor to the caller and disarms the destructor.
    int Release() { return std::exchange(fd_, -1); }
    int Get() const { return fd_; }

private:
    // -1 once released or when nothing is owned.
    int fd_;
};

bool PollFor(int fd, short events, int waitMs) {
    pollfd entry{fd, events, 0};
    // Negative waits are clamped to 0 because poll treats -1 as waiting forever; EINTR just
    // reports not ready and lets the caller's loop try again.
    const int rc = ::poll(&entry, 1, std::max(waitMs, 0));
    if (rc < 0 && errno != EINTR)
        throw socketcodes::FromErrnoError(errno);
    return rc > 0;
}

int NewSocket(int family) {
    // Non-blocking so that connect, send and recv return at once and the code polls instead;
    // close-on-exec keeps the descriptor out of child processes.
    const int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw socketcodes::FromErrnoError(errno);
    return fd;
}

void BindTo(int fd, const std::string& address, int family, int port) {
    const AddressInfo local = Resolve(address, port, AI_NUMERICHOST | AI_PASSIVE);
    // Only the first address of the requested family is tried: a failing bind throws at once, and
    // having no address of that family gives NoAddress.
    for (const addrinfo* candidate = local.get(); candidate != nullptr; candidate = candidate->ai_next) {
        if (candidate->ai_family != family)
            continue;
        if (::bind(fd, candidate->ai_addr, candidate->ai_addrlen) == 0)
            return;
        throw socketcodes::FromErrnoError(errno);
    }
    throw socketcodes::FromCode(socketcodes::NoAddress);
}

// An empty or wildcard address means the system picks the local address.
bool IsAnyAddress(const std::string& address) { return address.empty() || address == "0.0.0.0" || address == "::"; }

}  // namespace

std::string NormalizeAddress(const std::string& address) {
    const std::string mappedPrefix = "::ffff:";
    // The dot test keeps mapped addresses written in hex form as they are; only dotted ones lose
    // the prefix.
    if (address.size() > mappedPrefix.size() && address.compare(0, mappedPrefix.size(), mappedPrefix) == 0 &&
        address.find('.') != std::string::npos)
        return address.substr(mappedPrefix.size());
    return address;
}

TcpSocket::TcpSocket() = default;

TcpSocket::TcpSocket(SocketWaitPolicy waitPolicy) : waitPolicy_(std::move(waitPolicy)) {}

TcpSocket::TcpSocket(int fd) : fd_(fd) {}

TcpSocket::~TcpSocket() { Close(); }

// The moved-from socket gets -1, so its destructor closes nothing.
TcpSocket::TcpSocket(TcpSocket&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      tls_(std::move(other.tls_)),
      closeRequested_(other.closeRequested_),
      waitPolicy_(std::move(other.waitPolicy_)) {}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
    if (this != &other) {
        // Releases the socket already held before taking over the other one.
        Close();
        fd_ = std::exchange(other.fd_, -1);
        tls_ = std::move(other.tls_);
        closeRequested_ = other.closeRequested_;
        waitPolicy_ = std::move(other.waitPolicy_);
    }
    return *this;
}

void TcpSocket::Close() {
    // Set first so that a Connect waiting in its loop sees the request even though fd_ is still -1
    // there.
    closeRequested_ = true;
    if (tls_) {
        tls_->SendCloseNotify();
        tls_.reset();
        // Unread input (session tickets after an upload) would turn the close into a reset, and a
        // reset can cost the server the end of what was sent.
        char unread[4096];
        // At most 64 reads of 4096 bytes (256 KiB) are drained without blocking, so a peer that
        // keeps sending cannot hold Close up.
        for (int i = 0; i < 64 && fd_ >= 0 && ::recv(fd_, unread, sizeof unread, MSG_DONTWAIT) > 0; ++i) {
        }
    }
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
}

void TcpSocket::Reset() {
    closeRequested_ = true;
    tls_.reset();
    if (fd_ < 0)
        return;
    // Linger on with a zero timeout makes close send a reset and discard queued data; a setsockopt
    // failure is ignored and the descriptor is closed normally.
    const linger abortive{1, 0};
    static_cast<void>(::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive));
    ::close(std::exchange(fd_, -1));
}

std::int64_t TcpSocket::QueuedBytes() const {
    int queued = 0;
    // SIOCOUTQ reports the bytes still in the send queue; any ioctl failure is reported as 0.
    if (fd_ < 0 || ::ioctl(fd_, SIOCOUTQ, &queued) != 0)
        return 0;
    return queued;
}

bool TcpSocket::StartTls(TlsContext& context, const std::string& hostName, bool resumeSession, int timeoutMs,
                         int sliceMs) {
    if (!IsOpen())
        throw NotConnectedError();
    tls_ = std::make_unique<TlsChannel>(context, fd_, hostName, resumeSession);
    const auto start = Clock::now();
    for (;;) {
        const TlsChannel::Step step = tls_->Handshake();
        if (step == TlsChannel::Step::Done)
            return true;
        if (step == TlsChannel::Step::Closed)
            throw TlsError(TlsError::Kind::Handshake, "The server closed the connection during the TLS handshake.");
        // The policy runs before the timeout check, so a Close made in it ends the handshake with
        // false rather than an error.
        Waiting();
        if (!IsOpen())
            return false;
        const int remaining = timeoutMs - MillisecondsSince(start);
        if (remaining <= 0)
            throw TlsError(TlsError::Kind::Handshake, "The server did not complete the TLS handshake in time.");
        // Polls in the direction the handshake asked for, never past the deadline: with timeoutMs
        // 10000 and sliceMs 100, a step with 40 ms left waits only 40.
        WaitFor(step == TlsChannel::Step::WantWrite ? POLLOUT : POLLIN, std::min(sliceMs, remaining));
    }
}

void TcpSocket::Waiting() const {
    if (waitPolicy_)
        waitPolicy_();
}

bool TcpSocket::WaitFor(short events, int waitMs) const { return PollFor(fd_, events, waitMs); }

bool TcpSocket::WaitRunningPolicy(short events, int waitMs) const {
    const auto start = Clock::now();
    for (;;) {
        const int remaining = waitMs - MillisecondsSince(start);
        // Each poll lasts at most PolicyStepMs: with waitMs 120 the polls take 50, 50 and about 20
        // ms, with the policy run between them, before false is returned.
        if (PollFor(fd_, events, std::clamp(remaining, 0, PolicyStepMs)))
            return true;
        // Stops when this poll already covered the rest of the wait.
        if (remaining <= PolicyStepMs)
            return false;
        Waiting();
        if (!IsOpen())
            throw NotConnectedError();
    }
}

void TcpSocket::Connect(const std::string& host, int port, int connectTimeoutMs, const std::string& boundIp,
                        int sliceMs, const SocketStatusHandler& status) {
    // Close marks closeRequested_, so the flag is cleared only afterwards; in the other order
    // every connect would abort at once.
    Close();
    closeRequested_ = false;
    if (status)
        status(FtpStatus::Resolving, "Resolving hostname " + host + ".");
    const AddressInfo addresses = Resolve(host, port, 0);
    // The clock starts once, so connectTimeoutMs covers all candidate addresses together rather
    // than each one.
    const auto start = Clock::now();
    // Thrown if every candidate fails; each failed attempt overwrites it.
    int lastError = ECONNREFUSED;
    for (const addrinfo* candidate = addresses.get(); candidate != nullptr; candidate = candidate->ai_next) {
        if (status)
            status(FtpStatus::Connecting, "Connecting to " + AddressText(candidate->ai_addr) + ".");
        // The guard closes this candidate's descriptor if it fails or throws; only success
        // releases it into fd_.
        DescriptorGuard guard(NewSocket(candidate->ai_family));
        if (!IsAnyAddress(boundIp))
            BindTo(guard.Get(), boundIp, candidate->ai_family, 0);
        // EINPROGRESS is the normal answer of a non-blocking connect; other errors move on to the
        // next address.
        if (::connect(guard.Get(), candidate->ai_addr, candidate->ai_addrlen) != 0) {
            if (errno != EINPROGRESS) {
                lastError = errno;
                continue;
            }
            bool writable = false;
            while (!writable) {
                Waiting();
                // The descriptor is not ours yet, so a close during the wait only leaves this note.
                if (closeRequested_)
                    throw socketcodes::FromCode(socketcodes::ConnectionAborted);
                // With no limit each wait is a full sliceMs; otherwise it is cut to what remains.
                int slice = sliceMs;
                if (connectTimeoutMs > 0) {
                    const int remaining = connectTimeoutMs - MillisecondsSince(start);
                    if (remaining <= 0)
                        throw ConnectTimeoutError();
                    slice = std::min(slice, remaining);
                }
                // Writable means the attempt has finished, in success or failure; SO_ERROR then
                // tells which.
                writable = PollFor(guard.Get(), POLLOUT, slice);
            }
            int error = 0;
            socklen_t length = sizeof error;
            ::getsockopt(guard.Get(), SOL_SOCKET, SO_ERROR, &error, &length);
            if (error != 0) {
                lastError = error;
                continue;
            }
        }
        const int one = 1;
        ::setsockopt(guard.Get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        fd_ = guard.Release();
        return;
    }
    throw socketcodes::FromErrnoError(lastError);
}

void TcpSocket::Listen(const std::string& localAddress, int portMin, int portMax, int backlog) {
    Close();
    // The first resolved entry decides the socket's family.
    const AddressInfo local = Resolve(localAddress, 0, AI_NUMERICHOST | AI_PASSIVE);
    DescriptorGuard guard(NewSocket(local->ai_family));
    if (portMax <= 0) {
        // A negative portMin is raised to 0, which lets the system choose.
        BindTo(guard.Get(), localAddress, local->ai_family, std::max(portMin, 0));
    } else {
        bool bound = false;
        // Tries each port in turn from at least 1; a failed bind on an earlier port is swallowed,
        // and only the last port's error escapes.
        for (int port = std::max(portMin, 1); port <= portMax && !bound; ++port) {
            try {
                BindTo(guard.Get(), localAddress, local->ai_family, port);
                bound = true;
            } catch (const SocketError&) {
                if (port == portMax)
                    throw;
            }
        }
    }
    if (::listen(guard.Get(), backlog) != 0)
        throw socketcodes::FromErrnoError(errno);
    fd_ = guard.Release();
}

TcpSocket TcpSocket::Accept(const std::string& allowedPeer, int timeoutMs, int sliceMs) {
    const auto start = Clock::now();
    for (;;) {
        Waiting();
        if (!IsOpen())
            return TcpSocket();
        const int remaining = timeoutMs - MillisecondsSince(start);
        // The wait is at most one slice and never negative.
        const bool ready = WaitFor(POLLIN, std::min(sliceMs, std::max(remaining, 0)));
        if (!ready) {
            // With no more than one slice left the deadline has passed: with timeoutMs 5000 and
            // sliceMs 100, this throws once an empty slice ends with 100 ms or less remaining.
            if (remaining <= sliceMs)
                throw ReadTimeoutError();
            continue;
        }
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        const int fd = ::accept4(fd_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // A connection that vanished between poll and accept, or a spurious wakeup, just
            // restarts the wait.
            if (errno == EAGAIN || errno == EINTR || errno == ECONNABORTED)
                continue;
            throw socketcodes::FromErrnoError(errno);
        }
        // Wrapped at once, so a connection from another address is closed by the destructor when
        // the loop goes on.
        TcpSocket accepted(fd);
        accepted.waitPolicy_ = waitPolicy_;
        // Only the server we talk to may deliver data; anyone else could inject or steal it.
        if (AddressText(reinterpret_cast<sockaddr*>(&peer)) == NormalizeAddress(allowedPeer))
            return accepted;
    }
}

TcpSocket::ReadResult TcpSocket::Read(char* buffer, std::size_t size, int waitMs, std::size_t& received) {
    received = 0;
    // The policy runs before the open check, so a Close made in it surfaces as NotConnectedError.
    Waiting();
    if (!IsOpen())
        throw NotConnectedError();
    if (tls_)
        return ReadTls(buffer, size, waitMs, received);
    // Reads first without waiting; only when nothing is there is one wait spent, and an empty read
    // after that wait reports TimedOut.
    for (bool waited = false;; waited = true) {
        const ssize_t count = ::recv(fd_, buffer, size, 0);
        if (count > 0) {
            received = static_cast<std::size_t>(count);
            return ReadResult::Data;
        }
        // 0 from recv means the peer shut down in order.
        if (count == 0)
            return ReadResult::Closed;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            throw socketcodes::FromErrnoError(errno);
        if (waited || !WaitRunningPolicy(POLLIN, waitMs))
            return ReadResult::TimedOut;
    }
}

// Records arrive in pieces: one readable moment need not complete one, so the wait goes on to waitMs.
TcpSocket::ReadResult TcpSocket::ReadTls(char* buffer, std::size_t size, int waitMs, std::size_t& received) {
    const auto start = Clock::now();
    for (;;) {
        const TlsChannel::Step step = tls_->Read(buffer, size, received);
        if (step == TlsChannel::Step::Done)
            return ReadResult::Data;
        if (step == TlsChannel::Step::Closed)
            return ReadResult::Closed;
        // remaining counts from the first attempt, so a run of partial records cannot stretch the
        // total wait past waitMs.
        const int remaining = waitMs - MillisecondsSince(start);
        // A TLS read may need to write first, so the poll direction follows the channel's request.
        const short events = step == TlsChannel::Step::WantWrite ? POLLOUT : POLLIN;
        if (remaining <= 0 || !WaitRunningPolicy(events, remaining))
            return ReadResult::TimedOut;
    }
}

void TcpSocket::WriteTls(const char* data, std::size_t size, int timeoutMs) {
    // The timeout measures time since the last progress, not total time, so a slow transfer that
    // keeps moving does not time out.
    auto stalledSince = Clock::now();
    while (size > 0) {
        if (!IsOpen())
            throw socketcodes::FromCode(socketcodes::NotSocket);
        std::size_t written = 0;
        TlsChannel::Step step = TlsChannel::Step::Closed;
        try {
            step = tls_->Write(data, size, written);
        } catch (const SocketError& error) {
            // These codes mean the connection is gone, so the socket is closed before the error is
            // passed on and IsOpen turns false.
            if (error.ErrorCode == socketcodes::ConnectionAborted || error.ErrorCode == socketcodes::ConnectionReset ||
                error.ErrorCode == socketcodes::Shutdown)
                Close();
            throw;
        }
        if (step == TlsChannel::Step::Done) {
            data += written;
            size -= written;
            stalledSince = Clock::now();
            continue;
        }
        if (step == TlsChannel::Step::Closed) {
            Close();
            throw socketcodes::FromCode(socketcodes::Shutdown);
        }
        if (MillisecondsSince(stalledSince) >= timeoutMs) {
            Close();
            throw socketcodes::FromCode(socketcodes::TimedOut);
        }
        Waiting();
        if (IsOpen())
            WaitFor(step == TlsChannel::Step::WantRead ? POLLIN : POLLOUT, 50);
    }
}

void TcpSocket::Write(const char* data, std::size_t size, int timeoutMs) {
    if (tls_)
        return WriteTls(data, size, timeoutMs);
    // The step gets the bytes done and left and returns send's count; MSG_NOSIGNAL turns a send to
    // a closed peer into EPIPE instead of a signal.
    SendLoop(size, timeoutMs, [&](std::size_t done, std::size_t left) {
        return ::send(fd_, data + done, left, MSG_NOSIGNAL);
    });
}

std::size_t TcpSocket::SendFile(int fileFd, std::int64_t& offset, std::size_t size, int timeoutMs) {
    if (tls_)
        return SendFileTls(fileFd, offset, size, timeoutMs);
    std::vector<char> copyBuffer;
    return SendLoop(size, timeoutMs, [&](std::size_t, std::size_t left) {
        off_t position = static_cast<off_t>(offset);
        // Once copyBuffer is in use, sendfile is skipped for good, and the set -1 sends every
        // later step down the copy path.
        ssize_t count = copyBuffer.empty() ? ::sendfile(fd_, fileFd, &position, left) : -1;
        if (count < 0 && (!copyBuffer.empty() || errno == EINVAL || errno == ENOSYS)) {
            // A file system that cannot hand pages to a socket: copy through a buffer instead.
            copyBuffer.resize(64 * 1024);
            const ssize_t got = ::pread(fileFd, copyBuffer.data(), std::min(left, copyBuffer.size()), position);
            // 0 tells SendLoop that the file ended; -1 leaves pread's errno for it to judge.
            if (got <= 0)
                return got;
            count = ::send(fd_, copyBuffer.data(), static_cast<std::size_t>(got), MSG_NOSIGNAL);
            if (count > 0)
                position += count;
        }
        // sendfile advances position itself, so offset is taken from it after either path.
        offset = position;
        return count;
    });
}

// Encryption needs the bytes in user space.
std::size_t TcpSocket::SendFileTls(int fileFd, std::int64_t& offset, std::size_t size, int timeoutMs) {
    // Capped at 1 MiB, or smaller when fewer bytes are asked for.
    std::vector<char> buffer(std::min<std::size_t>(size, 1024 * 1024));
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fileFd, buffer.data(), std::min(size - done, buffer.size()), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw socketcodes::FromErrnoError(errno);
        // An early end of file returns the short count, as the plain path does.
        if (got == 0)
            break;
        WriteTls(buffer.data(), static_cast<std::size_t>(got), timeoutMs);
        offset += got;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

template <typename SendStep>
std::size_t TcpSocket::SendLoop(std::size_t size, int timeoutMs, SendStep step) {
    constexpr int retryPauseMs = 50;
    // Adds up time spent waiting without progress; reset whenever bytes go out.
    int failedMs = 0;
    std::size_t done = 0;
    while (done < size) {
        if (!IsOpen())
            throw socketcodes::FromCode(socketcodes::NotSocket);
        const ssize_t count = step(done, size - done);
        if (count > 0) {
            done += static_cast<std::size_t>(count);
            failedMs = 0;
            continue;
        }
        // Only a file source runs dry: it ended before the expected size.
        if (count == 0)
            break;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            const int error = errno;
            const int code = socketcodes::FromErrno(error);
            if (code == socketcodes::ConnectionAborted || code == socketcodes::ConnectionReset ||
                code == socketcodes::Shutdown)
                Close();
            throw socketcodes::FromErrnoError(error);
        }
        // Checked before each wait: with timeoutMs 1000 and 50 ms pauses, about 20 empty retries
        // in a row end in TimedOut.
        if (failedMs >= timeoutMs) {
            Close();
            throw socketcodes::FromCode(socketcodes::TimedOut);
        }
        Waiting();
        const auto start = Clock::now();
        if (IsOpen())
            WaitFor(POLLOUT, retryPauseMs);
        // At least 1 ms is counted per retry, so the loop reaches the timeout even if the clock
        // seems not to move.
        failedMs += std::max(MillisecondsSince(start), 1);
    }
    return done;
}

bool TcpSocket::PeerHasClosed() const {
    if (!IsOpen())
        return true;
    // Decrypted data still held by the channel means there is something left to read.
    if (tls_ && tls_->HasBufferedData())
        return false;
    char probe;
    // MSG_PEEK leaves the byte for the next Read, and MSG_DONTWAIT keeps the check from blocking.
    const ssize_t count = ::recv(fd_, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (count == 0)
        return true;
    // Would-block means open and idle; any other error counts as closed.
    return count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
}

std::string TcpSocket::PeerAddress() const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // Empty when the socket is closed or the call fails.
    if (!IsOpen() || ::getpeername(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return {};
    return AddressText(reinterpret_cast<sockaddr*>(&address));
}

std::string TcpSocket::LocalAddress() const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (!IsOpen() || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return {};
    return AddressText(reinterpret_cast<sockaddr*>(&address));
}

int TcpSocket::LocalPort() const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (!IsOpen() || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    // 0 for a family other than IPv4 or IPv6, as on a closed socket or a failed call.
    return PortOf(reinterpret_cast<sockaddr*>(&address));
}
