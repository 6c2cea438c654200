/*
 * Checks server names before they become local paths, and makes names printable.
 */
#include "transfer/LocalNames.h"

bool IsSafeLocalName(const std::string& name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    // The explicit length of 5 keeps the NUL among the refused characters.
    return name.find_first_of(std::string("/\\\r\n\0", 5)) == std::string::npos;
}

std::string PrintableName(const std::string& name) {
    std::string shown = name;
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return shown;
}
