#include "ftp/RemotePath.h"

#include "app/TextTrim.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

std::string WithoutTrailingSlash(std::string path) {
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// A glob character kept in a pattern stands for itself only by accident ("[1]" matches "1"),
// so each becomes "?", which matches any one character.
std::string GlobSafe(std::string text) {
    for (char& c : text)
        if (std::string_view("*?[]{}\\").find(c) != std::string_view::npos)
            c = '?';
    return text;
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

std::string RemoteChildPath(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string NormalRemotePath(const std::string& base, const std::string& path) {
    const std::string whole = !path.empty() && path.front() == '/' ? path : RemoteChildPath(base, path);
    std::vector<std::string> steps;
    std::size_t start = 0;
    while (start <= whole.size()) {
        std::size_t end = whole.find('/', start);
        if (end == std::string::npos)
            end = whole.size();
        const std::string step = whole.substr(start, end - start);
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

std::string ListPatternFor(const std::string& name) {
    const std::size_t blank = name.find(' ');
    if (blank == std::string::npos)
        return name;
    // The extension closes the pattern only when it comes after the last blank ("Vol. 2" has
    // none); otherwise the text after the last blank does, so the pattern matches the name.
    const std::string lastPart = name.substr(name.rfind(' ') + 1);
    const std::string extension = ExtensionOf(name);
    const std::string tail = extension.find(' ') == std::string::npos ? extension : lastPart;
    return GlobSafe(name.substr(0, blank)) + "*" + GlobSafe(tail);
}
