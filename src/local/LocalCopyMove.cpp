/*
 * Copies or moves local paths into a folder one at a time and collects one failure line for each
 * item that did not arrive. CopyOrMoveOne rejects vanished items, nameless roots and folders going
 * into themselves. It treats a move into the item's own folder as done. It then takes a free name
 * from FreeName and renames or copies. A move across file systems copies first and removes the
 * original only afterwards. ListedLines turns the failures into a short report.
 */
#include "local/LocalCopyMove.h"

#include "app/DebugLog.h"
#include "app/PathNesting.h"
#include "app/TextTrim.h"
#include "local/LocalFill.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kListedLines = 15;

bool Exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The real place of a path, so that "/a/./b" or a link to "/a" compare as what they are.
std::string RealPath(const std::string& path) {
    std::error_code error;
    // weakly_canonical resolves as much of the path as exists. On error the path is used as given.
    const fs::path real = fs::weakly_canonical(path, error);
    return error ? path : real.string();
}

// Copies source to target (a new name), a folder with everything in it; links stay links.
// A failed copy leaves nothing behind, since target was free when it began.
bool CopyItem(const std::string& source, const std::string& target, std::string& failure) {
    std::error_code error;
    // copy_symlinks copies links as links instead of following them.
    fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (!error)
        return true;
    failure = error.message();
    std::error_code ignored;
    // A failed copy may have left part of the target. Since the name was free, everything under it
    // came from this copy and is removed.
    fs::remove_all(target, ignored);
    return false;
}

// Empty when the item arrived, else the line that says why not.
std::string CopyOrMoveOne(std::string path, const std::string& folder, bool move) {
    // Trailing slashes are cut so that filename() gives the last part, for example "/home/a/"
    // gives "a". "/" itself is kept and has no name, so it is refused below.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const fs::path source(path);
    const std::string name = source.filename().string();
    if (!Exists(path))
        return Quoted(path) + " no longer exists.";
    if (name.empty())
        return Quoted(path) + " cannot be " + (move ? "moved." : "copied.");
    const std::string realFolder = RealPath(folder);
    // Moving an item into the folder it is already in would only rename it to a free name such as
    // "a (2)", so it counts as done.
    if (move && RealPath(source.parent_path().string()) == realFolder)
        return {};  // already there
    std::error_code error;
    // symlink_status makes a link to a folder count as a link, which is not checked for nesting. A
    // real folder is refused when IsSameOrBelow holds for the target folder and the folder itself.
    if (fs::is_directory(fs::symlink_status(source, error)) && IsSameOrBelow(realFolder, RealPath(path)))
        return Quoted(name) + " cannot be " + (move ? "moved" : "copied") + " into itself.";
    const std::string target = JoinLocalPath(folder, FreeName(folder, name));
    std::string failure;
    if (move) {
        if (std::rename(path.c_str(), target.c_str()) == 0)
            return {};
        // EXDEV means the two paths are on different file systems, which rename cannot cross. Any
        // other errno is a failure.
        if (errno != EXDEV) {
            failure = std::strerror(errno);
        } else if (CopyItem(path, target, failure)) {
            // The original goes only after a complete copy. If removing it fails, both copies
            // remain and the item is reported.
            fs::remove_all(source, error);
            if (!error)
                return {};
            failure = "the original could not be removed: " + error.message();
        }
    } else if (CopyItem(path, target, failure)) {
        return {};
    }
    LOG("Error: %s of '%s' to '%s' failed: %s", move ? "move" : "copy", path.c_str(), target.c_str(),
        failure.c_str());
    return Quoted(name) + " could not be " + (move ? "moved: " : "copied: ") + failure;
}

}  // namespace

std::string FreeName(const std::string& folder, const std::string& name) {
    if (!Exists(JoinLocalPath(folder, name)))
        return name;
    const std::string extension = ExtensionOf(name);
    const std::string stem = name.substr(0, name.size() - extension.size());
    // When "notes.txt" and "notes (2).txt" are taken and ExtensionOf gives ".txt", the result is
    // "notes (3).txt". The loop has no upper bound and stops at the first free name.
    for (int number = 2;; ++number) {
        const std::string candidate = stem + " (" + std::to_string(number) + ")" + extension;
        if (!Exists(JoinLocalPath(folder, candidate)))
            return candidate;
    }
}

std::vector<std::string> CopyOrMoveInto(const std::vector<std::string>& paths, const std::string& folder, bool move) {
    std::vector<std::string> failures;
    for (const std::string& path : paths) {
        std::string failure = CopyOrMoveOne(path, folder, move);
        if (!failure.empty())
            failures.push_back(std::move(failure));
    }
    return failures;
}

std::string ListedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t index = 0; index < lines.size() && index < kListedLines; ++index)
        text += lines[index] + "\n";
    // For example, 20 lines give the first 15 followed by "... and 5 more.".
    if (lines.size() > kListedLines)
        text += "... and " + std::to_string(lines.size() - kListedLines) + " more.\n";
    return text;
}
