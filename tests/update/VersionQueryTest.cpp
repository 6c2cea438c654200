#include "ftp/FtpErrors.h"
#include "support/HttpTestServer.h"
#include "update/HttpProxySetup.h"
#include "update/VersionCheckError.h"
#include "update/VersionQuery.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkProxy>

#include <cstdlib>
#include <string>

namespace {

const char* const kReply = "OK\r\n1.30\r\nwww.oxwold.example/download\r\n";

HttpTestServer::Answer Ok(const std::string& body = kReply) { return {HttpTestServer::Response(200, "OK", body)}; }

// Sets http_proxy for one test; the test process runs without one.
class ProxyVariable {
public:
    explicit ProxyVariable(const std::string& value) { ::setenv("http_proxy", value.c_str(), 1); }
    ~ProxyVariable() { ::unsetenv("http_proxy"); }
};

TEST(VersionQueryTest, PostsTheFormWithTheHeadersOfTheService) {
    HttpTestServer server([](const HttpRequestSeen&) { return Ok(); });
    QNetworkAccessManager http;
    EXPECT_EQ(PostVersionQuery(http, {"127.0.0.1", server.Port()}), kReply);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/registration/version_check.php");
    EXPECT_EQ(requests[0].body, "Product=PARVANE_01&state=query");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].Header("Accept"), "text/html, */*");
    EXPECT_EQ(requests[0].Header("Connection"), "close");
}

TEST(VersionQueryTest, FollowsTwoRedirectsWithoutCookies) {
    const struct {
        int status;
        int redirects;
        const char* laterMethod;  // 307 repeats the form, 302 goes on with GET
    } cases[] = {{307, 2, "POST"}, {302, 2, "GET"}, {307, 3, "POST"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " x" + std::to_string(c.redirects));
        int hops = 0;
        HttpTestServer server([&hops, &c](const HttpRequestSeen&) {
            if (hops == c.redirects)
                return Ok();
            return HttpTestServer::Answer{HttpTestServer::Response(
                c.status, "Moved", "", "Location: /hop" + std::to_string(++hops) + "\r\nSet-Cookie: id=1\r\n")};
        });
        QNetworkAccessManager http;
        if (c.redirects == 2) {
            EXPECT_EQ(PostVersionQuery(http, {"127.0.0.1", server.Port()}), kReply);
        } else {
            EXPECT_THROW(PostVersionQuery(http, {"127.0.0.1", server.Port()}), VersionCheckError);
        }
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 3u);
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[2].target, "/hop2");
        for (size_t i = 1; i < requests.size(); ++i) {
            EXPECT_EQ(requests[i].method, c.laterMethod);
            EXPECT_EQ(requests[i].body, c.laterMethod == std::string("POST") ? "Product=PARVANE_01&state=query" : "");
        }
        for (const HttpRequestSeen& request : requests)
            EXPECT_EQ(request.Header("Cookie"), "") << request.target;
    }
}

TEST(VersionQueryTest, StopsReadingAnOverLongReply) {
    HttpTestServer server([](const HttpRequestSeen&) { return Ok("OK\r\n1.30\r\nhost/\r\n" + std::string(1 << 20, 'x')); });
    QNetworkAccessManager http;
    try {
        PostVersionQuery(http, {"127.0.0.1", server.Port()});
        ADD_FAILURE() << "accepted";
    } catch (const VersionCheckError& error) {
        EXPECT_STREQ(error.what(), "Invalid results returned by server");
    }
}

TEST(VersionQueryTest, StalledServersEndWithTheirTimeOut) {
    HttpTestServer silent([](const HttpRequestSeen&) { return HttpTestServer::Answer{"", true}; });
    HttpTestServer dripping([](const HttpRequestSeen&) {
        return HttpTestServer::Answer{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nOK\r\n", true};
    });
    VersionQueryLimits limits;
    limits.readTimeoutMs = 300;
    for (const HttpTestServer* server : {&silent, &dripping}) {
        QNetworkAccessManager http;
        QElapsedTimer clock;
        clock.start();
        EXPECT_THROW(PostVersionQuery(http, {"127.0.0.1", server->Port()}, limits), ReadTimeoutError);
        EXPECT_LT(clock.elapsed(), 3000);
    }
}

TEST(VersionQueryTest, GoesThroughTheSystemProxyWithItsCredentials) {
    HttpTestServer proxy([](const HttpRequestSeen& request) {
        if (request.Header("Proxy-Authorization").empty())
            return HttpTestServer::Answer{HttpTestServer::Response(407, "Proxy Authentication Required", "",
                                                                   "Proxy-Authenticate: Basic realm=\"test\"\r\n")};
        return Ok();
    });
    ProxyVariable variable("http://tester:s%40cret@127.0.0.1:" + std::to_string(proxy.Port()));
    QNetworkAccessManager http;
    SetupHTTPProxy(http);
    EXPECT_EQ(http.proxy().type(), QNetworkProxy::HttpProxy);
    // Port 9 is closed: only the proxy can have answered.
    EXPECT_EQ(PostVersionQuery(http, {"127.0.0.1", 9}), kReply);
    const auto requests = proxy.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().target, "http://127.0.0.1:9/registration/version_check.php");
    // "tester:s@cret"
    EXPECT_EQ(requests.back().Header("Proxy-Authorization"), "Basic dGVzdGVyOnNAY3JldA==");
}

TEST(VersionQueryTest, ProxySetupKeepsOrClearsTheClientsProxy) {
    const QNetworkProxy earlier(QNetworkProxy::HttpProxy, "earlier.example", 3128);
    const struct {
        const char* variable;  // nullptr: unset
        QNetworkProxy::ProxyType type;
        const char* host;
        int port;
    } cases[] = {
        {nullptr, QNetworkProxy::NoProxy, "", 0},
        {"", QNetworkProxy::NoProxy, "", 0},
        {"127.0.0.1:3129", QNetworkProxy::HttpProxy, "127.0.0.1", 3129},
        {"http://127.0.0.1", QNetworkProxy::HttpProxy, "earlier.example", 3128},
        {"socks5://127.0.0.1:1080", QNetworkProxy::HttpProxy, "earlier.example", 3128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable ? c.variable : "(unset)");
        if (c.variable)
            ::setenv("http_proxy", c.variable, 1);
        QNetworkAccessManager http;
        http.setProxy(earlier);
        SetupHTTPProxy(http);
        ::unsetenv("http_proxy");
        EXPECT_EQ(http.proxy().type(), c.type);
        EXPECT_EQ(http.proxy().hostName().toStdString(), c.host);
        EXPECT_EQ(http.proxy().port(), c.port);
    }
}

}  // namespace
