#pragma once

#include <stdexcept>
#include <string>

// A file mask the matcher cannot read, such as an unclosed "[".
class InvalidMaskError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "*" is any run of characters, "?" one character, "[...]" one character of a set or range ("[!...]"
// negates it); letter case is ignored. Characters are UTF-8 code points. Throws InvalidMaskError.
bool MatchesMask(const std::string& name, const std::string& mask);
