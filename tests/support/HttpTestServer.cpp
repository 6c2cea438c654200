/*
 * Runs a small HTTP server on loopback for tests. The constructor binds a port chosen by the
 * kernel and starts one thread that polls the listener, accepts connections one at a time and
 * hands each to Serve. Serve reads the head up to the blank line, splits out the method, target
 * and body, and records the request under mutex_ so that Requests can copy the list from the
 * test's thread. It then sends the handler's raw answer. A connection closes when its
 * ScriptedConnection is destroyed at the end of Serve, unless the answer stalls, in which case it
 * waits in stalled_ until the server is destroyed.
 */
#include "support/HttpTestServer.h"

#include "app/TextTrim.h"
#include "support/LoopbackSocket.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <utility>

namespace {

// Poll slice of the accept loop: stopping_ is checked at least this often, so the destructor's
// join waits about this long at most when no request is being served.
const int kPollMs = 50;
// Wait for each chunk of a request; a client silent this long ends the read.
const int kRequestWaitMs = 5000;

}  // namespace

std::string HttpRequestSeen::Header(const std::string& name) const {
    // Both sides are uppercased so the match ignores letter case, and the colon keeps
    // "Content-Length" from matching a longer name such as "Content-Length-Extra".
    const std::string wanted = AsciiUpper(name) + ":";
    // Starting at the first CR LF skips the request line, so only header lines are matched.
    size_t position = head.find("\r\n");
    while (position != std::string::npos && position + 2 < head.size()) {
        const size_t end = head.find("\r\n", position + 2);
        // The line runs from just past the CR LF to the next one, or to the end of head for the
        // last header, since head stops before the blank line.
        const std::string line = head.substr(position + 2, end == std::string::npos ? end : end - position - 2);
        if (AsciiUpper(line).starts_with(wanted))
            return Trim(line.substr(wanted.size()));
        position = end;
    }
    return {};
}

HttpTestServer::HttpTestServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = LoopbackAddress(0);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);
    // The handler runs on this thread, so a slow handler delays every later connection.
    thread_ = std::thread([this] {
        while (!stopping_) {
            pollfd entry{listener_, POLLIN, 0};
            // On time-out or error the loop goes back to check stopping_ instead of blocking in
            // accept.
            if (::poll(&entry, 1, kPollMs) <= 0)
                continue;
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                Serve(ScriptedConnection(fd));
        }
    });
}

HttpTestServer::~HttpTestServer() {
    stopping_ = true;
    thread_.join();
    ::close(listener_);
}

std::vector<HttpRequestSeen> HttpTestServer::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::string HttpTestServer::Response(int status, const std::string& reason, const std::string& body,
                                     const std::string& extraHeaders) {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: text/html\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
}

void HttpTestServer::Serve(ScriptedConnection connection) {
    std::string data;
    size_t headEnd = std::string::npos;
    // Chunks are gathered until the blank line shows up; a connection that closes or goes quiet
    // first is dropped without being recorded.
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
        const std::string chunk = connection.ReceiveSome(kRequestWaitMs);
        if (chunk.empty())
            return;
        data += chunk;
    }
    HttpRequestSeen request;
    request.head = data.substr(0, headEnd);
    const std::string requestLine = request.head.substr(0, request.head.find("\r\n"));
    const size_t firstBlank = requestLine.find(' ');
    request.method = requestLine.substr(0, firstBlank);
    // The target is what lies between the first and the last blank: "GET /a HTTP/1.1" gives "/a".
    request.target = requestLine.substr(firstBlank + 1, requestLine.rfind(' ') - firstBlank - 1);
    request.body = data.substr(headEnd + 4);
    const std::string lengthText = request.Header("Content-Length");
    // Without Content-Length the body is whatever came with the head. If the client stops early,
    // the request is recorded with the shorter body.
    const size_t length = lengthText.empty() ? 0 : std::stoul(lengthText);
    while (request.body.size() < length) {
        const std::string chunk = connection.ReceiveSome(kRequestWaitMs);
        if (chunk.empty())
            break;
        request.body += chunk;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
    }
    // The handler is called outside the lock, so a test may call Requests from inside its handler.
    const Answer answer = handler_(request);
    try {
        connection.Send(answer.raw);
    } catch (const std::exception&) {
        return;  // the client gave up first
    }
    // Moving the connection into stalled_ keeps its descriptor open after Serve returns, so the
    // client sees neither an answer's end nor a close.
    if (answer.stall)
        stalled_.push_back(std::move(connection));
}
