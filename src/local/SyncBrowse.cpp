/*
 * Maps a folder on one side of synchronised browsing to the matching folder on the other side.
 * RestBelow takes the part of the folder below its root, ignoring case and accepting only a match
 * that ends at a separator. Join then appends that part to the other side's root. Trailing
 * separators are trimmed before any comparison, so "/a/" and "/a" count as the same folder.
 */
#include "local/SyncBrowse.h"

#include "model/NameCompare.h"

#include <string>

namespace {

// Both sides use "/" only: a "\" belongs to a name.
bool IsSeparator(char c) { return c == '/'; }

// The size check keeps a lone "/" intact, so the root folder "/" is never trimmed to an empty
// string.
std::string WithoutTrailingSeparator(std::string path) {
    while (path.size() > 1 && IsSeparator(path.back()))
        path.pop_back();
    return path;
}

// The part of folder below root, without a leading separator; none when
// folder is not root itself or below it. "\pub" does not contain "\public".
std::optional<std::string> RestBelow(const std::string& anyFolder, const std::string& anyRoot) {
    const std::string folder = WithoutTrailingSeparator(anyFolder);
    const std::string root = WithoutTrailingSeparator(anyRoot);
    // The folder must begin with the root, case ignored. An empty root never contains anything.
    if (root.empty() || folder.size() < root.size() ||
        !StartsWithNoCase(folder, root) || CompareNamesNoCase(folder.substr(0, root.size()), root) != 0)
        return std::nullopt;
    std::string rest = folder.substr(root.size());
    // This is the boundary check. With root "/pub" and folder "/public", rest is "lic", which does
    // not start at a separator, so the result is none. With root "/" and folder "/a", rest is "a",
    // and the root's own trailing "/" makes it acceptable.
    if (!rest.empty() && !IsSeparator(rest.front()) && !IsSeparator(root.back()))
        return std::nullopt;
    while (!rest.empty() && IsSeparator(rest.front()))
        rest.erase(0, 1);
    return rest;
}

std::string Join(const std::string& root, const std::string& rest) {
    // An empty rest means the folder is the root itself, so the other root is returned unchanged.
    // Otherwise root "/home/u" and rest "a/b" give "/home/u/a/b", with exactly one "/" between
    // them.
    if (rest.empty())
        return root;
    std::string joined = root;
    if (!IsSeparator(joined.back()))
        joined += '/';
    return joined + rest;
}

}  // namespace

std::optional<std::string> LocalFolderForRemote(const std::string& remoteFolder, const std::string& remoteRoot,
                                                const std::string& localRoot) {
    // With no local root there is nothing to follow into.
    if (localRoot.empty())
        return std::nullopt;
    const auto rest = RestBelow(remoteFolder, remoteRoot);
    if (!rest)
        return std::nullopt;
    return Join(localRoot, *rest);
}

std::optional<std::string> RemoteFolderForLocal(const std::string& localFolder, const std::string& localRoot,
                                                const std::string& remoteRoot) {
    if (remoteRoot.empty())
        return std::nullopt;
    const auto rest = RestBelow(localFolder, localRoot);
    if (!rest)
        return std::nullopt;
    return Join(remoteRoot, *rest);
}

bool SameFolderPath(const std::string& a, const std::string& b) {
    // Unlike RestBelow, this comparison keeps case, so "/Pub" and "/pub" differ here.
    return WithoutTrailingSeparator(a) == WithoutTrailingSeparator(b);
}
