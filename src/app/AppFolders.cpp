/*
 * Finds the program's own files and the per-user settings and state folders, and creates folder
 * chains. ExecutablePath feeds ProgramFolder. ProgramDataFile and HelpFilePath use that folder to
 * look for a file beside the executable, then in a share folder one level up. SettingsFolder and
 * StateFolder start from an XDG variable and fall back to a home folder taken from HOME or the
 * password database. CreateFolderPath works recursively, creating the highest missing parent
 * first.
 */
#include "app/AppFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

// HOME wins when it is set and non-empty; otherwise the password entry of the real user id is
// used. When neither gives a folder the result is "", so the XDG fallback becomes a path from the
// root, such as "/.config".
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return home;
    const passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

// An XDG base folder without a trailing "/"; the rules ignore a relative value.
std::string XdgBaseFolder(const char* variable, const char* underHome) {
    const char* xdg = std::getenv(variable);
    std::string base = (xdg != nullptr && xdg[0] == '/') ? std::string(xdg) : HomeFolder() + underHome;
    // Trailing slashes are stripped but a lone "/" is kept, so callers can always append "/name".
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base;
}

}  // namespace

std::string ExecutablePath() {
    std::vector<char> buffer(4096);
    // readlink writes no terminating NUL, so n is used as the length; a failure gives "".
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return n > 0 ? std::string(buffer.data(), static_cast<size_t>(n)) : std::string();
}

std::string ProgramFolder() {
    const std::string exe = ExecutablePath();
    const size_t slash = exe.rfind('/');
    // The slash is kept: "/opt/app/bin/prog" gives "/opt/app/bin/".
    return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

std::string ProgramDataFile(const std::string& name) { return ProgramDataFileIn(ProgramFolder(), name); }

std::string ProgramDataFileIn(const std::string& folder, const std::string& name) {
    const std::string beside = folder + name;
    if (::access(beside.c_str(), F_OK) == 0)
        return beside;
    // The folder above bin/, written out rather than as "..".
    const size_t slash = folder.find_last_of('/', folder.size() >= 2 ? folder.size() - 2 : std::string::npos);
    if (slash != std::string::npos) {
        const std::string shared = folder.substr(0, slash + 1) + "share/parvane/" + name;
        if (::access(shared.c_str(), F_OK) == 0)
            return shared;
    }
    // When the file is in neither place, the path beside the executable is returned so that the
    // caller's message names it.
    return beside;
}

std::string HelpFilePath() { return ProgramDataFile("Parvane.html"); }

std::string SettingsFolder() { return XdgBaseFolder("XDG_CONFIG_HOME", "/.config") + "/Oxwold/parvane/"; }

std::string StateFolder() { return XdgBaseFolder("XDG_STATE_HOME", "/.local/state") + "/parvane/"; }

bool CreateFolderPath(const std::string& path) {
    if (path.empty())
        return false;
    // The common case is one mkdir; mode 0777 is then narrowed by the process umask.
    if (::mkdir(path.c_str(), 0777) == 0)
        return true;
    const int error = errno;
    // ENOENT means a parent is missing, so the parent is created first (recursively), then this
    // folder is tried again.
    if (error == ENOENT) {
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            return false;
        std::string parent = path.substr(0, slash + 1);
        // Recursion stops at a parent of at most two characters, such as "/", and reports failure.
        if (parent.size() <= 2)
            return false;
        parent.pop_back();
        if (!CreateFolderPath(parent))
            return false;
        if (::mkdir(path.c_str(), 0777) == 0)
            return true;
        struct stat info {};
        // Another process may have created the folder in between; that counts as success only if
        // it is a folder.
        return errno == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    if (error == EEXIST) {
        struct stat info {};
        // An existing path counts only when it is a folder, not a file.
        return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    return false;
}
