/*
 * Runs a TLS client connection over an already connected non-blocking socket. A custom BIO sends
 * and receives on the descriptor itself, so a broken pipe gives an error rather than a signal. The
 * constructor builds the OpenSSL object, sets SNI and may offer a session from TlsContext.
 * Handshake, Read and Write each clear the error queue, make one OpenSSL call and pass any failure
 * to Result. Result maps it to a Step or throws, and it shares the failed_ and established_ flags
 * with SendCloseNotify. PeerCertificate reports the verification outcome after the handshake,
 * because the context lets every certificate through.
 */
#include "ftp/TlsChannel.h"

#include "ftp/FtpErrors.h"
#include "ftp/SocketErrorCodes.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cerrno>
#include <cstdint>
#include <memory>

namespace {

// OpenSSL's own socket BIO sends without MSG_NOSIGNAL: a peer gone mid-write would end the program.
int BioWrite(BIO* bio, const char* data, int size) {
    BIO_clear_retry_flags(bio);
    // The constructor stores the descriptor as an integer in the BIO's data pointer, and it is
    // turned back into an int here.
    const int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(BIO_get_data(bio)));
    const ssize_t count = ::send(fd, data, static_cast<std::size_t>(size), MSG_NOSIGNAL);
    // The retry flag makes SSL_get_error report WANT_WRITE for a full socket instead of a
    // system-call failure.
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        BIO_set_retry_write(bio);
    return static_cast<int>(count);
}

int BioRead(BIO* bio, char* buffer, int size) {
    BIO_clear_retry_flags(bio);
    const int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(BIO_get_data(bio)));
    const ssize_t count = ::recv(fd, buffer, static_cast<std::size_t>(size), 0);
    // A recv of 0 at the peer's close sets no retry flag, so OpenSSL sees the end of the stream.
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        BIO_set_retry_read(bio);
    return static_cast<int>(count);
}

// Flush reports success because writes go straight to the socket and nothing waits in the BIO;
// every other control request gets 0.
long BioControl(BIO*, int command, long, void*) { return command == BIO_CTRL_FLUSH ? 1 : 0; }

int BioCreate(BIO* bio) {
    // OpenSSL will not read from or write to a BIO until it is marked initialised.
    BIO_set_init(bio, 1);
    return 1;
}

BIO_METHOD* SocketMethod() {
    // The method is built once, on first use, and shared by every channel for the life of the
    // program.
    static BIO_METHOD* method = [] {
        BIO_METHOD* created = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "parvane socket");
        BIO_meth_set_write(created, BioWrite);
        BIO_meth_set_read(created, BioRead);
        BIO_meth_set_ctrl(created, BioControl);
        BIO_meth_set_create(created, BioCreate);
        return created;
    }();
    return method;
}

std::string LibraryErrors() {
    std::string text;
    // Drains the whole error queue, oldest entry first, and joins the entries with "; ". The
    // result is empty when the queue held nothing.
    for (unsigned long code; (code = ERR_get_error()) != 0;) {
        char line[256];
        ERR_error_string_n(code, line, sizeof line);
        text += (text.empty() ? "" : "; ") + std::string(line);
    }
    return text;
}

struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};

