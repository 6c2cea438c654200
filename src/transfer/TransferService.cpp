/*
 * Puts the session, the panes, the filter, compression and remote editing behind one object. The
 * constructor makes a private temporary folder, loads the filter settings, creates the operation
 * before the compression that holds it, and fills hooks_ with lambdas that reach back into this
 * service. Each run gathers entries from a pane or takes them as given, then hands them to a new
 * DownloadEngine or UploadEngine built from Context(). The filter's upload and download verdicts
 * sit in hooks_ only while the filter is on, and a bad mask found there aborts the whole
 * operation. Copies of remote files are listed so that the destructor can delete them.
 */
#include "transfer/TransferService.h"

#include "app/DebugLog.h"
#include "config/Config.h"
#include "config/ConfigStores.h"
#include "config/TimeZone.h"
#include "facade/UiFacade.h"
#include "local/FolderProbe.h"
#include "local/LocalCopyMove.h"
#include "local/LocalPane.h"
#include "model/DataItem.h"
#include "remote/RemotePane.h"
#include "session/FtpSession.h"
#include "transfer/DownloadEngine.h"
#include "transfer/FileMask.h"
#include "transfer/RemoteEditing.h"
#include "transfer/TransferCompression.h"
#include "transfer/TransferOperation.h"
#include "transfer/UploadEngine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// Shown when a drop target fails FolderAcceptsFiles; nothing is downloaded then.
const char* const kFolderTakesNoFiles =
    "This folder is Read-Only or it has no media mounted and thus cannot accept files.";

}  // namespace

TransferService::TransferService(FtpSession& session, RemotePane* remote, LocalPane* local, QWidget* mainWindow,
                                 QObject* parent)
    : QObject(parent), session_(session), remote_(remote), local_(local) {
    setObjectName("TransferService");
    // Copies of remote documents go to a private folder that only this user can read.
    temporaryDir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/parvane-XXXXXX");
    // When the private folder could not be made, copies go straight into the system temporary
    // folder.
    temporaryFolder_ =
        temporaryDir_->isValid() ? temporaryDir_->path().toStdString() : QDir::tempPath().toStdString();
    filter_.SetSettings(FilterSettings::Load(FilterStore()));
    operation_ = std::make_unique<TransferOperation>(session_, mainWindow);
    // These act only while an Accepts is lent, that is while the filter is on.
    hooks_.NoOverwritePrompt = [this] { return filter_.NoOverwritePrompt(); };
    hooks_.UploadNameCase = [this] { return filter_.UploadNameCase(); };
    hooks_.SetDateLookup = [this](TransferHooks::DateLookup lookup) { filter_.SetDateLookup(std::move(lookup)); };
    compression_ = std::make_shared<TransferCompression>(session_, *operation_, hooks_, temporaryFolder_);
    // The lambda reads compressionOn_ and the session whenever it is called, so a later toggle or
    // a read-only connection takes effect without installing again.
    InstallCompression(hooks_, compression_, [this] {
        return compressionOn_ && !(session_.IsConnected() && session_.Details().ReadOnly);
    });
    // RemoteEditing keeps a reference to this service, so the destructor resets it before anything
    // else.
    editing_ = std::make_unique<RemoteEditing>(*this, remote_, nullptr);
    connect(&session_, &FtpSession::connectionStateChanged, this, &TransferService::OnConnectionStateChanged);
    // A user's disconnect ends the editor watches; a lost connection only reaches
    // OnConnectionStateChanged.
    connect(&session_, &FtpSession::userDisconnected, editing_.get(), &RemoteEditing::StopWatches);
    if (remote_)
        connect(remote_, &RemotePane::fileActivated, editing_.get(), &RemoteEditing::OnSiteListDblClick);
}

TransferService::~TransferService() {
    editing_.reset();
    DeleteTemporaryFiles();
}

TransferContext TransferService::Context() { return {session_, *operation_, hooks_, remote_}; }

void TransferService::Download() {
    if (!remote_ || !local_)
        return;
    CDataItemList selection;
    remote_->CollectSelection(selection);
    // An empty selection begins no operation and leaves the local pane untouched.
    if (selection.Count() == 0)
        return;
    const std::string folder = local_->LocalFolder();
    DownloadEngine(Context()).DownloadSelection(selection, folder);
    // The local pane is refreshed after the run, aborted or not, so whatever arrived shows.
    local_->RefreshLocal(folder);
}

