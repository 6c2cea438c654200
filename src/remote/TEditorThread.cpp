/*
 * Runs one external editor on a local copy of a remote file and, on its own thread, waits for that
 * editor process to end. Launch records the file's stamp, starts the editor detached, takes a
 * pidfd for its pid and then starts the thread. run polls that descriptor until it turns readable
 * or a stop is requested, then stores the elapsed time and emits ended. Stop and the destructor
 * join the thread before the descriptor is closed.
 */
#include "remote/TEditorThread.h"

#include "app/DebugLog.h"
#include "remote/EditorCommand.h"

#include <QProcess>
#include <QStringList>

#include <poll.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int kWaitStepMs = 100;

}  // namespace

FileStamp FileStamp::Of(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return {};
    return {true, static_cast<std::int64_t>(status.st_mtim.tv_sec),
            static_cast<std::int64_t>(status.st_mtim.tv_nsec), static_cast<std::int64_t>(status.st_size)};
}

TEditorThread::TEditorThread(std::uint64_t id, QObject* parent) : QThread(parent), id_(id) {}

TEditorThread::~TEditorThread() {
    Stop();
    if (processFd_ >= 0)
        ::close(processFd_);
}

bool TEditorThread::Launch(const std::string& editor, const std::string& localFile,
                           const std::string& remotePath) {
    localFile_ = localFile;
    remotePath_ = remotePath;
    editorClosed_ = false;
    // Taken before the editor starts, so the owner can compare it with the stamp after the editor
    // ends to tell whether the copy was saved.
    startStamp_ = FileStamp::Of(localFile);
    const std::vector<std::string> line = EditorCommandLine(editor, localFile);
    if (line.empty())
        return false;
    QStringList arguments;
    for (std::size_t i = 1; i < line.size(); ++i)
        arguments << QString::fromStdString(line[i]);
    qint64 pid = 0;
    // Detached: the editor may outlive the watch (a disconnect) and even the program.
    if (!QProcess::startDetached(QString::fromStdString(line.front()), arguments, QString(), &pid))
        return false;
    clock_.start();
    // A pidfd becomes readable once the process has ended. That lets run wait with poll instead of
    // holding a child handle.
    processFd_ = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (processFd_ < 0) {
        // Gone already (and reaped): an editor that handed the file on and returned at once.
        endedAtStart_ = true;
        LOG("Editor %lld ended at once (%s)", static_cast<long long>(pid), std::strerror(errno));
    }
    start();
    return true;
}

void TEditorThread::Stop() {
    requestInterruption();
    wait();
}

void TEditorThread::run() {
    if (endedAtStart_) {
        editorClosed_ = true;
    } else {
        pollfd process{processFd_, POLLIN, 0};
        while (!isInterruptionRequested()) {
            // Waits at most kWaitStepMs per round. A signal interruption (EINTR) just loops again,
            // while any other poll error ends the watch without setting editorClosed_.
            const int ready = ::poll(&process, 1, kWaitStepMs);
            if (ready > 0) {
                editorClosed_ = true;
                break;
            }
            if (ready < 0 && errno != EINTR)
                break;
        }
    }
    ranMs_ = clock_.elapsed();
    emit ended(id_);
}
