#pragma once

#include "remote/TemporaryCopies.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CDataItem;
class NoticeHandle;
class RemotePane;
class TEditorThread;
class TransferService;

// Opening and editing remote files through local copies: the double click and "Open", "Edit" with
// its watched editor and the upload of a changed copy, and "Edit" on the local side.
class RemoteEditing : public QObject {
    Q_OBJECT

public:
    // The copies go to the service's temporary folder and into its list of copies deleted at exit.
    // Without a remote pane nothing remote is ever selected.
    RemoteEditing(TransferService& service, RemotePane* remote, QObject* parent);
    ~RemoteEditing() override;

    bool RemoteOpenCheck() const;
    bool RemoteEditCheck() const;
    void OnOpenRemote();
    void OnSiteListDblClick();
    void OnEditRemote();
    // Starts the editor on the one selected local file (a link's target).
    void OnEditLocal(const std::vector<CDataItem*>& selected);
    // The end of a watch, on the main thread.
    void EditorFinished(std::uint64_t watchId);
    // The disconnect: every watch ends; editors stay open, and nothing is offered for them.
    void StopWatches();

    std::size_t WatchCount() const { return watches_.size(); }

private:
    // The one selected remote entry, or none.
    const CDataItem* SelectedEntry() const;
    // A copy of the selected entry whose Path is the absolute remote path of the file it stands for.
    CDataItem SelectedSource() const;
    // The copy of remotePath that an editor has changed since it started; none when no such edit runs.
    std::optional<std::string> EditedCopyOf(const std::string& remotePath) const;
    // Starts the editor on a local file; no watch.
    void StartEditor(const std::string& file);
    // Downloads entry into its temporary copy, the filter off; the copy's path, empty on failure.
    std::string FetchCopy(const CDataItem& entry);
    bool SendBack(const std::string& localFile, const std::string& remotePath);

    struct Watch {
        std::unique_ptr<TEditorThread> thread;
        std::unique_ptr<NoticeHandle> notice;  // shown while an editor that returned at once is in use
        bool finishConfirmed = false;          // the user closed that notice
    };
    Watch* FindWatch(std::uint64_t id);
    void ShowFinishedNotice(Watch& watch);

    TransferService& service_;
    RemotePane* remote_;
    TemporaryCopies copies_;
    std::vector<Watch> watches_;  // TThreadArray
    std::uint64_t nextWatchId_ = 1;
};
