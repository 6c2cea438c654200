/*
 * Decides, for a recursive walk, whether a folder would re-enter the walk's own path, and works
 * out where a folder link leads on the server.
 */
#include "session/WalkGuard.h"

#include "ftp/RemotePath.h"

namespace {

bool IsSameOrAncestor(const std::string& folder, const std::string& of) {
    // The trailing slash keeps "/a" from counting as an ancestor of "/ab"; "/" counts as an
    // ancestor of every folder.
    return folder == "/" || of == folder || of.rfind(folder + "/", 0) == 0;
}

}  // namespace

bool WalkGuard::LeadsBack(const std::string& folder) const {
    for (const std::string& entered : path_)
        if (IsSameOrAncestor(folder, entered))
            return true;
    return false;
}

std::string LinkedFolder(const std::string& linkFolder, const std::string& target,
                         const std::function<bool(const std::string& path)>& canEnter) {
    const std::string resolved = NormalRemotePath(linkFolder, target);
    if (target.empty() || target.front() != '/' || canEnter(resolved))
        return resolved;
    // Tails are tried from the longest down: "/srv/ftp/pub" tries "/ftp/pub", then "/pub". A
    // relative target is returned resolved, without canEnter.
    for (std::size_t step = resolved.find('/', 1); step != std::string::npos; step = resolved.find('/', step + 1))
        if (canEnter(resolved.substr(step)))
            return resolved.substr(step);
    return "/";
}
