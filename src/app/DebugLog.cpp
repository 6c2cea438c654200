/*
 * Writes timestamped lines to one exclusively locked file, with helpers that shape the LOG prefix.
 * Lines are formatted first and then written under mutex_ with a single write at the descriptor's
 * current offset. Clear, Backup and Close take the same lock, so a write never races a truncation.
 * LogMessage turns source, line and function into a padded prefix and prepends it to the caller's
 * format string.
 */
#include "app/DebugLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr const char* kBanner = "====================== LOG OPENED ===============================================";

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char buffer[32];
    // Day, month and two-digit year come first, then hour, minute and second, each as two digits;
    // 32 bytes leave room for the 13 characters and the terminator.
    std::snprintf(buffer, sizeof buffer, "%02d%02d%02d-%02d%02d%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year % 100, local.tm_hour, local.tm_min, local.tm_sec);
    return buffer;
}

// Text longer than width is kept whole; shorter text gets spaces up to width.
void AppendPaddedRight(std::string& out, const std::string& text, size_t width) {
    out += text;
    if (text.size() < width)
        out.append(width - text.size(), ' ');
}

void AppendPaddedLeft(std::string& out, const std::string& text, size_t width) {
    if (text.size() < width)
        out.append(width - text.size(), ' ');
    out += text;
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// "folder/name.ext" -> "folder/name" + insert + ".ext".
std::string InsertBeforeExtension(const std::string& path, const std::string& insert) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder, so "logs.d/app" becomes "logs.d/app-old".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + insert;
    return path.substr(0, dot) + insert + path.substr(dot);
}

bool CopyFile(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    // The target is truncated and gets mode 0644; if it cannot be opened the loop is skipped, but
    // the source is still closed.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = out >= 0;
    std::vector<char> buffer(65536);
    while (ok) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0)
            break;
        // A read error or a short write stops the copy and reports failure.
        ok = n > 0 && ::write(out, buffer.data(), static_cast<size_t>(n)) == n;
    }
    ::close(in);
    if (out >= 0 && ::close(out) != 0)
        ok = false;
    return ok;
}

// The prefix becomes part of a printf format, so each "%" in a name is doubled to print literally.
std::string EscapePercent(const std::string& text) {
    std::string out;
    for (const char c : text) {
        out += c;
        if (c == '%')
            out += '%';
    }
    return out;
}

// Strips folders at either slash kind and the extension: "src/app/DebugLog.cpp" gives "DebugLog".
std::string SourceName(const char* path) {
    std::string name = path != nullptr ? path : "";
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

// Only the first qualifier goes: "A::B::C" gives "B::C".
std::string UnqualifiedOnce(const char* function) {
    std::string name = function != nullptr ? function : "";
    const size_t colons = name.find("::");
    if (colons != std::string::npos)
        name.erase(0, colons + 2);
    return name;
}

}  // namespace

bool TILog::Log(const char*, ...) { return false; }
bool TILog::LogV(const char*, va_list) { return false; }
int TILog::Backup(long long, bool) { return 0; }

TLog::~TLog() { Close(); }

bool TLog::Open(const std::string& fileName) {
    std::lock_guard<std::mutex> lock(mutex_);
    fileName_ = fileName;
    // When already open, only the recorded name changes; the open file is kept.
    if (fd_ >= 0)
        return true;
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // The lock is non-blocking, so a file another open log holds fails at once. Seeking to the end
    // makes new lines follow what the file already holds.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::lseek(fd, 0, SEEK_END) < 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void TLog::Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool TLog::Log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const bool written = LogV(format, args);
    va_end(args);
    return written;
}

