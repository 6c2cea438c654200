/*
 * Probes the network for the FTP client in two ways. CanOpenTcpConnection tries a real TCP
 * connection through TcpSocket and turns any std::exception into false. IsLocalNetworkHost
 * resolves a name and passes it only when every resolved address falls in a loopback, link-local,
 * private or unspecified range. The anonymous helpers sort each address: IPv4 addresses by prefix
 * masks, IPv6 addresses by prefix, with IPv4-mapped IPv6 addresses sent back to the IPv4 test.
 */
#include "ftp/ConnectProbe.h"

#include "ftp/TcpSocket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <cstring>
#include <exception>
#include <utility>

namespace {

constexpr int kProbeSliceMs = 200;

bool IsLocalIpv4(std::uint32_t address) {
    const auto inRange = [address](std::uint32_t network, int bits) {
        const std::uint32_t mask = bits == 0 ? 0 : ~std::uint32_t(0) << (32 - bits);
        return (address & mask) == network;
    };
    return inRange(0x7F000000, 8) ||   // 127.0.0.0/8 loopback
           inRange(0x0A000000, 8) ||   // 10.0.0.0/8
           inRange(0xAC100000, 12) ||  // 172.16.0.0/12
           inRange(0xC0A80000, 16) ||  // 192.168.0.0/16
           inRange(0xA9FE0000, 16) ||  // 169.254.0.0/16 link-local
           address == 0;
}

bool IsLocalAddress(const sockaddr* address) {
    if (address->sa_family == AF_INET)
        return IsLocalIpv4(ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr));
    if (address->sa_family != AF_INET6)
        return false;
    const in6_addr& v6 = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
    if (IN6_IS_ADDR_LOOPBACK(&v6) || IN6_IS_ADDR_LINKLOCAL(&v6) || IN6_IS_ADDR_UNSPECIFIED(&v6))
        return true;
    // Masking off the lowest bit of the first byte lets both 0xFC and 0xFD match.
    if ((v6.s6_addr[0] & 0xFE) == 0xFC)  // fc00::/7 unique local
        return true;
    // The last four bytes of ::ffff:a.b.c.d hold the IPv4 address in network order, so they are
    // copied out and converted with ntohl before the IPv4 test.
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        std::uint32_t v4 = 0;
        std::memcpy(&v4, v6.s6_addr + 12, sizeof v4);
        return IsLocalIpv4(ntohl(v4));
    }
    return false;
}

}  // namespace

bool CanOpenTcpConnection(const std::string& host, int port, int timeoutMs, SocketWaitPolicy waitPolicy) {
    try {
        TcpSocket socket(std::move(waitPolicy));
        // No bound address and no status callback are passed; reaching the next line means the
        // connection opened.
        socket.Connect(host, port, timeoutMs, "", kProbeSliceMs, {});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool IsLocalNetworkHost(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0)
        return false;
    // An empty result list counts as not local, and a single public address among several makes
    // the whole host not local.
    bool local = result != nullptr;
    for (const addrinfo* entry = result; entry; entry = entry->ai_next)
        local = local && IsLocalAddress(entry->ai_addr);
    freeaddrinfo(result);
    return local;
}
