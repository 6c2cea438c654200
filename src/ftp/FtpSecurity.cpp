// TLS on the control connection (explicit AUTH TLS or implicit) and on every data connection.
#include "ftp/FtpClient.h"

#include "ftp/FtpErrors.h"
#include "ftp/TlsChannel.h"

namespace {

constexpr int HandshakeSliceMs = 200;

}  // namespace

bool FtpClient::ViaProxy() const { return options_.ProxySettings.ProxyType != fpcmNone && !options_.ProxySettings.Host.empty(); }

void FtpClient::NegotiateExplicitTls() {
    if (SendCommand("AUTH TLS") != 234) {
        if (options_.Encryption == FtpEncryption::Require)
            throw TlsError(TlsError::Kind::Protocol,
                           "The server refused encryption (AUTH TLS): " + TrimControl(lastReply_.FormattedText()));
        return;
    }
    // Anything after the 234 reply came before the handshake, unprotected: it must not pass for the
    // server's answers inside TLS.
    if (!inputBuffer_.empty() || FillControlBuffer(0))
        throw TlsError(TlsError::Kind::Protocol, "The server sent unprotected data after accepting AUTH TLS.");
    if (!control_.IsOpen())
        throw TlsError(TlsError::Kind::Handshake, "The server closed the connection before the TLS handshake.");
    StartControlTls();
}

void FtpClient::StartControlTls() {
    if (!tlsContext_)
        tlsContext_ = std::make_unique<TlsContext>();
    tlsContext_->ForgetSessions();
    protectData_ = false;
    certificateFingerprint_.clear();
    if (!control_.StartTls(*tlsContext_, options_.Host, false, EffectiveReadTimeout(), HandshakeSliceMs))
        throw NotConnectedError();
    TlsCertificateInfo certificate = control_.Tls()->PeerCertificate();
    certificate.port = options_.Port;
    if (!certificate.problem.empty() && !(handlers_.OnCertificateCheck && handlers_.OnCertificateCheck(certificate)))
        throw TlsError(TlsError::Kind::Certificate,
                       "The server's certificate was not accepted: " + certificate.problem);
    certificateFingerprint_ = certificate.fingerprint;
    if (handlers_.LogIntercept.Status)
        handlers_.LogIntercept.Status("TLS connection established: " + control_.Tls()->Description() + ".");
}

// After login, as most servers expect: PBSZ 0 and PROT P, or the data would travel in the clear.
void FtpClient::ProtectDataChannels() {
    if (!Secure())
        return;
    try {
        SendCommand("PBSZ 0", {200});
        SendCommand("PROT P", {200});
    } catch (const FtpReplyError& error) {
        throw TlsError(TlsError::Kind::Protocol,
                       "The server refused to encrypt data connections: " + TrimControl(error.what()));
    }
    protectData_ = true;
}

void FtpClient::SecureDataChannel() {
    if (!protectData_ || !dataChannel_->IsOpen())
        return;
    // The server starts its side once the transfer command is accepted, so this comes after the 1xx reply.
    if (!dataChannel_->StartTls(*tlsContext_, "", true, DataConnectTimeout(), HandshakeSliceMs)) {
        if (aborted_)
            return;
        throw NotConnectedError();
    }
    // A data connection resumes the control connection's session; a fresh one must at least be the same server.
    if (dataChannel_->Tls()->PeerCertificate().fingerprint != certificateFingerprint_)
        throw TlsError(TlsError::Kind::Certificate,
                       "The data connection presented another certificate than the server.");
}
