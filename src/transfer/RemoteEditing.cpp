#include "transfer/RemoteEditing.h"

#include "app/DebugLog.h"
#include "app/PathParts.h"
#include "config/Config.h"
#include "config/ConfigStores.h"
#include "config/DontOpen.h"
#include "facade/UiFacade.h"
#include "ftp/RemotePath.h"
#include "local/LocalPane.h"
#include "model/DataItem.h"
#include "model/SizeText.h"
#include "remote/EditorCommand.h"
#include "remote/RemotePane.h"
#include "remote/TEditorThread.h"
#include "session/FtpSession.h"
#include "transfer/DownloadEngine.h"
#include "transfer/LocalNames.h"
#include "transfer/RemoteListing.h"
#include "transfer/TransferHooks.h"
#include "transfer/TransferOperation.h"
#include "transfer/TransferService.h"
#include "transfer/UploadEngine.h"

#include <QFileInfo>
#include <QTimer>

#include <cstdio>

namespace {

// An editor that ends sooner than this most likely handed the file to an instance already running.
constexpr qint64 kQuickEditorMs = 3000;
// How soon a finished edit asks again while another operation holds the connection.
constexpr int kBusyRetryMs = 250;

// The filter shows as off while this lives, and as it was afterwards, errors included.
class FilterShownOff {
public:
    explicit FilterShownOff(TransferService& service) : service_(service), wasOn_(service.FilterOn()) {
        service_.SetFilterOn(false);
    }
    ~FilterShownOff() { service_.SetFilterOn(wasOn_); }
    FilterShownOff(const FilterShownOff&) = delete;
    FilterShownOff& operator=(const FilterShownOff&) = delete;

private:
    TransferService& service_;
    bool wasOn_;
};

// The folder part of a remote path, ending in "/".
std::string FolderPart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("/") : path.substr(0, slash + 1);
}

// The entry with the absolute path of the file it stands for: a link's relative target starts from
// the link's own folder, so the copy goes back there whatever folder is current by then.
CDataItem WithSourcePath(const CDataItem& entry, const std::string& listedFolder) {
    CDataItem source = entry;
    if (entry.IsLink() && !entry.Path.empty() && entry.Path.front() != '/')
        source.SetPath("", NormalRemotePath(listedFolder, entry.Path));
    return source;
}

}  // namespace

RemoteEditing::RemoteEditing(TransferService& service, RemotePane* remote, QObject* parent)
    : QObject(parent), service_(service), remote_(remote), copies_(service.TemporaryFolder()) {}

RemoteEditing::~RemoteEditing() {
    StopWatches();
}

const CDataItem* RemoteEditing::SelectedEntry() const {
    return remote_ ? remote_->SelectedEntry() : nullptr;
}

CDataItem RemoteEditing::SelectedSource() const {
    return WithSourcePath(*SelectedEntry(), remote_->ListedFolder());
}

bool RemoteEditing::RemoteOpenCheck() const {
    const CDataItem* item = SelectedEntry();
    if (!item)
        return false;
    // Opening a folder (or a link to one) enters it; a link to a file is opened like the file.
    if (item->IsFolder() || item->IsParent())
        return true;
    return MayOpenDirectly(SettingsStore(), item->FileName());
}

bool RemoteEditing::RemoteEditCheck() const {
    // A read-only connection never writes, and an edit ends in an upload.
    if (service_.Session().Details().ReadOnly)
        return false;
    const CDataItem* item = SelectedEntry();
    return item && item->IsFile() && TheProgramSettings().IsTextFile(item->FileName());
}

void RemoteEditing::OnSiteListDblClick() {
    if (service_.Session().Busy().IsBusy() || !RemoteOpenCheck() || !TheProgramSettings().OpenRemote())
        return;
    OnOpenRemote();
}

