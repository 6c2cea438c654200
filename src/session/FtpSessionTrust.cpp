// Whether to go on with a server certificate that the system does not vouch for.
#include "session/FtpSession.h"

#include "app/DebugLog.h"
#include "config/TrustedCertificates.h"
#include "facade/UiFacade.h"

// A session-only acceptance for this host and port, keyed like "host 990", is checked first, then
// the stored fingerprint. Only when neither matches the current fingerprint is the user asked.
bool FtpSession::TrustCertificate(const TlsCertificateInfo& certificate) {
    const std::string key = certificate.host + " " + std::to_string(certificate.port);
    const auto once = trustedOnce_.find(key);
    if (once != trustedOnce_.end() && once->second == certificate.fingerprint)
        return true;
    const std::optional<std::string> stored = TrustedFingerprint(certificate.host, certificate.port);
    if (stored && *stored == certificate.fingerprint)
        return true;
    // True when this host and port had an accepted fingerprint that differs from the current one,
    // so the question can warn about the change.
    const bool changed = (stored && *stored != certificate.fingerprint) ||
                         (once != trustedOnce_.end() && once->second != certificate.fingerprint);
    LOG("Certificate of %s not verified (%s)%s", key.c_str(), certificate.problem.c_str(),
        changed ? ", changed since trusted" : "");
    const CertificateQuestion question{certificate.host,       certificate.port,        certificate.subject,
                                       certificate.issuer,     certificate.validFrom,   certificate.validUntil,
                                       certificate.fingerprint, certificate.problem,    changed};
    switch (AskCertificateTrust(question)) {
    case CertificateAnswer::TrustOnce:
        trustedOnce_[key] = certificate.fingerprint;
        return true;
    case CertificateAnswer::AlwaysTrust:
        if (!StoreTrustedFingerprint(certificate.host, certificate.port, certificate.fingerprint))
            LOG("Error: cannot store the trusted certificate of %s", key.c_str());
        // Also recorded for the session, so the certificate keeps being accepted even if storing
        // it failed.
        trustedOnce_[key] = certificate.fingerprint;
        return true;
    case CertificateAnswer::Cancel:
        // Cancel returns false, which the client receives from its certificate-check handler.
        break;
    }
    return false;
}
