/*
 * Pure string helpers for "/"-separated remote paths, with no server contact. They split off the
 * last component or its folder, join a name under a folder, work out the folder after a change,
 * and collapse "." and ".." steps. FolderAfterChange builds on the trailing-slash helper, and
 * NormalRemotePath builds on RemoteChildPath for relative input.
 */
#include "ftp/RemotePath.h"

#include <string>
#include <vector>

namespace {

// Keeps a lone "/" intact so the root never turns empty; only one trailing slash is removed.
std::string WithoutTrailingSlash(std::string path) {
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

}  // namespace

std::string RemoteBaseName(const std::string& path) {
    const std::size_t separator = path.find_last_of('/');
    // A path ending in "/" yields an empty name; "/pub/a" yields "a".
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string RemoteFolderPart(const std::string& path) {
    const std::size_t separator = path.find_last_of('/');
    if (separator == std::string::npos)
        return {};
    // A separator at index 0 means the name sits at the top, so the folder is "/" rather than "".
    return separator == 0 ? std::string("/") : path.substr(0, separator);
}

std::string ListArgument(const std::string& listOptions, const std::string& path) {
    return listOptions.empty() ? path : listOptions + " " + path;
}

std::string FolderAfterChange(const std::string& currentFolder, const std::string& path) {
    const std::string target = WithoutTrailingSlash(path);
    if (target.empty() || target == "/")
        return "/";
    if (target == "..") {
        const std::string current = WithoutTrailingSlash(currentFolder);
        const std::size_t separator = current.find_last_of('/');
        // Only a bare ".." is handled here: "/pub/a" gives "/pub", while "/pub" or a folder
        // without any slash gives "/".
        return separator == std::string::npos || separator == 0 ? "/" : current.substr(0, separator);
    }
    if (target.front() == '/')
        return target;
    // Other relative targets are appended as given, with no "." or ".." worked out: "/pub" and "a"
    // give "/pub/a".
    std::string folder = currentFolder;
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder + target;
}

std::string RemoteChildPath(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string NormalRemotePath(const std::string& base, const std::string& path) {
    const std::string whole = !path.empty() && path.front() == '/' ? path : RemoteChildPath(base, path);
    std::vector<std::string> steps;
    std::size_t start = 0;
    // The <= lets the step after the last slash be read; start passes size only after it.
    while (start <= whole.size()) {
        std::size_t end = whole.find('/', start);
        if (end == std::string::npos)
            end = whole.size();
        const std::string step = whole.substr(start, end - start);
        // A ".." above the root is dropped rather than failing, so "/../x" gives "/x".
        if (step == "..") {
            if (!steps.empty())
                steps.pop_back();
        } else if (!step.empty() && step != ".") {
            steps.push_back(step);
        }
        start = end + 1;
    }
    std::string normal;
    for (const std::string& step : steps)
        normal += "/" + step;
    return normal.empty() ? "/" : normal;
}
