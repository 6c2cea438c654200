/*
 * Tells whether one "/" path is a folder or lies below it, comparing whole path components after
 * trailing slashes are removed.
 */
#include "app/PathNesting.h"

namespace {

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

}  // namespace

bool IsSameOrBelow(const std::string& path, const std::string& folder) {
    const std::string inner = WithoutTrailingSlashes(path);
    const std::string outer = WithoutTrailingSlashes(folder);
    // Every absolute path is below the root.
    if (outer == "/")
        return !inner.empty() && inner.front() == '/';
    // Requiring "/" right after the shared prefix rejects "/a/bc" under "/a/b".
    return inner == outer || (inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
                              inner[outer.size()] == '/');
}
