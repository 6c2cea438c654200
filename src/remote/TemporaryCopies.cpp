/*
 * Maps each remote folder to a numbered sub-folder of root and returns the copy's path inside it.
 * The map is kept only in memory, so each instance numbers its folders from 1.
 */
#include "remote/TemporaryCopies.h"

#include <sys/stat.h>

#include <cerrno>
#include <utility>

TemporaryCopies::TemporaryCopies(std::string root) : root_(std::move(root)) {}

std::string TemporaryCopies::PathFor(const std::string& remotePath) {
    const std::size_t slash = remotePath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : remotePath.substr(0, slash);
    const std::string name = slash == std::string::npos ? remotePath : remotePath.substr(slash + 1);
    auto found = folders_.find(folder);
    if (found == folders_.end()) {
        // Numbered rather than named after the remote folder: a server's folder names never shape local
        // paths.
        const std::string local = root_ + "/" + std::to_string(folders_.size() + 1);
        // A folder left over from before (EEXIST) is reused. On any other failure nothing is
        // recorded, so the next call retries the same number.
        if (::mkdir(local.c_str(), 0700) != 0 && errno != EEXIST)
            return {};
        found = folders_.emplace(folder, local).first;
    }
    return found->second + "/" + name;
}
