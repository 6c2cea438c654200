/*
 * Splits a typed server field into its parts in a fixed order. The scheme is removed first, then
 * the path is cut at the first "/", then the login is taken up to the last "@", and finally host
 * and port are split. Bracketed IPv6 hosts are handled, and an unbracketed host with several
 * colons is kept whole. User, password and path are percent-decoded; the host is not.
 */
#include "config/FtpAddress.h"

#include "app/ConfigStore.h"
#include "app/TextTrim.h"

namespace {

constexpr char kScheme[] = "ftp://";
constexpr size_t kSchemeLength = sizeof(kScheme) - 1;
constexpr char kTlsScheme[] = "ftps://";
constexpr size_t kTlsSchemeLength = sizeof(kTlsScheme) - 1;

// Returns -1 for a non-hex character, which PercentDecoded treats as a plain character.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "%40" stands for "@": how a pasted address carries the characters that separate its parts.
std::string PercentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only '%' followed by two hex digits is decoded; "%zz" or a '%' near the end is copied as
        // it stands.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A non-number, 0 or 65536 gives no port.
std::optional<int> PortOf(const std::string& text) {
    int port = 0;
    if (ParseInteger(text, port) && port > 0 && port < 65536)
        return port;
    return std::nullopt;
}

}  // namespace

std::string StripFtpScheme(const std::string& text) {
    const std::string trimmed = Trim(text);
    if (trimmed.size() >= kSchemeLength && AsciiUpper(trimmed.substr(0, kSchemeLength)) == AsciiUpper(kScheme))
        return Trim(trimmed.substr(kSchemeLength));
    return trimmed;
}

FtpAddress ParseFtpAddress(const std::string& text) {
    FtpAddress address;
    std::string rest = Trim(text);
    address.implicitTls =
        rest.size() >= kTlsSchemeLength && AsciiUpper(rest.substr(0, kTlsSchemeLength)) == AsciiUpper(kTlsScheme);
    // Any other form goes through StripFtpScheme, which also trims.
    rest = address.implicitTls ? Trim(rest.substr(kTlsSchemeLength)) : StripFtpScheme(rest);
    const size_t slash = rest.find('/');
    if (slash != std::string::npos) {
        // The path keeps its leading "/": "host/pub/x" gives path "/pub/x". Cutting it off first
        // means an "@" in the path is never read as a login.
        address.path = PercentDecoded(rest.substr(slash));
        rest.resize(slash);
    }
    // The last "@" ends the login part: a password may hold an unencoded "@".
    const size_t at = rest.rfind('@');
    if (at != std::string::npos) {
        const std::string login = rest.substr(0, at);
        rest.erase(0, at + 1);
        // Only the first ':' separates user from password, so the password may contain ':'.
        const size_t colon = login.find(':');
        address.user = PercentDecoded(login.substr(0, colon));
        if (colon != std::string::npos)
            address.password = PercentDecoded(login.substr(colon + 1));
    }
    // For example "[::1]:2121" gives host "::1" and port 2121. Without a closing "]", the rest of
    // the text becomes the host.
    if (!rest.empty() && rest[0] == '[') {
        const size_t close = rest.find(']');
        address.host = rest.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        if (close != std::string::npos && rest.compare(close + 1, 1, ":") == 0)
            address.port = PortOf(rest.substr(close + 2));
    } else if (const size_t colon = rest.find(':'); colon != std::string::npos && rest.find(':', colon + 1) == std::string::npos) {
        address.host = rest.substr(0, colon);
        address.port = PortOf(rest.substr(colon + 1));
    } else {
        address.host = rest;
    }
    return address;
}
