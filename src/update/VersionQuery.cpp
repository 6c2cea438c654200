/*
 * Sends the version question over HTTP and waits for the answer synchronously. PostVersionQuery
 * walks the redirect chain and calls Send once for each hop. Send builds the request, runs a local
 * event loop under a watchdog timer until the reply finishes, and reads the body up to a cap.
 * Every failure becomes an exception, through ThrowReplyError or directly. Only the body of the
 * final reply that is not a redirect is returned.
 */
#include "update/VersionQuery.h"

#include "app/VersionString.h"
#include "ftp/FtpErrors.h"
#include "ftp/SocketErrorCodes.h"
#include "update/VersionCheckError.h"
#include "update/VersionReply.h"

#include <QByteArray>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

#include <memory>

namespace {

const char* const kTooManyRedirects = "Too many redirects.";
const char* const kInsecureRedirect = "Redirect to a less secure address refused.";

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

QNetworkRequest VersionRequest(const QUrl& url) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    // Asks the server to end the connection after each reply.
    request.setRawHeader("Connection", "close");
    request.setRawHeader("Accept", "text/html, */*");
    // Redirects are followed here, one request at a time: Qt's own following runs on its network
    // thread and now and then loses count of the hops when every connection closes.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Cookies and the cache are off, so every check is a fresh request answered by the service and
    // not by stored state.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    return request;
}

QByteArray FormBody() {
    QUrlQuery form;
    form.addQueryItem("Product", kProductCode);
    form.addQueryItem("state", "query");
    // Gives "Product=<code>&state=query", percent-encoded.
    return form.query(QUrl::FullyEncoded).toUtf8();
}

std::string HttpStatusText(const QNetworkReply& reply) {
    // The status reads as 0 when the reply carries none.
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const std::string reason = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().toStdString();
    // Appended piece by piece: GCC 12 at -O3 warns falsely about `"..." + std::to_string(...)`.
    std::string text = "HTTP error ";
    text += std::to_string(status);
    if (!reason.empty()) {
        text += ' ';
        text += reason;
    }
    return text;
}

// Throws the error a failed reply stands for.
[[noreturn]] void ThrowReplyError(const QNetworkReply& reply) {
    using socketcodes::FromCode;
    // Lookup, refusal, time-out and reset failures become socket errors with their classic
    // numbers; each proxy variant maps to the same number as its direct counterpart.
    switch (reply.error()) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyNotFoundError:
        throw FromCode(socketcodes::NoAddress);
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyConnectionRefusedError:
        throw FromCode(socketcodes::ConnectionRefused);
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        throw FromCode(socketcodes::TimedOut);
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
        // Closed once the reply had begun: it is cut short, not refused.
        if (reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            throw ConnectionClosedError();
        throw FromCode(socketcodes::ConnectionReset);
    default:
        break;
    }
    // Any other failure with a status line is reported as that status, such as "HTTP error 404 Not
    // Found"; without a status line, Qt's own error text is used.
    if (reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        throw VersionCheckError(HttpStatusText(reply));
    throw VersionCheckError(reply.errorString().toStdString());
}

// One request and its reply, read up to the cap, within the time-outs.
struct Exchange {
    int status = 0;
    QUrl location;  // where a redirect points, already resolved
    QByteArray body;
};

Exchange Send(QNetworkAccessManager& http, const QUrl& url, const QByteArray* form, const VersionQueryLimits& limits) {
    const QNetworkRequest request = VersionRequest(url);
    // The form is posted on the first hop and on hops that repeat it; otherwise a GET is sent.
    std::unique_ptr<QNetworkReply, DeleteLater> reply(form ? http.post(request, *form) : http.get(request));

    // Until the request is out the connect time-out runs, then the read time-out, restarted by every byte.
    enum class Stage { Connecting, Reading } stage = Stage::Connecting;
    bool timedOut = false;
    bool overLong = false;
    Exchange result;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // Restarts the single-shot watchdog with the time-out for the stage, and records the stage so
    // a time-out can later be reported as a connect or a read time-out.
    const auto arm = [&](Stage next) {
        stage = next;
        watchdog.start(next == Stage::Connecting ? limits.connectTimeoutMs : limits.readTimeoutMs);
    };
    const auto take = [&] {
        // Reads at most one byte past the cap. With a cap of 16384 and 16000 bytes held, it asks
        // for 385, so 16385 bytes are enough to tell the reply is too long without reading the
        // rest.
        result.body += reply->read(limits.maxReplyBytes + 1 - result.body.size());
        if (result.body.size() > limits.maxReplyBytes) {
            overLong = true;
            reply->abort();
        }
    };
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::requestSent, &loop, [&] { arm(Stage::Reading); });
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] { arm(Stage::Reading); });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        arm(Stage::Reading);
        take();
    });
    QObject::connect(&watchdog, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    arm(Stage::Connecting);
    // A reply that has already finished would never emit finished into this loop, so the wait is
    // skipped.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    watchdog.stop();

    // Checked first, because the abort the watchdog caused also sets an error that must not be
    // reported as a cancelled request.
    if (timedOut) {
        if (stage == Stage::Connecting)
            throw ConnectTimeoutError();
        throw ReadTimeoutError();
    }
    // Collects bytes that arrived after the last readyRead. This is skipped after an error or once
    // the cap is passed.
    if (!overLong && reply->error() == QNetworkReply::NoError)
        take();
    // Tested before the error, because the abort for an overlong reply also sets an error.
    if (overLong)
        throw VersionCheckError(kInvalidVersionReply);
    if (reply->error() != QNetworkReply::NoError)
        ThrowReplyError(*reply);
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    // resolved turns a relative Location such as "/new" into a full address against the current
    // one.
    if (target.isValid())
        result.location = url.resolved(target.toUrl());
    // A redirect passes with its location; any other status outside 2xx, such as 500, throws.
    if (result.location.isEmpty() && (result.status < 200 || result.status > 299))
        throw VersionCheckError(HttpStatusText(*reply));
    return result;
}

}  // namespace

std::string PostVersionQuery(QNetworkAccessManager& http, const HostAndPort& host, const VersionQueryLimits& limits) {
    const QByteArray form = FormBody();
    QUrl url(QString::fromStdString(HttpAddress(host, kVersionServicePath)));
    bool post = true;
    // With maxRedirects at 2, the first two redirects are followed and a third one throws, so at
    // most three requests go out.
    for (int redirects = 0;; ++redirects) {
        const Exchange exchange = Send(http, url, post ? &form : nullptr, limits);
        if (exchange.location.isEmpty())
            return exchange.body.toStdString();
        if (redirects == limits.maxRedirects)
            throw VersionCheckError(kTooManyRedirects);
        const QString scheme = exchange.location.scheme().toLower();
        // https is always allowed. Plain http is allowed only when the current address is also
        // http, so an https chain never drops to http.
        if (scheme != "https" && !(scheme == "http" && url.scheme().toLower() == "http"))
            throw VersionCheckError(kInsecureRedirect);
        // 307 and 308 repeat the form; the older codes are followed with GET, as browsers do.
        post = post && (exchange.status == 307 || exchange.status == 308);
        url = exchange.location;
    }
}
