#pragma once

#include <string>

// Names in both panes and in the remote tree are ordered without regard to
// case, by the user's collation (LC_COLLATE), so they read like a file manager.

// The collation key of a name with its case folded: keys compare with plain
// string comparison, so a large list is sorted without collating per compare.
std::wstring NameSortKey(const std::string& utf8Name);

// <0, 0, >0 as a before, equal to, after b, case ignored.
int CompareNamesNoCase(const std::string& a, const std::string& b);

// True when name begins with prefix, case ignored.
bool StartsWithNoCase(const std::string& name, const std::string& prefix);

// True when the names differ at most in letter case.
bool EqualNamesNoCase(const std::string& a, const std::string& b);
