#pragma once

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <string>

// A file's last write to the nanosecond and its size, read by path: an editor that saves by
// writing a new file and renaming it over the old one is noticed like any other.
struct FileStamp {
    bool exists = false;
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
    std::int64_t size = 0;

    static FileStamp Of(const std::string& path);
    bool operator==(const FileStamp&) const = default;
};

// One running editor on the local copy of a remote file. The thread only waits for the editor
// process to end, in 100 ms steps so that a stop request is seen at once, and then reports its id;
// everything else is done by the owner on the main thread.
class TEditorThread : public QThread {
    Q_OBJECT

public:
    explicit TEditorThread(std::uint64_t id, QObject* parent = nullptr);
    ~TEditorThread() override;

    // Starts the editor (an argument vector, never a shell) on localFile and the watch on it;
    // false when the editor could not be started.
    bool Launch(const std::string& editor, const std::string& localFile, const std::string& remotePath);
    // Ends the watch without marking the editor closed; the editor itself stays open.
    void Stop();

    std::uint64_t Id() const { return id_; }
    const std::string& LocalFile() const { return localFile_; }
    const std::string& RemotePath() const { return remotePath_; }
    const FileStamp& StartStamp() const { return startStamp_; }
    // Set only when the editor process ended, not when the watch was stopped or its wait failed.
    bool EditorClosed() const { return editorClosed_; }
    // How long the editor ran, once it ended.
    qint64 RanMilliseconds() const { return ranMs_; }

signals:
    // From the watch's own thread; connect it queued.
    void ended(quint64 id);

protected:
    void run() override;

private:
    std::uint64_t id_;
    std::string localFile_;
    std::string remotePath_;
    FileStamp startStamp_;
    int processFd_ = -1; // a pidfd of the editor; -1 when it had ended before it could be had
    bool endedAtStart_ = false;
    std::atomic<bool> editorClosed_{false};
    std::atomic<qint64> ranMs_{0};
    QElapsedTimer clock_;
};
