#pragma once

#include <string>
#include <vector>

// Copies or moves local items into a folder the way a file manager does: a name already taken
// there gets a free one, nothing is replaced, a folder never goes into itself, and a move across
// file systems removes the original only once the copy is complete.

// name itself when folder holds no such item, else "name (2).ext", "name (3).ext", ...
std::string FreeName(const std::string& folder, const std::string& name);

// Returns one line for every item that did not arrive (and stays where it was).
std::vector<std::string> CopyOrMoveInto(const std::vector<std::string>& paths, const std::string& folder, bool move);

// The lines of a report, one per line, the first few of a long list and how many more there are.
std::string ListedLines(const std::vector<std::string>& lines);