void TransferService::Upload() {
    if (!local_ || session_.Details().ReadOnly)
        return;
    CDataItemList selection;
    for (const CDataItem* item : local_->SelectedLocalEntries())
        selection.AddCopy(*item);
    if (selection.Count() == 0)
        return;
    // The empty folder tells the engine to send into the current remote folder.
    UploadEngine(Context()).UploadSelection(selection, "");
}

void TransferService::DownloadDropped(const CDataItemList& selection, const std::string& folder) {
    // The folder is checked once, before any transfer starts.
    if (!FolderAcceptsFiles(folder)) {
        ErrorBox(kFolderTakesNoFiles);
        return;
    }
    DownloadEngine(Context()).DownloadSelection(selection, folder);
    // The pane refreshes its own folder, which need not be the one the entries were dropped into.
    if (local_)
        local_->RefreshLocal(local_->LocalFolder());
}

void TransferService::UploadDragged(const CDataItemList& selection, const std::string& folder) {
    UploadEngine(Context()).UploadSelection(selection, folder);
}

void TransferService::UploadDropped(const std::vector<std::string>& paths, const std::string& folder) {
    CDataItemList selection;
    std::vector<std::string> vanished;
    for (const std::string& path : paths) {
        // A path that is gone yields no item; it is reported, and the others are still uploaded.
        if (std::unique_ptr<CDataItem> item = CDataItem::NewFromPath(path))
            selection.Add(std::move(item));
        else
            vanished.push_back("\"" + path + "\" no longer exists.");
    }
    if (!vanished.empty()) {
        // All missing paths go into one message and one box.
        const std::string text = "These items were not uploaded:\n\n" + ListedLines(vanished);
        LOG("Error: %s", text.c_str());
        ErrorBox(text);
    }
    if (selection.Count() > 0)
        UploadEngine(Context()).UploadSelection(selection, folder);
}

void TransferService::SetFilterOn(bool on) {
    // Setting the current state again neither lends the filter again nor emits a signal.
    if (on == filterOn_)
        return;
    filterOn_ = on;
    // The hooks are set or cleared before the signal, so listeners already see the matching hooks.
    LendFilter();
    emit filterOnChanged(on);
}

void TransferService::SetCompressionOn(bool on) {
    if (on == compressionOn_)
        return;
    compressionOn_ = on;
    emit compressionOnChanged(on);
}

template <typename Decide>
bool TransferService::AskFilter(Decide decide) {
    try {
        // Only InvalidMaskError is caught here; any other exception passes on to the engine.
        return decide();
    } catch (const InvalidMaskError& error) {
        LOG("Error: %s", error.what());
        ErrorBox(std::string(error.what()) + "\nThe transfer has been stopped. Correct the mask in the filter dialog.",
                 "Filter Error");
        // The abort stops the whole run, and the false return skips this entry, so one bad mask
        // yields one message.
        operation_->RequestAbort();
        return false;
    }
}

void TransferService::LendFilter() {
    if (!filterOn_) {
        // Null hooks stand for a filter that is off.
        hooks_.AcceptsDownload = nullptr;
        hooks_.AcceptsUpload = nullptr;
        return;
    }
    hooks_.AcceptsDownload = [this](const CDataItem& remote, const std::string& localPath) {
        return AskFilter([&] { return filter_.AcceptsDownload(remote, localPath); });
    };
    hooks_.AcceptsUpload = [this](const CDataItem& local, const CDataItem* remoteTarget,
                                  const std::string& targetName) {
        return AskFilter([&] { return filter_.AcceptsUpload(local, remoteTarget, targetName); });
    };
}

void TransferService::OnConnectionStateChanged(bool connected) {
    // Each connection attempt brings its definition's time zone.
    filter_.SetSettingsTimeZoneDifference(session_.Details().TZ - LocalStandardOffsetHours());
    // The DisableFilter setting turns the filter off only at the first login of a connection;
    // later logins keep the user's choice.
    if (connected && TheProgramSettings().DisableFilter() && session_.Details().LoginCount <= 1)
        SetFilterOn(false);
}

void TransferService::RememberTemporaryFile(const std::string& path) {
    // A linear search keeps each path in the list once, so the file is deleted once.
    if (std::find(temporaryFiles_.begin(), temporaryFiles_.end(), path) == temporaryFiles_.end())
        temporaryFiles_.push_back(path);
}

void TransferService::DeleteTemporaryFiles() {
    // Failed removals are ignored and the list is emptied either way.
    for (const std::string& path : temporaryFiles_)
        QFile::remove(QString::fromStdString(path));
    temporaryFiles_.clear();
}
