/*
 * Holds the process's arguments as tokens and answers questions about switches, which are tokens
 * that begin with one of the given switch characters. The one-argument constructor reads
 * /proc/self/cmdline through ProcessArguments. Both constructors cap the list at kMaxTokens.
 * FindSwitch locates a switch by name, and SwitchValue uses it to return the text after a colon or
 * the following token. ProcessCommandLine holds one shared instance with "-" and "/" as switch
 * characters, built on first use.
 */
#include "app/CommandLineParameters.h"

#include <strings.h>

#include <fstream>
#include <iterator>
#include <utility>

CCommandLineParameters::CCommandLineParameters(const std::string& switchChars)
    : CCommandLineParameters(switchChars, ProcessArguments()) {}

CCommandLineParameters::CCommandLineParameters(const std::string& switchChars, std::vector<std::string> arguments)
    : switchChars_(switchChars), tokens_(std::move(arguments)) {
    // Tokens past the cap are dropped, so Count and every lookup ignore them.
    if (tokens_.size() > static_cast<size_t>(kMaxTokens))
        tokens_.resize(static_cast<size_t>(kMaxTokens));
}

std::string CCommandLineParameters::Param(int index, bool join) const {
    if (index < 0 || index >= Count())
        return "";
    std::string result = tokens_[static_cast<size_t>(index)];
    // For tokens ["prog", "x", "y"], Param(1, true) gives "x y".
    if (join) {
        for (size_t i = static_cast<size_t>(index) + 1; i < tokens_.size(); ++i)
            result += " " + tokens_[i];
    }
    return result;
}

bool CCommandLineParameters::IsSwitch(const std::string& token) const {
    return !token.empty() && switchChars_.find(token[0]) != std::string::npos;
}

int CCommandLineParameters::FindSwitch(const std::string& name, bool caseSensitive) const {
    std::string wanted = name;
    // The name may be given with or without its switch character, so "-C" and "C" look for the
    // same switch; an empty name finds nothing.
    if (IsSwitch(wanted))
        wanted.erase(0, 1);
    if (wanted.empty())
        return 0;
    // Compares the first length characters; a string shorter than length never matches.
    const auto equal = [caseSensitive](const std::string& a, const std::string& b, size_t length) {
        if (a.size() < length || b.size() < length)
            return false;
        return caseSensitive ? a.compare(0, length, b, 0, length) == 0
                             : ::strncasecmp(a.c_str(), b.c_str(), length) == 0;
    };
    // The search starts at 1, so the program path is never taken as a switch even though it
    // usually begins with "/".
    for (int i = 1; i < Count(); ++i) {
        const std::string& token = tokens_[static_cast<size_t>(i)];
        if (!IsSwitch(token))
            continue;
        const std::string rest = token.substr(1);
        // With a colon only the prefix counts, so "-CX:abc" matches both "C" and "CX". Without a
        // colon the whole rest must match, so "-CX" does not match "C".
        const bool matches = rest.find(':') != std::string::npos
                                 ? equal(rest, wanted, wanted.size())
                                 : rest.size() == wanted.size() && equal(rest, wanted, wanted.size());
        if (matches)
            return i;
    }
    return 0;
}

std::string CCommandLineParameters::SwitchValue(const std::string& name, const std::string& defaultValue,
                                                bool caseSensitive) const {
    const int index = FindSwitch(name, caseSensitive);
    if (index == 0)
        return defaultValue;
    const std::string& token = tokens_[static_cast<size_t>(index)];
    const size_t colon = token.find(':');
    // The first colon in the found token splits off the value: "-name:abc" gives "abc", and
    // "-name:" gives "".
    if (colon != std::string::npos)
        return token.substr(colon + 1);
    // Taken whole even when it begins like a switch: a connection may be named "-backup" or "/srv box".
    if (index + 1 < Count())
        return tokens_[static_cast<size_t>(index) + 1];
    // A switch in the last position with no colon has no value to take, so the default is
    // returned.
    return defaultValue;
}

std::vector<std::string> ProcessArguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    // The file holds each argument followed by a NUL.
    const std::string arguments((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> result;
    size_t start = 0;
    while (start < arguments.size()) {
        size_t end = arguments.find('\0', start);
        if (end == std::string::npos)
            end = arguments.size();
        result.push_back(arguments.substr(start, end - start));
        // Skipping the NUL means the final terminator ends the loop without an extra empty token,
        // while an empty argument still gives an empty token: "a\0\0b\0" gives "a", "" and "b".
        start = end + 1;
    }
    return result;
}

const CCommandLineParameters& ProcessCommandLine() {
    // A function-local static is built once, on the first call, and C++ makes that initialisation
    // thread-safe.
    static const CCommandLineParameters parameters("-/");
    return parameters;
}
