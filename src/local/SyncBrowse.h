#pragma once

#include <optional>
#include <string>

// Path arithmetic of synchronised browsing. Both sides use "/" paths. A folder
// belongs to a root when it is the root or lies below it (case ignored, as the
// roots are typed by hand).

// The local folder matching a remote folder, or none when it lies outside remoteRoot.
std::optional<std::string> LocalFolderForRemote(const std::string& remoteFolder, const std::string& remoteRoot,
                                                const std::string& localRoot);

// The remote folder matching a local folder, or none when it lies outside localRoot.
std::optional<std::string> RemoteFolderForLocal(const std::string& localFolder, const std::string& localRoot,
                                                const std::string& remoteRoot);

// Equal paths, a trailing "/" ignored.
bool SameFolderPath(const std::string& a, const std::string& b);
