/*
 * Trims blanks (any byte up to and including the space) from the ends of a string, and finds a
 * part within a text without regard to case.
 */
#include "ftp/TextTrim.h"

#include "model/DataItem.h"

namespace {

// The unsigned cast keeps bytes above 127, such as those inside UTF-8 characters, from counting as
// blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::string TrimRightBlanks(const std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1]))
        --end;
    return text.substr(0, end);
}

std::string TrimBlanks(const std::string& text) {
    std::size_t begin = 0;
    while (begin < text.size() && IsBlank(text[begin]))
        ++begin;
    // The leading blanks are cut here, and the trailing ones are cut from what remains.
    return TrimRightBlanks(text.substr(begin));
}

bool ContainsNoCase(const std::string& text, const std::string& part) {
    return AsciiUpper(text).find(AsciiUpper(part)) != std::string::npos;
}
