/*
 * Reads and writes trusted certificate fingerprints in a store opened afresh on each call. Each
 * host and port has one section holding a single fingerprint key.
 */
#include "config/TrustedCertificates.h"

#include "app/AppFolders.h"
#include "app/ConfigStore.h"

namespace {

const char* const kFingerprintKey = "SHA256";

ConfigStore TrustStore() { return ConfigStore(SettingsFolder() + "trusted.ini"); }

// Host "srv" and port 990 give "srv 990", so the same host on another port has its own entry.
std::string Section(const std::string& host, int port) { return host + " " + std::to_string(port); }

}  // namespace

std::optional<std::string> TrustedFingerprint(const std::string& host, int port) {
    const std::string fingerprint = TrustStore().ReadString(Section(host, port), kFingerprintKey, "");
    // An empty stored value counts as no trusted fingerprint.
    if (fingerprint.empty())
        return std::nullopt;
    return fingerprint;
}

bool StoreTrustedFingerprint(const std::string& host, int port, const std::string& fingerprint) {
    // Makes sure the settings folder exists before the store writes into it.
    CreateFolderPath(SettingsFolder());
    ConfigStore store = TrustStore();
    return store.WriteString(Section(host, port), kFingerprintKey, fingerprint);
}
