#pragma once

#include <string>

// The last part of a "/" path: the name of what it names. A path ending in "/" comes back whole.
std::string BaseName(const std::string& path);

// The folder a "/" path lies in: "." for a bare name, "/" for an entry of the root.
std::string ParentFolder(const std::string& path);
