#pragma once

#include <optional>
#include <string>

// What a typed server field names, in the form users paste:
// [ftp://|ftps://][user[:password]@]host[:port][/path]. Each part is present only when it was typed.
struct FtpAddress {
    std::string host;
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::optional<int> port;
    std::optional<std::string> path;  // server "/" form, from its leading "/"
    bool implicitTls = false;          // typed as ftps://

    bool MoreThanHost() const { return user || password || port || path || implicitTls; }
};

// The field rule of every server field: trimmed, a leading "ftp://" (any case) removed, trimmed again.
std::string StripFtpScheme(const std::string& text);

// Parses a server field; user, password and path may be percent-encoded. A port that is not a number
// from 1 to 65535 counts as not typed.
FtpAddress ParseFtpAddress(const std::string& text);
