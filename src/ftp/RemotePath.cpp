#include "ftp/RemotePath.h"

#include "app/TextTrim.h"

#include <algorithm>

namespace {

std::string WithoutTrailingBackslash(std::string path) {
    if (!path.empty() && path.back() == '\\')
        path.pop_back();
    return path;
}

}  // namespace

std::string ToRemotePath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string ToLocalPath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string RemoteBaseName(const std::string& path) {
    const std::string local = ToLocalPath(path);
    const std::size_t separator = local.find_last_of("\\:");
    return separator == std::string::npos ? local : local.substr(separator + 1);
}

std::string ListArgument(const std::string& listOptions, const std::string& path) {
    return listOptions.empty() ? path : listOptions + " " + path;
}

std::string FolderAfterChange(const std::string& currentFolder, const std::string& path) {
    const std::string target = WithoutTrailingBackslash(ToLocalPath(path));
    if (target.empty())
        return "\\";
    if (target == "..") {
        const std::string current = WithoutTrailingBackslash(currentFolder);
        const std::size_t separator = current.find_last_of('\\');
        const std::string parent =
            WithoutTrailingBackslash(separator == std::string::npos ? std::string() : current.substr(0, separator + 1));
        return parent.empty() ? "\\" : parent;
    }
    if (target.front() == '\\')
        return target;
    std::string folder = currentFolder;
    if (folder.empty() || folder.back() != '\\')
        folder += '\\';
    return folder + target;
}

std::string ListPatternFor(const std::string& name) {
    const std::size_t blank = name.find(' ');
    if (blank == std::string::npos)
        return name;
    return name.substr(0, blank) + "*" + ExtensionOf(name);
}
