#pragma once

#include <deque>
#include <string>

using SSL_CTX = struct ssl_ctx_st;
using SSL_SESSION = struct ssl_session_st;
using SSL = struct ssl_st;

// What the user is shown about a server's certificate.
struct TlsCertificateInfo {
    std::string host;
    int port = 0;
    std::string subject;
    std::string issuer;
    std::string validFrom;
    std::string validUntil;
    std::string fingerprint;  // SHA-256, hex pairs joined by ':'
    // Why the certificate did not verify; empty when it did.
    std::string problem;
};

// The TLS settings of one client (TLS 1.2 at least, no certificate-less ciphers) and the sessions
// its servers hand out, kept so that data connections resume the control connection's session.
class TlsContext {
public:
    TlsContext();
    ~TlsContext();
    TlsContext(const TlsContext&) = delete;
    TlsContext& operator=(const TlsContext&) = delete;

    SSL_CTX* Handle() const { return context_; }
    // Sessions of another server (or an earlier connection) must not be offered to the next one.
    void ForgetSessions();
    // The session a new data connection should resume, owned by the caller; null when there is none.
    SSL_SESSION* SessionToResume();

private:
    static int OnNewSession(SSL* ssl, SSL_SESSION* session);

    SSL_CTX* context_ = nullptr;
    std::deque<SSL_SESSION*> sessions_;  // newest last
};
