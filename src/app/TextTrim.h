#pragma once

#include <string>

// The text without surrounding blanks and control characters: what "trimmed" means for settings,
// connection definitions and INI lines.
std::string Trim(const std::string& text);