void RemoteEditing::OnOpenRemote() {
    if (service_.Session().Busy().IsBusy() || !RemoteOpenCheck())
        return;
    // A copy: bringing the connection up again lists the folder anew.
    const CDataItem entry = *SelectedEntry();
    const CDataItem source = SelectedSource();
    if (!service_.Session().EnsureConnected())
        return;
    if (entry.IsFolder() || entry.IsParent()) {
        remote_->EnterFolderEntry(entry);
        return;
    }
    if (TheProgramSettings().PromptOpenRemote() &&
        !AskQuestion("Confirm Download and Open",
                     "Download this item to a temporary file and open or run it?\n(Size is " +
                         FormatBytes(entry.Size) + " bytes)",
                     "Download and &Open", "&Don't Download"))
        return;
    // A copy with unsent changes is opened as it is: a download would overwrite them.
    const std::optional<std::string> edited = EditedCopyOf(source.Path);
    const std::string copy = edited ? *edited : FetchCopy(source);
    if (copy.empty())
        return;
    if (Ui().OpenDocument(copy)) {
        service_.Operation().PlayCompletionSound();
    } else {
        LOG("Error: Could not open the file %s", copy.c_str());
        ErrorBox("Could not open the file, " + copy);
    }
    service_.RememberTemporaryFile(copy);
}

void RemoteEditing::OnEditRemote() {
    if (service_.Session().Busy().IsBusy() || !RemoteEditCheck())
        return;
    const CDataItem entry = SelectedSource();
    if (!service_.Session().EnsureConnected())
        return;
    if (TheProgramSettings().PromptOpenRemote() &&
        !AskQuestion("Confirm Edit Remote File",
                     "Download and edit this file (Size is " + FormatBytes(entry.Size) + " bytes)?",
                     "&Edit file", "&Cancel"))
        return;
    if (const std::optional<std::string> edited = EditedCopyOf(entry.Path)) {
        // Its editor shows the unsent changes: started again on the copy, it comes forward.
        StartEditor(*edited);
        return;
    }
    const std::string copy = FetchCopy(entry);
    if (copy.empty())
        return;
    service_.RememberTemporaryFile(copy);
    auto watch = std::make_unique<TEditorThread>(nextWatchId_++);
    // Queued: the watch is in the list before its end can be handled.
    connect(
        watch.get(), &TEditorThread::ended, this, [this](quint64 id) { EditorFinished(id); },
        Qt::QueuedConnection);
    const std::string editor = TheProgramSettings().EditorCommand();
    if (!watch->Launch(editor, copy, entry.Path)) {
        LOG("Error: Failed to edit file '%s' using editor '%s'", copy.c_str(), editor.c_str());
        ErrorBox("Failed to open file in editor");
        return;
    }
    watches_.push_back({std::move(watch), {}, false});
}

std::string RemoteEditing::FetchCopy(const CDataItem& entry) {
    const std::string name = entry.FileName();
    if (!IsSafeLocalName(name)) {
        ErrorBox("The name \"" + PrintableName(name) + "\" cannot be used for a local file.");
        return {};
    }
    const std::string copy = copies_.PathFor(entry.Path);
    if (copy.empty()) {
        ErrorBox("Could not create a folder for the temporary copy in " + service_.TemporaryFolder());
        return {};
    }
    // A copy an editor still has open is replaced only by a good download, never deleted.
    const bool existed = FileStamp::Of(copy).exists;
    bool fetched = false;
    {
        const FilterShownOff filterOff(service_);
        // No hooks: the filter would skip the very file asked for, and compression would send
        // name.zip in place of the edited file.
        const TransferHooks hooks;
        service_.Operation().BeginTransferOperation(TransferOperation::Download, 1, entry.Size, false, true);
        fetched = DownloadEngine({service_.Session(), service_.Operation(), hooks, remote_})
                      .DownloadFile(entry, copy, false, false);
        service_.Operation().EndTransferOperation();
    }
    if (fetched)
        return copy;
    if (!existed)
        std::remove(copy.c_str());
    return {};
}

std::optional<std::string> RemoteEditing::EditedCopyOf(const std::string& remotePath) const {
    for (const Watch& watch : watches_) {
        const TEditorThread& thread = *watch.thread;
        if (thread.RemotePath() == remotePath && FileStamp::Of(thread.LocalFile()) != thread.StartStamp())
            return thread.LocalFile();
    }
    return std::nullopt;
}

RemoteEditing::Watch* RemoteEditing::FindWatch(std::uint64_t id) {
    for (Watch& watch : watches_)
        if (watch.thread->Id() == id)
            return &watch;
    return nullptr;
}

