#pragma once

#include <string>

// Blanks here are every character up to and including the space, control characters too: what
// "trimmed" means for settings, connection definitions, INI lines and server replies.
std::string Trim(const std::string& text);
std::string TrimRight(const std::string& text);

// Upper case of the ASCII letters only; other bytes of UTF-8 text stay as they are.
std::string AsciiUpper(std::string text);
bool ContainsNoCase(const std::string& text, const std::string& part);

// The part from the last "." to the end, or empty when a "/" or ":" follows that ".".
std::string ExtensionOf(const std::string& text);

// Zip archives go by their ".zip" extension, in any letter case.
bool IsZipName(const std::string& path);
