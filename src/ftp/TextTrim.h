#pragma once

#include <string>

// Blanks here are every character up to and including the space, control characters too.
std::string TrimBlanks(const std::string& text);
std::string TrimRightBlanks(const std::string& text);

bool ContainsNoCase(const std::string& text, const std::string& part);
