/*
 * Turns server traffic into lines for the server log pane and the status bar. Text is split at
 * line feeds with trailing blanks trimmed. ReceivedLogText carries an unfinished line between Add
 * calls, so Flush has to run before other text is logged or that line would come out after it.
 * Sent commands are logged with their secret arguments hidden, and replies are scanned for a quota
 * text.
 */
#include "session/ServerLogText.h"

#include "app/TextTrim.h"

#include <utility>

namespace {

const char* const kFiltered = "(* content filtered *)";

// Lines of a reply split at carriage returns and line feeds, each with the
// characters in skipAtStart removed from its front.
std::vector<std::string> ReplyLines(const std::string& reply, const std::string& skipAtStart) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Using <= lets a reply that ends in a line break reach one more, empty piece; it is dropped
    // below like any empty line.
    while (start <= reply.size()) {
        const std::size_t end = reply.find_first_of("\r\n", start);
        const std::string line = reply.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Empty pieces, such as the one between \r and \n, and pieces made only of skipped
        // characters are dropped.
        const std::size_t first = line.find_first_not_of(skipAtStart);
        if (first != std::string::npos)
            lines.push_back(line.substr(first));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::vector<std::string> SplitLogLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t lineFeed = text.find('\n');
    // Once a line feed is present, lines end only at line feeds: "a\nb" yields just "a". Add
    // always passes text cut right after its last line feed.
    if (lineFeed == std::string::npos) {
        lines.push_back(TrimRight(text));
        return lines;
    }
    while (lineFeed != std::string::npos) {
        lines.push_back(TrimRight(text.substr(start, lineFeed - start)));
        start = lineFeed + 1;
        lineFeed = text.find('\n', start);
    }
    return lines;
}

std::vector<std::string> ReceivedLogText::Add(const std::string& data) {
    // The tag goes in front only when nothing is pending, that is when the chunk starts a line.
    // Example with tag "R: ": Add("ab") returns nothing and holds "R: ab"; Add("c\nd") returns "R:
    // abc" and holds "d".
    std::string text = pending_.empty() ? tag_ + data : pending_ + data;
    const std::size_t lastLineFeed = text.rfind('\n');
    if (lastLineFeed == std::string::npos) {
        pending_ = std::move(text);
        return {};
    }
    pending_ = text.substr(lastLineFeed + 1);
    text.erase(lastLineFeed + 1);
    return SplitLogLines(text);
}

std::vector<std::string> ReceivedLogText::Flush() {
    if (pending_.empty())
        return {};
    return SplitLogLines(std::exchange(pending_, std::string()));
}

std::string FilterSecrets(const std::string& command) {
    // The prefix is matched at position 0 on the upper-cased text and kept in upper case: "pass x"
    // becomes "PASS (* content filtered *)".
    static const char* const secretCommands[] = {"USER ", "PASS ", "ACCT ", "ACCOUNT ", "SITE PSWD ", "PSWD "};
    const std::string upper = AsciiUpper(command);
    for (const char* prefix : secretCommands)
        if (upper.rfind(prefix, 0) == 0)
            return prefix + std::string(kFiltered);
    return command;
}

std::optional<std::string> QuotaAnnouncement(const std::string& reply) {
    // First form: the last line holding both "authorized" and "bytes", with a leading reply code
    // and its '-' or ' ' cut off and at most 255 characters kept. Example: "226-You are authorized
    // 5000 bytes" gives "Quota: You are authorized 5000 bytes".
    if (ContainsNoCase(reply, "authorized") && ContainsNoCase(reply, "bytes")) {
        std::string quota;
        for (const std::string& line : ReplyLines(reply, " ")) {
            if (!ContainsNoCase(line, "authorized") || !ContainsNoCase(line, "bytes"))
                continue;
            const bool numbered = line.size() > 3 && (line[3] == '-' || line[3] == ' ');
            quota = "Quota: " + Trim(numbered ? line.substr(4, 255) : line);
        }
        return Trim(quota);
    }
    if (ContainsNoCase(reply, "quota")) {
        std::string quota;
        // Second form: every line mentioning quota, with leading spaces, digits and dashes
        // removed, joined by two spaces.
        for (const std::string& line : ReplyLines(reply, " 0123456789-"))
            if (ContainsNoCase(line, "quota"))
                quota += Trim(line) + "  ";
        if (!quota.empty())
            return Trim(quota);
    }
    return std::nullopt;
}
