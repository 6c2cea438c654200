#pragma once

#include <optional>
#include <string>

// Server certificates the user chose to always trust, one SHA-256 fingerprint per host and port, in
// "trusted.ini" in the settings folder (private, like the other stores).
std::optional<std::string> TrustedFingerprint(const std::string& host, int port);
// False when the file could not be written.
bool StoreTrustedFingerprint(const std::string& host, int port, const std::string& fingerprint);
