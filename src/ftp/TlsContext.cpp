#include "ftp/TlsContext.h"

#include "ftp/FtpErrors.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace {

// Servers send a few tickets per handshake; more than this are never used.
constexpr std::size_t MaxKeptSessions = 8;

int ContextIndex() {
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

}  // namespace

TlsContext::TlsContext() : context_(SSL_CTX_new(TLS_client_method())) {
    if (!context_)
        throw TlsError(TlsError::Kind::Handshake, "The TLS library could not be set up.");
    SSL_CTX_set_min_proto_version(context_, TLS1_2_VERSION);
    // TLS 1.3 suites all authenticate the server; for 1.2 anonymous and null suites are left out.
    SSL_CTX_set_cipher_list(context_, "HIGH:!aNULL:!eNULL:!PSK:!SRP:!MD5:!RC4:!3DES");
    // Verification runs during the handshake but decides nothing there: the client looks at the
    // result afterwards, so that the user can be asked about a certificate the system does not trust.
    SSL_CTX_set_verify(context_, SSL_VERIFY_NONE, nullptr);
    SSL_CTX_set_default_verify_paths(context_);
    // A server that closes without close_notify ends its data; the FTP reply then says whether it was all.
    SSL_CTX_set_options(context_, SSL_OP_IGNORE_UNEXPECTED_EOF | SSL_OP_NO_COMPRESSION);
    SSL_CTX_set_mode(context_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    SSL_CTX_set_session_cache_mode(context_, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE);
    SSL_CTX_set_ex_data(context_, ContextIndex(), this);
    SSL_CTX_sess_set_new_cb(context_, &TlsContext::OnNewSession);
}

TlsContext::~TlsContext() {
    ForgetSessions();
    SSL_CTX_free(context_);
}

void TlsContext::ForgetSessions() {
    for (SSL_SESSION* session : sessions_)
        SSL_SESSION_free(session);
    sessions_.clear();
}

int TlsContext::OnNewSession(SSL* ssl, SSL_SESSION* session) {
    auto* self = static_cast<TlsContext*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), ContextIndex()));
    if (!self || !SSL_SESSION_is_resumable(session))
        return 0;
    self->sessions_.push_back(session);
    if (self->sessions_.size() > MaxKeptSessions) {
        SSL_SESSION_free(self->sessions_.front());
        self->sessions_.pop_front();
    }
    return 1;  // the reference is ours now
}

SSL_SESSION* TlsContext::SessionToResume() {
    if (sessions_.empty())
        return nullptr;
    SSL_SESSION* newest = sessions_.back();
    // A TLS 1.3 ticket is meant for one resumption (servers may refuse a second); a 1.2 session lasts.
    if (SSL_SESSION_get_protocol_version(newest) >= TLS1_3_VERSION && sessions_.size() > 1) {
        sessions_.pop_back();
        return newest;
    }
    SSL_SESSION_up_ref(newest);
    return newest;
}
