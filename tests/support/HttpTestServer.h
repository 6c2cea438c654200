#pragma once

#include "support/ScriptedServer.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One request as the server read it.
struct HttpRequestSeen {
    std::string method;
    std::string target;   // as sent: a path, or an absolute address when sent to a proxy
    std::string head;     // the header lines as sent
    std::string body;
    // The value of a header (name without letter case), empty when absent.
    std::string Header(const std::string& name) const;
};

// A small HTTP server on 127.0.0.1: every connection gets its request read, then the handler's raw
// answer, then the connection closes. A stalled answer keeps the connection open and silent until
// the server stops.
class HttpTestServer {
public:
    struct Answer {
        std::string raw;
        bool stall = false;
    };
    using Handler = std::function<Answer(const HttpRequestSeen&)>;

    explicit HttpTestServer(Handler handler);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    int Port() const { return port_; }
    std::vector<HttpRequestSeen> Requests() const;

    // A complete response with Content-Length and "Connection: close".
    static std::string Response(int status, const std::string& reason, const std::string& body,
                                const std::string& extraHeaders = {});

private:
    void Serve(ScriptedConnection connection);

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::vector<ScriptedConnection> stalled_;
    mutable std::mutex mutex_;
    std::vector<HttpRequestSeen> requests_;
    std::thread thread_;
};