bool TLog::LogV(const char* format, va_list args) {
    if (format == nullptr)
        return false;
    va_list measure;
    // A va_list can be consumed only once, so the length is measured on a copy and args stays
    // fresh for the real formatting.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
        return false;
    // One extra byte for the terminator vsnprintf writes; the resize then drops it.
    std::string message(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(message.data(), message.size(), format, args);
    message.resize(static_cast<size_t>(length));
    const std::string line = Timestamp() + ": " + message + "\r\n";

    // Formatting happens before the lock, so only the write itself is serialized.
    std::lock_guard<std::mutex> lock(mutex_);
    if (fd_ < 0)
        return false;
    return ::write(fd_, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

void TLog::ClearLocked() {
    // Without O_APPEND, writes go to the descriptor's offset; the seek to 0 keeps the next line
    // from landing past the new end and leaving a gap.
    if (fd_ >= 0 && ::ftruncate(fd_, 0) == 0)
        ::lseek(fd_, 0, SEEK_SET);
}

void TLog::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    ClearLocked();
}

int TLog::Backup(long long maximumSize, bool numbered) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (fileName_.empty())
        return 0;
    struct stat info {};
    // If stat fails, the size check is skipped and the backup goes ahead.
    if (maximumSize != 0 && ::stat(fileName_.c_str(), &info) == 0 && info.st_size < maximumSize)
        return 0;
    std::string backup;
    if (!numbered) {
        backup = InsertBeforeExtension(fileName_, "-old");
    } else {
        // Tries "name-001.ext" up to "name-999.ext"; when all exist, no backup is made and the log
        // is not cleared.
        for (int number = 1; number <= 999 && backup.empty(); ++number) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "-%03d", number);
            const std::string candidate = InsertBeforeExtension(fileName_, suffix);
            if (!FileExists(candidate))
                backup = candidate;
        }
    }
    // The log is emptied only after a complete copy, so a failed copy loses no lines.
    if (!backup.empty() && CopyFile(fileName_, backup))
        ClearLocked();
    return 0;
}

bool TLog::IsHeldElsewhere(const std::string& fileName) {
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Locks belong to each open file description, so a lock this process's own TLog holds also
    // counts as held. Closing the descriptor drops any lock taken here.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

bool TDebugLog::Open(const std::string& fileName) {
    if (!TLog::Open(fileName))
        return false;
    // The banner follows every successful Open, including one on a log that was already open.
    Log("%s", kBanner);
    return true;
}

TDebugLog& TheDebugLog() {
    static TDebugLog log;
    return log;
}

void LogMessage(const char* source, int line, const char* function, const char* format, ...) {
    TDebugLog& log = TheDebugLog();
    // The open check comes first, so a closed log costs no formatting.
    if (!log.IsOpen())
        return;
    // String building can throw bad_alloc; the catch keeps that from the caller.
    try {
        const std::string sourceName = SourceName(source);
        const std::string functionName = UnqualifiedOnce(function);
        // "%-20s(%4d) - %-20s ": longer names are kept whole.
        // Built by appending: GCC 12 at -O2 misreads moved short strings as read out of bounds.
        std::string prefix;
        AppendPaddedRight(prefix, sourceName, 20);
        prefix += '(';
        AppendPaddedLeft(prefix, std::to_string(line), 4);
        prefix += ") - ";
        AppendPaddedRight(prefix, functionName, 20);
        prefix += ' ';
        std::string shape = EscapePercent(prefix);
        shape += format != nullptr ? format : "** Bad Format String **";
        va_list args;
        va_start(args, format);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        // The caller's arguments are matched against the caller's own conversions, which follow
        // the escaped prefix in shape.
        log.LogV(shape.c_str(), args);
#pragma GCC diagnostic pop
        va_end(args);
    } catch (...) {
        // Logging never fails its caller.
    }
}

std::string LogFunctionName(const char* prettyFunction) {
    std::string name = prettyFunction != nullptr ? prettyFunction : "";
    // Parameters, and whatever a lambda or template adds after them, are not part of the name.
    int depth = 0;
    // Cuts at the first "(" outside angle brackets: "bool TLog::Open(const std::string&)" becomes
    // "bool TLog::Open".
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<')
            ++depth;
        else if (c == '>' && depth > 0)
            --depth;
        else if (c == '(' && depth == 0) {
            name.erase(i);
            break;
        }
    }
    depth = 0;
    // From the right, drops everything up to the last space outside angle brackets, here "bool ",
    // leaving "TLog::Open".
    for (size_t i = name.size(); i-- > 0;) {
        const char c = name[i];
        if (c == '>')
            ++depth;
        else if (c == '<' && depth > 0)
            --depth;
        else if (c == ' ' && depth == 0) {
            name.erase(0, i + 1);
            break;
        }
    }
    return name;
}

// Kept out of line so the return address is that of its caller. The cast keeps only the low 32
// bits.
__attribute__((noinline)) unsigned CallerAddress() {
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(__builtin_return_address(0)));
}

std::string ExceptionText(const std::exception& error) {
    std::string text = error.what();
    const size_t begin = text.find_first_not_of(" \t\r\n");
    // A message of only blanks gives an empty string.
    if (begin == std::string::npos)
        return "";
    const size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}
