/*
 * Turns raw control-connection lines into FtpReply records. ReadReply skips blank lines and groups
 * a multi-line reply until its closing "code space" line. ParseReply then takes the numeric code
 * from the first line and strips the code prefix from every text line that repeats it.
 */
#include "ftp/FtpReply.h"

#include "ftp/FtpErrors.h"

#include <charconv>
#include <strings.h>

namespace {

// The unsigned cast keeps bytes above 0x7F from counting as control characters when char is
// signed.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7f'; }

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

std::string TrimLeadingBlanks(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// Drops the code and its separator, so "230 OK" gives "OK"; a line of four characters or fewer
// gives an empty string.
std::string FromFifthCharacter(const std::string& line) { return line.size() > 4 ? line.substr(4) : std::string(); }

}  // namespace

std::string FtpReply::FormattedText() const {
    std::string result;
    for (const std::string& line : Text)
        result += line + "\r\n";
    return result;
}

std::string TrimControl(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlankOrControl(text[begin]))
        ++begin;
    while (end > begin && IsBlankOrControl(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

FtpReply ReadReply(const std::function<std::string()>& readLine) {
    // Blank lines count too, so that a server sending nothing but line ends cannot keep us here.
    std::size_t linesRead = 0;
    auto nextLine = [&readLine, &linesRead] {
        for (;;) {
            if (++linesRead > MaxReplyLines)
                throw LineTooLongError();
            std::string line = TrimControl(readLine());
            if (!line.empty())
                return line;
        }
    };
    std::vector<std::string> lines{nextLine()};
    // A fourth character '-' opens a multi-line reply, e.g. "220-Hello" waits for a line starting
    // "220 ".
    if (lines[0].size() > 3 && lines[0][3] == '-') {
        const std::string terminator = lines[0].substr(0, 3) + " ";
        for (;;) {
            lines.push_back(nextLine());
            const std::string& line = lines.back();
            // A line shorter than four characters also ends the reply.
            if (line.size() < 4 || StartsWithNoCase(line, terminator))
                break;
        }
    }
    return ParseReply(lines);
}

FtpReply ParseReply(const std::vector<std::string>& lines) {
    FtpReply reply;
    if (lines.empty())
        return reply;
    // "220-Hello" gives "220-", which becomes "220"; "220 Ready" trims to "220".
    reply.TextCode = TrimControl(lines[0].substr(0, 4));
    if (reply.TextCode.size() == 4 && reply.TextCode.back() == '-')
        reply.TextCode.pop_back();
    int code = 0;
    const char* first = reply.TextCode.data();
    const char* last = first + reply.TextCode.size();
    const auto [end, error] = std::from_chars(first, last, code);
    // A code that is not all digits, such as "2x0", leaves NumericCode at 0.
    reply.NumericCode = (error == std::errc() && end == last) ? code : 0;
    reply.Text.push_back(FromFifthCharacter(lines[0]));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // "220-more" keeps "more"; a line without the code, such as "  note", keeps "note".
        if (strcasecmp(line.substr(0, 3).c_str(), reply.TextCode.c_str()) == 0)
            reply.Text.push_back(FromFifthCharacter(line));
        else
            reply.Text.push_back(TrimLeadingBlanks(line));
    }
    return reply;
}
