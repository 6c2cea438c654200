/*
 * Works out where the debug log lives and opens it fresh for this run. DebugLogPath combines the
 * folder setting, or DefaultLogsFolder, with the executable's base name. OpenDebugLog creates the
 * folder and checks for another holder before deleting the old file.
 */
#include "app/LogSetup.h"

#include "app/AppFolders.h"
#include "app/DebugLog.h"

#include <unistd.h>

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::string DebugLogPath(const std::string& logsSetting, const std::string& programFolder,
                         const std::string& executablePath) {
    std::string folder = logsSetting.empty() ? DefaultLogsFolder(programFolder) : logsSetting;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is taken.
    // Example: setting "/var/log/" and "/opt/tool/app.bin" give "/var/log/app.log".
    std::string name = executablePath.substr(executablePath.rfind('/') + 1);
    const size_t dot = name.rfind('.');
    // dot > 0 keeps a name like ".tool" whole instead of emptying it.
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return folder + "/" + name + ".log";
}

std::string DefaultLogsFolder(const std::string& programFolder) {
    const std::string beside = programFolder + "logs";
    // programFolder is joined without a separator, so it must end in "/". An existing "logs"
    // folder needs write and search rights; otherwise the program folder needs them to create it.
    const bool writable = ::access(beside.c_str(), F_OK) == 0 ? ::access(beside.c_str(), W_OK | X_OK) == 0
                                                              : ::access(programFolder.c_str(), W_OK | X_OK) == 0;
    return writable ? beside : StateFolder() + "logs";
}

bool OpenDebugLog(const std::string& path, bool noLogging) {
    if (noLogging)
        return false;
    CreateFolderPath(FolderOf(path));
    // The check comes before unlink: removing a held file would let a second file be opened under
    // the same name.
    if (TLog::IsHeldElsewhere(path))
        return false;
    ::unlink(path.c_str());
    return TheDebugLog().Open(path);
}
