#include "update/VersionReply.h"

#include "app/TextTrim.h"
#include "update/VersionCheckError.h"

#include <vector>

namespace {

bool IsHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Lines split at CR LF, LF or CR; a final line break starts no further line. Blank lines before the
// "OK" are dropped, so the version is always the line after it.
std::vector<std::string> ReplyLines(const std::string& reply) {
    std::vector<std::string> lines;
    size_t position = 0;
    // Every byte up to and including space counts, so control characters ahead of "OK" are skipped
    // too.
    while (position < reply.size() && static_cast<unsigned char>(reply[position]) <= ' ')
        ++position;
    while (position < reply.size()) {
        const size_t end = reply.find_first_of("\r\n", position);
        if (end == std::string::npos) {
            lines.push_back(reply.substr(position));
            break;
        }
        lines.push_back(reply.substr(position, end - position));
        // For "OK\r\n1.2\r\n", the CR LF pair advances by two, giving "OK" and "1.2"; a lone CR or
        // LF advances by one. A blank line between two lines yields an empty line.
        position = end + (reply.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

}  // namespace

bool IsVersionReplyAccepted(const std::string& reply) { return Trim(reply).starts_with("OK"); }

AvailableVersion ReadVersionReply(const std::string& reply) {
    const std::vector<std::string> lines = ReplyLines(reply);
    if (lines.size() < 3)
        throw VersionCheckError(kInvalidVersionReply);
    AvailableVersion available;
    available.version = Trim(lines[1]);
    const std::string address = Trim(lines[2]);
    if (IsPlainHostAndPath(address))
        available.downloadAddress = "http://" + address;
    return available;
}

bool IsPlainHostAndPath(const std::string& address) {
    for (const char c : address)
        if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F || c == '\\')
            return false;
    // The host ends at the first "/", "?" or "#". Because "@" is not a host character,
    // "user@host/x" is refused at the name check.
    const size_t hostEnd = address.find_first_of("/?#");
    const std::string host = address.substr(0, hostEnd);
    const size_t colon = host.find(':');
    const std::string name = host.substr(0, colon);
    if (name.empty() || !IsHostCharacter(name.front()) || name.front() == '.' || name.front() == '-')
        return false;
    for (const char c : name)
        if (!IsHostCharacter(c))
            return false;
    if (colon == std::string::npos)
        return true;
    const std::string port = host.substr(colon + 1);
    // Examples: "host:8080/x" passes, while "host:/x" and "host:80a/x" do not.
    if (port.empty() || port.size() > 5)
        return false;
    for (const char c : port)
        if (!IsDigit(c))
            return false;
    return true;
}