std::string NameText(const X509_NAME* name) {
    std::unique_ptr<BIO, BioDeleter> out(BIO_new(BIO_s_mem()));
    // Uses RFC 2253 form without ESC_MSB, so bytes above 127 are printed as they are instead of as
    // escapes.
    X509_NAME_print_ex(out.get(), name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    char* data = nullptr;
    // The memory BIO's data is not null-terminated, so its length is passed explicitly. The string
    // copies it before the BIO is freed.
    const long size = BIO_get_mem_data(out.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

std::string TimeText(const ASN1_TIME* time) {
    std::unique_ptr<BIO, BioDeleter> out(BIO_new(BIO_s_mem()));
    ASN1_TIME_print(out.get(), time);
    char* data = nullptr;
    const long size = BIO_get_mem_data(out.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

std::string Fingerprint(X509* certificate) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // SHA-256 gives 32 bytes, so the text is 32 hex pairs joined by 31 colons, 95 characters in
    // all. A byte of 0x3A becomes "3A".
    X509_digest(certificate, EVP_sha256(), digest, &length);
    static const char hex[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        if (i > 0)
            text += ':';
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return text;
}

bool IsAddress(const std::string& host) {
    // This buffer is sized for an IPv6 address and therefore also holds an IPv4 one.
    unsigned char address[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.c_str(), address) == 1 || inet_pton(AF_INET6, host.c_str(), address) == 1;
}

bool CertificateNamesHost(X509* certificate, const std::string& host) {
    // An address literal is matched only against the certificate's IP entries. Any other host is
    // matched as a DNS name.
    if (IsAddress(host))
        return X509_check_ip_asc(certificate, host.c_str(), 0) == 1;
    return X509_check_host(certificate, host.c_str(), host.size(), 0, nullptr) == 1;
}

}  // namespace

TlsChannel::TlsChannel(TlsContext& context, int fd, const std::string& hostName, bool resumeSession)
    : ssl_(SSL_new(context.Handle())), hostName_(hostName) {
    BIO* bio = ssl_ ? BIO_new(SocketMethod()) : nullptr;
    if (!bio) {
        SSL_free(ssl_);
        throw TlsError(TlsError::Kind::Handshake, "The TLS connection could not be set up: " + LibraryErrors());
    }
    BIO_set_data(bio, reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)));
    // One BIO serves both directions. The SSL object owns it from here on, so SSL_free in the
    // destructor also frees it.
    SSL_set_bio(ssl_, bio, bio);
    SSL_set_connect_state(ssl_);
    // SNI carries only DNS names, so an address literal is not sent.
    if (!hostName.empty() && !IsAddress(hostName))
        SSL_set_tlsext_host_name(ssl_, hostName.c_str());
    if (resumeSession) {
        if (SSL_SESSION* session = context.SessionToResume()) {
            SSL_set_session(ssl_, session);
            // SessionToResume gives the caller a reference, and SSL_set_session takes its own, so
            // the caller's reference is dropped here.
            SSL_SESSION_free(session);
        }
    }
}

TlsChannel::~TlsChannel() { SSL_free(ssl_); }

// Retryable results and a clean close_notify become Steps. Every other outcome sets failed_ and
// throws. The error is a Handshake error until established_ is set and a Protocol error after
// that.
TlsChannel::Step TlsChannel::Result(int rc, const char* during) {
    const int error = SSL_get_error(ssl_, rc);
    switch (error) {
    case SSL_ERROR_WANT_READ:
        return Step::WantRead;
    case SSL_ERROR_WANT_WRITE:
        return Step::WantWrite;
    case SSL_ERROR_ZERO_RETURN:
        return Step::Closed;
    case SSL_ERROR_SYSCALL: {
        // errno is read first, because the calls that follow may overwrite it.
        const int systemError = errno;
        failed_ = true;
        const std::string library = LibraryErrors();
        // An end of stream with no library error counts as a plain close. During the handshake it
        // is an error; afterwards it reads as Closed.
        if (library.empty() && (rc == 0 || systemError == 0)) {
            if (!established_)
                throw TlsError(TlsError::Kind::Handshake,
                               std::string("The server closed the connection during the TLS handshake."));
            return Step::Closed;
        }
        // A socket error with no library entry is wrapped as a handshake error before
        // establishment. Afterwards it is thrown as the socket's own error.
        if (library.empty() && !established_)
            throw TlsError(TlsError::Kind::Handshake, "The connection failed during the TLS handshake: " +
                                                          std::string(socketcodes::FromErrnoError(systemError).what()));
        if (library.empty())
            throw socketcodes::FromErrnoError(systemError);
        throw TlsError(established_ ? TlsError::Kind::Protocol : TlsError::Kind::Handshake,
                       std::string("TLS failure ") + during + ": " + library);
    }
    default:
        failed_ = true;
        throw TlsError(established_ ? TlsError::Kind::Protocol : TlsError::Kind::Handshake,
                       std::string("TLS failure ") + during + ": " + LibraryErrors());
    }
}

TlsChannel::Step TlsChannel::Handshake() {
    // Leftover entries from an earlier call would otherwise be blamed on this one by
    // SSL_get_error.
    ERR_clear_error();
    const int rc = SSL_do_handshake(ssl_);
    if (rc == 1) {
        established_ = true;
        return Step::Done;
    }
    return Result(rc, "during the handshake");
}

TlsChannel::Step TlsChannel::Read(char* buffer, std::size_t size, std::size_t& received) {
    received = 0;
    // Keeps reading until the buffer is full or OpenSSL cannot deliver more without waiting.
    while (received < size) {
        ERR_clear_error();
        std::size_t count = 0;
        const int rc = SSL_read_ex(ssl_, buffer + received, size - received, &count);
        if (rc == 1) {
            received += count;
            continue;
        }
        // What came so far is returned now; the reason to stop shows again on the next call.
        if (received > 0) {
            // The entries of the call that stopped the loop are dropped, so they do not attach to
            // some later, unrelated call.
            ERR_clear_error();
            return Step::Done;
        }
        // When nothing was read, the caller sees WantRead, Closed or an exception.
        return Result(rc, "while reading");
    }
    return Step::Done;
}

TlsChannel::Step TlsChannel::Write(const char* data, std::size_t size, std::size_t& written) {
    ERR_clear_error();
    written = 0;
    // The context enables partial writes, so a Done result may carry written smaller than size.
    // The caller must send the rest.
    if (SSL_write_ex(ssl_, data, size, &written) == 1)
        return Step::Done;
    // SSL_write_ex returns 0 on failure, so 0 is passed on as its return code.
    return Result(0, "while sending");
}

void TlsChannel::SendCloseNotify() {
    // Nothing is sent before a handshake has finished or after a failure has been recorded.
    if (!established_ || failed_)
        return;
    ERR_clear_error();
    // A single call whose result is ignored. It sends our close_notify but does not wait for the
    // server's reply.
    SSL_shutdown(ssl_);
    ERR_clear_error();
}

// Decrypted bytes held inside OpenSSL do not make the socket readable, so waiting on the socket
// alone could miss them.
bool TlsChannel::HasBufferedData() const { return SSL_pending(ssl_) > 0; }

std::string TlsChannel::Description() const {
    return std::string(SSL_get_version(ssl_)) + ", " + SSL_CIPHER_get_name(SSL_get_current_cipher(ssl_));
}

bool TlsChannel::SessionReused() const { return SSL_session_reused(ssl_) == 1; }

TlsCertificateInfo TlsChannel::PeerCertificate() const {
    TlsCertificateInfo info;
    info.host = hostName_;
    // The get1 form adds a reference, which X509_free releases at the end.
    X509* certificate = SSL_get1_peer_certificate(ssl_);
    if (!certificate) {
        info.problem = "The server sent no certificate.";
        return info;
    }
    info.subject = NameText(X509_get_subject_name(certificate));
    info.issuer = NameText(X509_get_issuer_name(certificate));
    info.validFrom = TimeText(X509_get0_notBefore(certificate));
    info.validUntil = TimeText(X509_get0_notAfter(certificate));
    info.fingerprint = Fingerprint(certificate);
    // A result exists even for an untrusted certificate, because the context verifies without
    // stopping the handshake.
    const long verified = SSL_get_verify_result(ssl_);
    if (verified != X509_V_OK)
        info.problem = X509_verify_cert_error_string(verified);
    // Problems are joined with "; ", for example "certificate has expired; the certificate was
    // issued for another host name".
    if (!hostName_.empty() && !CertificateNamesHost(certificate, hostName_))
        info.problem += (info.problem.empty() ? "" : "; ") +
                        std::string("the certificate was issued for another host name");
    X509_free(certificate);
    return info;
}