void RemoteEditing::EditorFinished(std::uint64_t watchId) {
    Watch* watch = FindWatch(watchId);
    // Stopped by a disconnect in the meantime: nothing is offered.
    if (!watch)
        return;
    if (service_.Session().Busy().IsBusy()) {
        QTimer::singleShot(kBusyRetryMs, this, [this, watchId] { EditorFinished(watchId); });
        return;
    }
    const TEditorThread& thread = *watch->thread;
    const FileStamp now = FileStamp::Of(thread.LocalFile());
    const bool changed = now.exists && now != thread.StartStamp();
    if (thread.EditorClosed() && !changed && !watch->finishConfirmed &&
        thread.RanMilliseconds() < kQuickEditorMs) {
        // The editor handed the file on and returned: the edit has not happened yet.
        if (!watch->notice)
            ShowFinishedNotice(*watch);
        return;
    }
    std::unique_ptr<TEditorThread> ended = std::move(watch->thread);
    std::unique_ptr<NoticeHandle> notice = std::move(watch->notice);
    watches_.erase(watches_.begin() + (watch - watches_.data()));
    notice.reset();
    ended->wait();
    if (!ended->EditorClosed() || !changed)
        return;
    const std::string& localFile = ended->LocalFile();
    const std::string& remotePath = ended->RemotePath();
    if (AskQuestion("Upload modified file",
                    "Upload the modified file '" + BaseName(localFile) + "' to '" + FolderPart(remotePath) +
                        "'?",
                    "&Upload", "&Discard"))
        SendBack(localFile, remotePath);
}

void RemoteEditing::ShowFinishedNotice(Watch& watch) {
    const std::uint64_t id = watch.thread->Id();
    watch.notice = Ui().ShowEditingNotice(BaseName(watch.thread->LocalFile()), [this, id] {
        Watch* confirmed = FindWatch(id);
        if (!confirmed)
            return;
        confirmed->finishConfirmed = true;
        // After the notice has gone: the question and the upload run outside its close.
        QTimer::singleShot(0, this, [this, id] { EditorFinished(id); });
    });
}

bool RemoteEditing::SendBack(const std::string& localFile, const std::string& remotePath) {
    FtpSession& session = service_.Session();
    if (!session.EnsureConnected())
        return false;
    CDataItem entry;
    if (!entry.FromPath(localFile)) {
        ErrorBox("The edited file " + localFile + " cannot be read.");
        return false;
    }
    const std::string shown = session.Details().CurrentFolder;
    bool sent = false;
    {
        const FilterShownOff filterOff(service_);
        const TransferHooks hooks;  // as for the download: the edited file itself goes back
        service_.Operation().BeginTransferOperation(TransferOperation::Upload, 1, entry.Size, false, true);
        // Sent from inside the copy's own folder, whose full listing decides whether it is replaced.
        const std::string folder = RemoteFolderPart(remotePath);
        const bool entered = folder.empty() || session.FTP_CHDIR(folder, true);
        const std::optional<FtpListing> listed = entered ? session.FTP_LIST("", true) : std::nullopt;
        if (listed) {
            const RemoteListing listing =
                RemoteListing::FromListing(listed->Entries, session.Details().CurrentFolder);
            sent = UploadEngine({session, service_.Operation(), hooks, remote_})
                       .SendAFile(entry, RemoteBaseName(remotePath), &listing);
        }
        service_.Operation().EndTransferOperation();
    }
    // Back to the folder the user was in, listed anew.
    if (remote_)
        remote_->ChangeRemoteFolder(shown, false, true);
    else
        session.FTP_CHDIR(shown, true);
    if (!sent)
        return false;
    service_.Operation().PlayCompletionSound();
    return true;
}

void RemoteEditing::StopWatches() {
    std::vector<Watch> stopping = std::move(watches_);
    watches_.clear();
    for (Watch& watch : stopping) {
        watch.thread->Stop();
        watch.notice.reset();
    }
}

void RemoteEditing::OnEditLocal(const std::vector<CDataItem*>& selected) {
    if (selected.size() != 1)
        return;
    std::string file = selected.front()->Path;
    if (selected.front()->IsLink()) {
        const QString target = QFileInfo(QString::fromStdString(file)).symLinkTarget();
        if (!target.isEmpty())
            file = target.toStdString();
    }
    StartEditor(file);
}

void RemoteEditing::StartEditor(const std::string& file) {
    const std::string editor = TheProgramSettings().EditorCommand();
    const std::vector<std::string> line = EditorCommandLine(editor, file);
    if (line.empty() || !Ui().StartProcess({line.front(), {line.begin() + 1, line.end()}, {}})) {
        LOG("Error: Failed to edit file '%s' using editor '%s'", file.c_str(), editor.c_str());
        ErrorBox("Failed to open file in editor");
    }
}
