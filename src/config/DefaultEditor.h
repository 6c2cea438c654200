#pragma once

#include <string>

// The editor used where none is set: the first of a few desktop editors found on PATH (each with
// the switch that keeps it running until the file is closed), else "xdg-open".
std::string DefaultEditorCommand();
