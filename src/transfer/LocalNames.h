#pragma once

#include <string>

// A name from a server listing may be used as a local file or folder name only when it cannot
// reach outside the folder it is written into.
bool IsSafeLocalName(const std::string& name);

// The name as a report line can show it: control characters as "?".
std::string PrintableName(const std::string& name);
