#pragma once

#include <string>

// Remote paths keep the server's "/" form inside the program; a name from a listing is one
// whole name, "\" included (Unix servers allow it in names).

// The last component of a remote path.
std::string RemoteBaseName(const std::string& path);
// What comes before the last component: "" for a bare name, "/" for a name at the top.
std::string RemoteFolderPart(const std::string& path);

// The argument of a LIST: the connection's list options, if any, before the path.
std::string ListArgument(const std::string& listOptions, const std::string& path);

// The folder the session is in after a successful change to path.
std::string FolderAfterChange(const std::string& currentFolder, const std::string& path);

// name inside folder: "/pub" and "a b" give "/pub/a b"; the name is kept whole.
std::string RemoteChildPath(const std::string& folder, const std::string& name);

// An absolute path with "." and ".." steps worked out ("/a/b/../c" gives "/a/c"); a relative one
// is taken from base first.
std::string NormalRemotePath(const std::string& base, const std::string& path);
