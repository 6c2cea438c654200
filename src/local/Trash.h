#pragma once

#include <string>

// Moves a file or folder into the user's trash as the freedesktop trash
// layout has it: the home trash under the data home, made with mode 0700
// where it is missing, an info file beside each trashed item. Items on
// another file system go to that mount's own trash. False when the item
// could not be trashed; nothing is then written outside a trash folder.
bool MoveToTrash(const std::string& path);
