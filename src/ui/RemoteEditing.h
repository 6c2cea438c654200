#pragma once

#include "remote/TemporaryCopies.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDataItem;
class FileListView;
class FtpSession;
class LocalPane;
class QAction;
class QWidget;
class RemotePane;
class TEditorThread;
class TformEditing;
class TransferOperation;

// Opening and editing remote files through local copies: the double click and "Open", "Edit" with
// its watched editor and the upload of a changed copy, and "Edit" on the local side.
class RemoteEditing : public QObject {
    Q_OBJECT

public:
    struct Parts {
        FtpSession& session;
        RemotePane& remote;
        LocalPane& local;
        TransferOperation& transfers;
        QAction* filter = nullptr;
        FileListView* remoteList = nullptr;
        std::vector<std::string>& temporaryFiles; // the window deletes these at exit
        std::string temporaryFolder;
        QWidget* window = nullptr;
    };

    RemoteEditing(const Parts& parts, QObject* parent);
    ~RemoteEditing() override;

    bool RemoteOpenCheck() const;
    bool RemoteEditCheck() const;
    void OnOpenRemote();
    void OnSiteListDblClick();
    void OnEditRemote();
    void OnEditLocal();
    // The end of a watch, on the main thread.
    void EditorFinished(std::uint64_t watchId);
    // The disconnect: every watch ends; editors stay open, and nothing is offered for them.
    void StopWatches();

    std::size_t WatchCount() const { return watches_.size(); }

private:
    // The one selected remote entry, or none.
    const CDataItem* SelectedEntry() const;
    // Downloads entry into its temporary copy, the filter off; the copy's path, empty on failure.
    std::string FetchCopy(const CDataItem& entry);
    // Into the list of copies deleted at exit, once.
    void RememberCopy(const std::string& copy);
    bool SendBack(const std::string& localFile, const std::string& remotePath);

    struct Watch {
        std::unique_ptr<TEditorThread> thread;
        QPointer<TformEditing> notice; // shown while an editor that returned at once is in use
        bool finishConfirmed = false;  // the user closed that notice
    };
    Watch* FindWatch(std::uint64_t id);
    void ShowFinishedNotice(Watch& watch);

    Parts parts_;
    TemporaryCopies copies_;
    std::vector<Watch> watches_; // TThreadArray
    std::uint64_t nextWatchId_ = 1;
};
