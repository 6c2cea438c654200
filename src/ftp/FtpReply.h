#pragma once

#include <functional>
#include <string>
#include <vector>

struct FtpReply {
    int NumericCode = 0;
    std::string TextCode;
    std::vector<std::string> Text;

    // The text lines, each followed by CR LF (the message of a refused reply).
    std::string FormattedText() const;
};

// Longest control-connection line, and most lines one reply may have.
constexpr std::size_t MaxReplyLineLength = 16384;
constexpr std::size_t MaxReplyLines = 10000;

// Removes leading and trailing blanks and control characters.
std::string TrimControl(const std::string& text);

// Reads one reply (single or multi-line) from successive raw lines, as readLine gives them.
// Throws LineTooLongError when the reply has more than MaxReplyLines lines.
FtpReply ReadReply(const std::function<std::string()>& readLine);

// Builds the record from the lines of one reply (already trimmed, none empty).
FtpReply ParseReply(const std::vector<std::string>& lines);
