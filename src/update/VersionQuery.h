#pragma once

#include "config/ProgramSettings.h"

#include <string>

class QNetworkAccessManager;

inline constexpr const char* kVersionServicePath = "/registration/version_check.php";

struct VersionQueryLimits {
    int connectTimeoutMs = 10000;  // per connection, the name lookup included
    int readTimeoutMs = 20000;     // without a byte from the server
    int maxRedirects = 2;
    // A version reply is a few dozen bytes: a longer one is not read to its end.
    int maxReplyBytes = 16384;
};

// Posts the version question ("Product=" + product code, "state=query") to the service on host and
// returns the reply's body. Waits in an event loop that leaves out user input, so windows repaint but
// nothing else starts. Throws on every failure: SocketError with the classic numbers (unknown host
// 11004, refused 10061, reset 10054, timed out 10060), ConnectTimeoutError, ReadTimeoutError,
// ConnectionClosedError for a reply cut short, and VersionCheckError for an HTTP error status, too
// many redirects or a reply longer than the cap.
std::string PostVersionQuery(QNetworkAccessManager& http, const HostAndPort& host,
                             const VersionQueryLimits& limits = {});
