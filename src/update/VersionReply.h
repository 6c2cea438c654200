#pragma once

#include <string>

inline constexpr const char* kInvalidVersionReply = "Invalid results returned by server";

// What an accepted version-check reply offers.
struct AvailableVersion {
    std::string version;          // line 2, to show
    std::string downloadAddress;  // "http://" + line 3; empty when line 3 is not a plain host and path
};

// True when the reply, trimmed, starts with "OK": the service answered the question.
bool IsVersionReplyAccepted(const std::string& reply);

// Reads an accepted reply: "OK", the version, the download page's host and path, one a line. Throws
// VersionCheckError (kInvalidVersionReply) with fewer than three lines.
AvailableVersion ReadVersionReply(const std::string& reply);

// A host name or address (with an optional port) and a path, in printable ASCII without blanks: what
// may follow "http://" in an address that a click opens. Anything else could smuggle in another scheme,
// a user name or a host the reply's sender did not intend.
bool IsPlainHostAndPath(const std::string& address);
