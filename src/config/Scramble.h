#pragma once

#include <string>

// Stored user names and passwords are obfuscated, not encrypted: anyone with the file can undo it.

// The current form: "ZZ" and two base-36 digits per byte.
std::string ScrambleText(const std::string& plain);

// Accepts the current form and both older ones.
std::string UnscrambleText(const std::string& stored);
