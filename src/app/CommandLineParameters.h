#pragma once

#include <string>
#include <vector>

// Switches and values of the program's arguments (program path first). Each argument is one token
// as the program received it, never split again at blanks or quotes. At most kMaxTokens are seen.
class CCommandLineParameters {
public:
    static constexpr int kMaxTokens = 100;

    // The process's own arguments.
    explicit CCommandLineParameters(const std::string& switchChars);
    CCommandLineParameters(const std::string& switchChars, std::vector<std::string> arguments);

    int Count() const { return static_cast<int>(tokens_.size()); }
    // The token at index, with the following tokens appended (one blank each) when join is set.
    std::string Param(int index, bool join = false) const;
    // Index of the first switch (from index 1 on) with this name; 0 when there is none. A switch
    // with a colon matches by prefix: "/CX:abc" matches "C".
    int FindSwitch(const std::string& name, bool caseSensitive = false) const;
    // The text after the switch's colon, else the whole next argument, else the default.
    std::string SwitchValue(const std::string& name, const std::string& defaultValue,
                            bool caseSensitive = false) const;

private:
    bool IsSwitch(const std::string& token) const;

    std::string switchChars_;
    std::vector<std::string> tokens_;
};

// The process's arguments as the system passed them, program path first.
std::vector<std::string> ProcessArguments();

// The process-wide parser ("-/"), read by the log set-up and for the splash switch.
const CCommandLineParameters& ProcessCommandLine();
