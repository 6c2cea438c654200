/*
 * Matches file names against masks made of "*", "?" and bracket sets, ignoring case for ASCII
 * letters. The mask and the name are both turned into code points first. ReadMask turns the whole
 * mask into tokens and throws InvalidMaskError on a bad set. MatchesMask then walks the tokens
 * along the name and backtracks only to the last "*" it has seen.
 */
#include "transfer/FileMask.h"

#include <cstddef>
#include <vector>

namespace {

// Only A to Z are folded; other letters keep their case, so É and é differ.
char32_t Fold(char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; }

// Code points of UTF-8 text; a byte that starts no valid sequence stands for itself, so any name
// can be matched.
std::vector<char32_t> CodePoints(const std::string& text) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The length comes from the lead byte alone, and a byte below 0xC0 or of 0xF8 and up is
        // one byte long. For example, 0xC3 0xA9 has length 2: the point starts as 0xC3 & 0x1F =
        // 0x03, then becomes (0x03 << 6) | 0x29 = 0xE9.
        const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
        char32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
        bool valid = i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3F);
        }
        // A truncated or broken sequence gives only its lead byte and advances by one, so the
        // bytes after it are read again as code points of their own.
        if (!valid || length == 1) {
            points.push_back(lead);
            ++i;
        } else {
            points.push_back(point);
            i += length;
        }
    }
    return points;
}

struct Range {
    char32_t low;
    char32_t high;
};

struct Token {
    enum class Kind { Literal, AnyOne, AnyRun, Set } kind = Kind::Literal;
    char32_t literal = 0;
    bool negated = false;
    std::vector<Range> ranges;

    // AnyRun never matches here, because MatchesMask handles "*" itself before calling Matches.
    bool Matches(char32_t c) const {
        switch (kind) {
        case Kind::Literal:
            return Fold(c) == literal;
        case Kind::AnyOne:
            return true;
        case Kind::Set: {
            bool inSet = false;
            for (const Range& range : ranges)
                inSet = inSet || (Fold(c) >= range.low && Fold(c) <= range.high);
            // Negation flips the membership, so [!a-c] accepts d but not b.
            return inSet != negated;
        }
        case Kind::AnyRun:
            break;
        }
        return false;
    }
};

[[noreturn]] void Invalid(const std::string& mask, const char* why) {
    throw InvalidMaskError("'" + mask + "' is not a valid file mask: " + why + ".");
}

// The whole mask is read first, so a fault is reported whatever name it meets.
std::vector<Token> ReadMask(const std::string& mask) {
    const std::vector<char32_t> points = CodePoints(mask);
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < points.size(); ++i) {
        Token token;
        if (points[i] == U'*') {
            token.kind = Token::Kind::AnyRun;
        } else if (points[i] == U'?') {
            token.kind = Token::Kind::AnyOne;
        } else if (points[i] == U'[') {
            token.kind = Token::Kind::Set;
            std::size_t at = i + 1;
            if (at < points.size() && points[at] == U'!') {
                token.negated = true;
                ++at;
            }
            while (at < points.size() && points[at] != U']') {
                Range range{Fold(points[at]), Fold(points[at])};
                // A "-" before the closing bracket is itself a member.
                if (at + 2 < points.size() && points[at + 1] == U'-' && points[at + 2] != U']') {
                    range.high = Fold(points[at + 2]);
                    if (range.high < range.low)
                        Invalid(mask, "a range runs backwards");
                    // Together with the ++at below, this passes the low end, the dash and the high
                    // end.
                    at += 2;
                }
                token.ranges.push_back(range);
                ++at;
            }
            // Running off the end means no "]" was found. "[]" fails as an empty set, because a
            // "]" right after "[" or "[!" closes the set at once.
            if (at >= points.size())
                Invalid(mask, "a \"[\" is not closed");
            if (token.ranges.empty())
                Invalid(mask, "a character set is empty");
            // i is left on the "]", and the for loop steps past it.
            i = at;
        } else {
            token.literal = Fold(points[i]);
        }
        tokens.push_back(token);
    }
    return tokens;
}

}  // namespace

bool MatchesMask(const std::string& name, const std::string& mask) {
    const std::vector<Token> tokens = ReadMask(mask);
    const std::vector<char32_t> text = CodePoints(name);
    // Greedy with one back-tracking point, the last "*": linear enough for any name.
    std::size_t t = 0, n = 0;
    // A starToken equal to tokens.size() means no "*" has been seen yet.
    std::size_t starToken = tokens.size(), starText = 0;
    while (n < text.size()) {
        if (t < tokens.size() && tokens[t].kind == Token::Kind::AnyRun) {
            starToken = t++;
            starText = n;
        } else if (t < tokens.size() && tokens[t].Matches(text[n])) {
            ++t;
            ++n;
        } else if (starToken < tokens.size()) {
            // On a mismatch after a "*", the "*" takes one more character and matching restarts
            // just after it. For "*.txt" against "a.b.txt", the "*" grows to "a", where "."
            // matches, but "b" fails against "t". It then grows to "a.b", and ".txt" matches.
            t = starToken + 1;
            n = ++starText;
        } else {
            return false;
        }
    }
    // Trailing "*" tokens match the empty rest, so "abc" matches "abc*".
    while (t < tokens.size() && tokens[t].kind == Token::Kind::AnyRun)
        ++t;
    return t == tokens.size();
}
