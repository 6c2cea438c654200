#pragma once

#include <string>

// Whether files can be written into folder, found by making a file there and deleting it again:
// permission bits alone miss read-only mounts and removed media.
bool FolderAcceptsFiles(const std::string& folder);
