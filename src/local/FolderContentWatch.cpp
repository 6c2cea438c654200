/*
 * Watches one folder with inotify for writes into its files. The inotify descriptor is served by a
 * QSocketNotifier on the Qt event loop. Watch swaps the watched folder, and ReadEvents drains all
 * queued events and emits contentWritten at most once per batch. If inotify cannot be set up,
 * Watch does nothing and the signal never fires.
 */
#include "local/FolderContentWatch.h"

#include "app/DebugLog.h"

#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

FolderContentWatch::FolderContentWatch(QObject* parent) : QObject(parent) {
    // Non-blocking, so the read loop in ReadEvents ends when the queue is empty instead of
    // waiting.
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        LOG("Error: no watch for file contents: %s", std::strerror(errno));
        return;
    }
    notifier_ = new QSocketNotifier(static_cast<qintptr>(fd_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &FolderContentWatch::ReadEvents);
}

FolderContentWatch::~FolderContentWatch() {
    // The notifier lets go of the descriptor before it is closed.
    delete notifier_;
    if (fd_ >= 0)
        ::close(fd_);
}

void FolderContentWatch::Watch(const std::string& folder) {
    if (fd_ < 0)
        return;
    if (watch_ >= 0)
        ::inotify_rm_watch(fd_, watch_);
    // A failed inotify_add_watch also gives -1, which makes it look the same as watching nothing.
    // IN_ONLYDIR refuses a path that is not a folder.
    watch_ = folder.empty() ? -1 : ::inotify_add_watch(fd_, folder.c_str(), IN_MODIFY | IN_ONLYDIR);
}

void FolderContentWatch::ReadEvents() {
    alignas(inotify_event) char buffer[4096];
    bool written = false;
    for (;;) {
        // Reads until the queue is empty, because a non-blocking read fails once nothing is left.
        const ssize_t count = ::read(fd_, buffer, sizeof buffer);
        if (count <= 0)
            break;
        for (ssize_t offset = 0; offset < count;) {
            inotify_event event {};
            std::memcpy(&event, buffer + offset, sizeof event);
            // Events of a folder watched before may still be queued.
            if (event.wd == watch_ && (event.mask & IN_MODIFY) != 0)
                written = true;
            // Each record is a fixed header followed by len bytes of name, which are skipped to
            // reach the next record.
            offset += static_cast<ssize_t>(sizeof event + event.len);
        }
    }
    if (written)
        emit contentWritten();
}
