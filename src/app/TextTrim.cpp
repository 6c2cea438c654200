/*
 * Trims blanks and control characters, upper-cases ASCII letters and finds extensions, treating
 * every byte above the space as text.
 */
#include "app/TextTrim.h"

namespace {

// The unsigned cast keeps UTF-8 bytes, which are negative as char, from counting as blanks.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::string TrimRight(const std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && IsBlankOrControl(text[end - 1]))
        --end;
    return text.substr(0, end);
}

std::string Trim(const std::string& text) {
    std::size_t begin = 0;
    while (begin < text.size() && IsBlankOrControl(text[begin]))
        ++begin;
    return TrimRight(text.substr(begin));
}

std::string AsciiUpper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool ContainsNoCase(const std::string& text, const std::string& part) {
    return AsciiUpper(text).find(AsciiUpper(part)) != std::string::npos;
}

std::string ExtensionOf(const std::string& text) {
    const std::size_t dot = text.rfind('.');
    // "a.b/c" has no extension, since a "/" follows the dot; "x.ZIP" gives ".ZIP".
    if (dot == std::string::npos || text.find_first_of("/:", dot) != std::string::npos)
        return {};
    return text.substr(dot);
}

bool IsZipName(const std::string& path) { return AsciiUpper(ExtensionOf(path)) == ".ZIP"; }
