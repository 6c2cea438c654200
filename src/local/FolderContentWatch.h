#pragma once

#include <QObject>

#include <string>

class QSocketNotifier;

// Reports content written into the files of one folder. The folder watch of
// QFileSystemWatcher hears of entries added, removed, renamed or given new
// attributes, but not of writes into a file, which change its size and date.
// One watch covers every file of the folder, however many there are.
class FolderContentWatch : public QObject {
    Q_OBJECT

public:
    explicit FolderContentWatch(QObject* parent = nullptr);
    ~FolderContentWatch() override;
    FolderContentWatch(const FolderContentWatch&) = delete;
    FolderContentWatch& operator=(const FolderContentWatch&) = delete;

    // Watches this folder instead of the previous one; an empty path stops watching.
    void Watch(const std::string& folder);

signals:
    void contentWritten();

private:
    void ReadEvents();

    int fd_ = -1;
    int watch_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};
