#pragma once

class QNetworkAccessManager;

// Copies the system's proxy configuration into the HTTP client before a request. The system's
// configuration is http_proxy (else HTTP_PROXY): unset or empty means direct access and clears the
// client's proxy; "[http://][user[:password]@]host:port" is a named proxy, used with that user name
// and password (empty when none); any other form leaves the client's proxy as it is.
void SetupHTTPProxy(QNetworkAccessManager& http);
