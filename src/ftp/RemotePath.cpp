#include "ftp/RemotePath.h"

#include "app/TextTrim.h"

#include <string>

namespace {

std::string WithoutTrailingSlash(std::string path) {
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

}  // namespace

std::string RemoteBaseName(const std::string& path) {
    const std::size_t separator = path.find_last_of('/');
    return separator == std::string::npos ? path : path.substr(separator + 1);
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
        return separator == std::string::npos || separator == 0 ? "/" : current.substr(0, separator);
    }
    if (target.front() == '/')
        return target;
    std::string folder = currentFolder;
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder + target;
}

std::string ListPatternFor(const std::string& name) {
    const std::size_t blank = name.find(' ');
    if (blank == std::string::npos)
        return name;
    return name.substr(0, blank) + "*" + ExtensionOf(name);
}
