#pragma once

#include <string>
#include <vector>

// The "Editor" setting split into a program and its arguments by the usual quote rules, with the
// file added as one more argument: no shell ever sees the file's name. Empty when no program is named.
std::vector<std::string> EditorCommandLine(const std::string& editor, const std::string& file);
