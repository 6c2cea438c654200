/*
 * Reads the proxy setting from the environment, parses it as a URL and hands it to the given
 * network manager. An exception thrown along the way is logged and leaves the manager's proxy as
 * it was.
 */
#include "update/HttpProxySetup.h"

#include "app/DebugLog.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QString>
#include <QUrl>

#include <exception>

namespace {

QString SystemProxyText() {
    // The lower-case name is tried first. A value of only blanks is trimmed to empty and so counts
    // as unset.
    for (const char* name : {"http_proxy", "HTTP_PROXY"}) {
        const QByteArray value = qgetenv(name).trimmed();
        if (!value.isEmpty())
            return QString::fromLocal8Bit(value);
    }
    return {};
}

}  // namespace

void SetupHTTPProxy(QNetworkAccessManager& http) {
    try {
        const QString text = SystemProxyText();
        if (text.isEmpty()) {
            http.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
            return;
        }
        const QUrl url(text.contains("://") ? text : "http://" + text);
        // Only a named HTTP proxy with its port is taken; SOCKS and the like are not this client's business.
        if (!url.isValid() || url.scheme().compare("http", Qt::CaseInsensitive) != 0 || url.host().isEmpty() ||
            url.port() <= 0)
            return;
        http.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, url.host(), static_cast<quint16>(url.port()),
                                    url.userName(), url.password()));
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
    }
}
