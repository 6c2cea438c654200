/*
 * Moves a local item into the home trash. HomeTrash locates the data home and creates Trash/files
 * and Trash/info as private folders. MoveToTrash claims a free name by creating its .trashinfo
 * file exclusively, writes the original path and the deletion time into it, and then renames the
 * item into files under the same name. When the rename fails only because the item is on another
 * file system, the info file is removed and the item is handed to QFile::moveToTrash.
 */
#include "local/Trash.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

namespace {

// Makes each missing folder of an absolute path with mode 0700, as the data
// home and the trash must be private to their user.
bool MakePrivateFolders(const std::string& path) {
    // The search starts at index 1 to skip the leading "/". For "/a/b" the loop makes "/a" and
    // then "/a/b". An existing part is accepted, so the final stat confirms that the whole path
    // really is a folder and not a file.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// $XDG_DATA_HOME/Trash, or ~/.local/share/Trash; a relative setting is ignored.
std::optional<std::string> HomeTrash() {
    std::string dataHome;
    // Only an absolute XDG_DATA_HOME is used; otherwise HOME is tried, and it must also be
    // absolute.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        dataHome = xdg;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        dataHome = std::string(home) + "/.local/share";
    else
        return std::nullopt;
    const std::string trash = dataHome + "/Trash";
    if (!MakePrivateFolders(trash + "/files") || !MakePrivateFolders(trash + "/info"))
        return std::nullopt;
    return trash;
}

std::string BaseName(const std::string& path) {
    std::string trimmed = path;
    // Trailing slashes are dropped first, so "/x/dir/" gives "dir".
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    return trimmed.substr(trimmed.find_last_of('/') + 1);
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        // An interrupted write is retried. A write of zero bytes counts as failure so the loop
        // cannot spin forever.
        const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

std::string TrashInfo(const std::string& path) {
    // Every byte except "/" that needs escaping is percent-encoded. The date is local time with no
    // zone.
    const QByteArray encoded = QByteArray(path.data(), static_cast<qsizetype>(path.size())).toPercentEncoding("/");
    const QString date = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    return "[Trash Info]\nPath=" + encoded.toStdString() + "\nDeletionDate=" + date.toStdString() + "\n";
}

}  // namespace

bool MoveToTrash(const std::string& path) {
    if (path.empty() || path.front() != '/')
        return false;
    const std::optional<std::string> trash = HomeTrash();
    if (!trash)
        return false;
    const std::string name = BaseName(path);
    // The names tried are "x", then "x.2", "x.3" and so on up to "x.9999". After that the function
    // gives up.
    for (int number = 1; number < 10000; ++number) {
        const std::string candidate = number == 1 ? name : name + "." + std::to_string(number);
        const std::string info = *trash + "/info/" + candidate + ".trashinfo";
        // Creating the info file claims the name, so two programs never pick the same one.
        const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        const bool written = WriteAll(fd, TrashInfo(path));
        ::close(fd);
        const std::string target = *trash + "/files/" + candidate;
        struct stat status {};
        // lstat also catches a dangling link sitting in files under this name.
        if (::lstat(target.c_str(), &status) == 0) {
            // A stray item without its info file holds the name.
            ::unlink(info.c_str());
            continue;
        }
        // The item is renamed only if the info file was fully written. A failed write falls
        // through to the cleanup below and returns false.
        if (written && ::rename(path.c_str(), target.c_str()) == 0)
            return true;
        // errno is saved first because unlink may overwrite it.
        const int error = errno;
        ::unlink(info.c_str());
        // Another mount: its own top-folder trash, which Qt knows how to reach.
        return written && error == EXDEV && QFile::moveToTrash(QString::fromStdString(path));
    }
    return false;
}
