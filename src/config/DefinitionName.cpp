/*
 * Gives the reason a connection name is refused, either control bytes or leading or trailing
 * blanks, or an empty string when the name is acceptable.
 */
#include "config/DefinitionName.h"

#include "app/TextTrim.h"

#include <algorithm>

std::string DefinitionNameFault(const std::string& name) {
    const bool control = std::any_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes of 0x80 and above pass, so UTF-8 names are accepted.
        return byte < 0x20 || byte == 0x7f;
    });
    if (control || Trim(name) != name)
        return "A connection name cannot begin or end with a blank or hold control characters";
    return {};
}
