#pragma once

#include "ftp/TlsContext.h"

#include <cstddef>
#include <string>

// TLS over one connected non-blocking socket that stays owned by its TcpSocket. Every call returns
// at once; the socket does the waiting.
class TlsChannel {
public:
    enum class Step { Done, WantRead, WantWrite, Closed };

    // hostName is sent as SNI and checked against the certificate; empty skips both (data connections).
    TlsChannel(TlsContext& context, int fd, const std::string& hostName, bool resumeSession);
    ~TlsChannel();
    TlsChannel(const TlsChannel&) = delete;
    TlsChannel& operator=(const TlsChannel&) = delete;

    Step Handshake();
    // Fills as much of the buffer as the records already here allow.
    Step Read(char* buffer, std::size_t size, std::size_t& received);
    Step Write(const char* data, std::size_t size, std::size_t& written);
    // Sends close_notify when the connection is in a state to take it; never waits.
    void SendCloseNotify();
    bool HasBufferedData() const;

    // "TLSv1.3, TLS_AES_256_GCM_SHA384"
    std::string Description() const;
    bool SessionReused() const;
    TlsCertificateInfo PeerCertificate() const;

private:
    Step Result(int rc, const char* during);

    SSL* ssl_ = nullptr;
    std::string hostName_;
    bool failed_ = false;
    bool established_ = false;
};
