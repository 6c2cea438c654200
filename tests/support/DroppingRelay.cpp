#include "support/DroppingRelay.h"

#include "support/LoopbackSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

struct Pair {
    int client;
    int server;
    // Keeping the bytes past the last line feed means a command split across reads is still
    // checked as one line.
    std::string clientText;   // the client's unfinished line
    // The default time point lies in the past, so a pair holds nothing until a matching command
    // sets this.
    Clock::time_point holdUntil{};
    // While this holds anything, later server data is appended too, so the order is kept until the
    // loop sends it all.
    std::string heldBack;     // the server's data while held
};

void ClosePair(Pair& pair) {
    ::close(pair.client);
    ::close(pair.server);
}

}  // namespace

DroppingRelay::DroppingRelay(int upstreamPort) : upstreamPort_(upstreamPort) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = LoopbackAddress(0);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 8) != 0)
        throw std::runtime_error("relay cannot listen");
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    if (::pipe(wakeUp_) != 0)
        throw std::runtime_error("relay cannot make its pipe");
    // The thread starts last because Run polls both the listener and the pipe.
    thread_ = std::thread([this] { Run(); });
}

DroppingRelay::~DroppingRelay() {
    // The flag is set before the wake byte, so the relay thread sees it at its next loop check
    // after poll returns.
    stopping_ = true;
    const char wake = 's';
    static_cast<void>(::write(wakeUp_[1], &wake, 1));
    thread_.join();
    ::close(listener_);
    ::close(wakeUp_[0]);
    ::close(wakeUp_[1]);
}

void DroppingRelay::DropAll() {
    // The relay thread clears the flag only after closing every pair, so the wait below returns
    // once all of them are closed.
    dropRequested_ = true;
    const char wake = 'd';
    static_cast<void>(::write(wakeUp_[1], &wake, 1));
    // Done once the relay thread has seen the request.
    while (dropRequested_)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void DroppingRelay::HoldRepliesAfter(const std::string& commandPrefix, int holdMs) {
    std::lock_guard<std::mutex> lock(holdMutex_);
    // The prefix applies once: the relay thread clears it on the first matching client line,
    // whichever pair it is on.
    holdPrefix_ = commandPrefix;
    holdMs_ = holdMs;
}

void DroppingRelay::Run() {
    const auto ForwardClient = [this](Pair& pair) {
        char buffer[16384];
        const ssize_t count = ::recv(pair.client, buffer, sizeof buffer, 0);
        // A failed or short send to the server also counts as the pair closing.
        if (count <= 0 || ::send(pair.server, buffer, static_cast<std::size_t>(count), MSG_NOSIGNAL) != count)
            return false;
        pair.clientText.append(buffer, static_cast<std::size_t>(count));
        std::lock_guard<std::mutex> lock(holdMutex_);
        // Each complete line is checked against the prefix and then removed. For "RETR a\r\nLI",
        // RETR is checked and "LI" is kept.
        for (std::size_t end = pair.clientText.find('\n'); end != std::string::npos;
             end = pair.clientText.find('\n')) {
            if (!holdPrefix_.empty() && pair.clientText.rfind(holdPrefix_, 0) == 0) {
                // The hold is timed from when the relay saw the command line.
                pair.holdUntil = Clock::now() + std::chrono::milliseconds(holdMs_);
                holdPrefix_.clear();
            }
            pair.clientText.erase(0, end + 1);
        }
        return true;
    };
    const auto ForwardServer = [](Pair& pair) {
        char buffer[16384];
        const ssize_t count = ::recv(pair.server, buffer, sizeof buffer, 0);
        if (count <= 0)
            return false;
        // A non-empty heldBack also diverts new data, so bytes that arrive after the hold ends
        // still queue behind earlier held bytes.
        if (Clock::now() < pair.holdUntil || !pair.heldBack.empty()) {
            pair.heldBack.append(buffer, static_cast<std::size_t>(count));
            return true;
        }
        return ::send(pair.client, buffer, static_cast<std::size_t>(count), MSG_NOSIGNAL) == count;
    };
    std::vector<Pair> pairs;
    while (!stopping_) {
        // Entries 0 and 1 are the wake pipe and the listener. Pair i then adds its client at 2+2i
        // and its server at 3+2i, the layout indexed below.
        std::vector<pollfd> waits{{wakeUp_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        for (const Pair& pair : pairs) {
            waits.push_back({pair.client, POLLIN, 0});
            waits.push_back({pair.server, POLLIN, 0});
        }
        // Poll waits at most one second, or until the nearest hold ends; a hold with 250 ms left
        // makes pollMs 250.
        int pollMs = 1000;
        for (Pair& pair : pairs) {
            if (pair.heldBack.empty())
                continue;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(pair.holdUntil - Clock::now());
            if (left.count() <= 0) {
                // Held data whose time is up goes out in one send before polling, and its result
                // is ignored.
                static_cast<void>(::send(pair.client, pair.heldBack.data(), pair.heldBack.size(), MSG_NOSIGNAL));
                pair.heldBack.clear();
            } else {
                pollMs = std::min<int>(pollMs, static_cast<int>(left.count()));
            }
        }
        // On a timeout the loop starts over, which also sends any hold that has just ended.
        if (::poll(waits.data(), waits.size(), pollMs) <= 0)
            continue;
        if (waits[0].revents) {
            char drained[16];
            static_cast<void>(::read(wakeUp_[0], drained, sizeof drained));
            // A stop byte only drains the pipe; stopping_ is checked at the loop head after this
            // pass.
            if (dropRequested_) {
                for (Pair& pair : pairs)
                    ClosePair(pair);
                pairs.clear();
                dropRequested_ = false;
                // Skipping the rest of the pass avoids forwarding on revents that belong to pairs
                // just closed.
                continue;
            }
        }
        std::vector<Pair> alive;
        // Surviving pairs are copied into a new vector, so the indexes into waits stay valid
        // during the pass.
        for (std::size_t index = 0; index < pairs.size(); ++index) {
            const pollfd& client = waits[2 + index * 2];
            const pollfd& server = waits[3 + index * 2];
            bool open = true;
            if (client.revents)
                open = ForwardClient(pairs[index]);
            if (open && server.revents)
                open = ForwardServer(pairs[index]);
            if (open)
                alive.push_back(pairs[index]);
            else
                ClosePair(pairs[index]);
        }
        pairs = alive;
        // A new pair is added only after the existing ones are handled, so it is polled from the
        // next pass on. If the upstream connect fails, both sockets are closed and the client's
        // connection ends.
        if (waits[1].revents) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in upstream = LoopbackAddress(upstreamPort_);
            if (client >= 0 && ::connect(server, reinterpret_cast<sockaddr*>(&upstream), sizeof upstream) == 0) {
                pairs.push_back({client, server, {}, {}, {}});
            } else {
                ::close(client);
                ::close(server);
            }
        }
    }
    // Pairs still open when the loop stops are closed here; the destructor closes the listener and
    // the pipe after the join.
    for (Pair& pair : pairs)
        ClosePair(pair);
}
