#pragma once

#include <string>
#include <vector>

// Switches and values of a raw command line (program path included). Tokens are separated by
// blanks; a token beginning with a double quote runs to the next double quote or the end.
// At most kMaxTokens are seen.
class CCommandLineParameters {
public:
    static constexpr int kMaxTokens = 100;

    // Tokenises the process's own command line.
    explicit CCommandLineParameters(const std::string& switchChars);
    CCommandLineParameters(const std::string& switchChars, const std::string& rawCommandLine);

    int Count() const { return static_cast<int>(tokens_.size()); }
    // The token at index, with the following tokens appended (one blank each) when join is set.
    std::string Param(int index, bool join = false) const;
    // Index of the first switch (from index 1 on) with this name; 0 when there is none. A switch
    // with a colon matches by prefix: "/CX:abc" matches "C".
    int FindSwitch(const std::string& name, bool caseSensitive = false) const;
    // The text after the switch's colon, else the next token unless that is a switch, else the default.
    std::string SwitchValue(const std::string& name, const std::string& defaultValue,
                            bool caseSensitive = false) const;

private:
    bool IsSwitch(const std::string& token) const;

    std::string switchChars_;
    std::vector<std::string> tokens_;
};

// The process's command line as one text: arguments joined with blanks, an argument that holds a
// blank wrapped in double quotes.
std::string RawCommandLine();

// The process-wide parser ("-/"), read by the log set-up and for the splash switch.
const CCommandLineParameters& ProcessCommandLine();
