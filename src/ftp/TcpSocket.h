#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TlsChannel;
class TlsContext;

// What a socket's owner does while the socket waits: called once per slice of every wait, so a
// program with a window can keep it responsive. Empty means nothing is called.
using SocketWaitPolicy = std::function<void()>;

// Status values reported through the client's OnStatus event.
enum class FtpStatus {
    Resolving = 0,
    Connecting = 1,
    Connected = 2,
    Disconnecting = 3,
    Disconnected = 4,
    TransferStarting = 6,
    TransferComplete = 7,
    TransferAborted = 8,
};

using SocketStatusHandler = std::function<void(FtpStatus status, const std::string& text)>;

// One non-blocking TCP socket whose waits are cut into slices that call its wait policy.
class TcpSocket {
public:
    enum class ReadResult { Data, TimedOut, Closed };

    TcpSocket();
    explicit TcpSocket(SocketWaitPolicy waitPolicy);
    ~TcpSocket();
    TcpSocket(TcpSocket&& other) noexcept;
    TcpSocket& operator=(TcpSocket&& other) noexcept;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // A socket accepted by this one waits the same way.
    void SetWaitPolicy(SocketWaitPolicy waitPolicy) { waitPolicy_ = std::move(waitPolicy); }

    // connectTimeoutMs <= 0 leaves the limit to the system. Closing the socket from the wait policy
    // ends a connect in progress with ConnectionAborted.
    void Connect(const std::string& host, int port, int connectTimeoutMs, const std::string& boundIp,
                 int sliceMs, const SocketStatusHandler& status);
    // Binds to localAddress on a port in [portMin, portMax], or the system's choice when portMax is 0.
    void Listen(const std::string& localAddress, int portMin, int portMax, int backlog);
    // Waits for a connection from allowedPeer only; connections from anyone else are closed and the
    // wait goes on. Returns a closed socket when this socket was closed during the wait.
    TcpSocket Accept(const std::string& allowedPeer, int timeoutMs, int sliceMs);

    // Waits at most waitMs for data. Throws NotConnectedError when the socket is not open.
    ReadResult Read(char* buffer, std::size_t size, int waitMs, std::size_t& received);
    // Sends all bytes; fails with TimedOut when the peer takes nothing for timeoutMs.
    void Write(const char* data, std::size_t size, int timeoutMs);
    // Sends up to size bytes of an open file from offset (advanced past what went), on a plain
    // connection without copying them through user space; returns fewer only when the file ends first.
    std::size_t SendFile(int fileFd, std::int64_t& offset, std::size_t size, int timeoutMs);
    // Sends close_notify first on a TLS connection.
    void Close();
    // Ends the connection with a reset: what still waits in the send buffer is thrown away, not delivered.
    void Reset();
    // Bytes written that the peer has not yet acknowledged; 0 on a closed socket.
    std::int64_t QueuedBytes() const;

    // Runs the TLS client handshake on the open connection; from then on Read and Write go through
    // TLS. False when the socket was closed during the wait (an abort).
    bool StartTls(TlsContext& context, const std::string& hostName, bool resumeSession, int timeoutMs, int sliceMs);
    // Null on a plain connection.
    const TlsChannel* Tls() const { return tls_.get(); }

    bool IsOpen() const { return fd_ >= 0; }
    // True when the peer has closed the connection and nothing is left to read.
    bool PeerHasClosed() const;
    std::string PeerAddress() const;
    std::string LocalAddress() const;
    int LocalPort() const;

private:
    explicit TcpSocket(int fd);
    void Waiting() const;
    bool WaitFor(short events, int waitMs) const;
    // WaitFor in short steps with the wait policy between them; throws when the policy closed the socket.
    bool WaitRunningPolicy(short events, int waitMs) const;
    ReadResult ReadTls(char* buffer, std::size_t size, int waitMs, std::size_t& received);
    void WriteTls(const char* data, std::size_t size, int timeoutMs);
    std::size_t SendFileTls(int fileFd, std::int64_t& offset, std::size_t size, int timeoutMs);
    template <typename SendStep>
    std::size_t SendLoop(std::size_t size, int timeoutMs, SendStep step);

    int fd_ = -1;
    std::unique_ptr<TlsChannel> tls_;
    bool closeRequested_ = false;
    SocketWaitPolicy waitPolicy_;
};

// The address in its plain form: IPv4-mapped IPv6 addresses become dotted IPv4.
std::string NormalizeAddress(const std::string& address);
