#pragma once

#include "transfer/TransferContext.h"
#include "transfer/TransferFilter.h"
#include "transfer/TransferHooks.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

class CDataItemList;
class FtpSession;
class LocalPane;
class QTemporaryDir;
class QWidget;
class RemoteEditing;
class RemotePane;
class TransferCompression;
class TransferOperation;

// Everything transfers need below the window: the operation with its progress window, the filter
// and compression with their on/off states and what they lend the engines, the private temporary
// folder and the copies made in it. It builds the download, upload, drop and editing runs from the
// panes' selections; the window's commands only forward to it.
class TransferService : public QObject {
    Q_OBJECT

public:
    // A missing pane (a benchmark, a test of the engines) leaves the runs that need it doing nothing.
    // mainWindow, when given, owns the progress window and is minimised from it.
    TransferService(FtpSession& session, RemotePane* remote, LocalPane* local, QWidget* mainWindow,
                    QObject* parent = nullptr);
    // Editor watches end first, then the copies they watched are deleted.
    ~TransferService() override;

    FtpSession& Session() { return session_; }
    TransferOperation& Operation() { return *operation_; }
    RemoteEditing& Editing() { return *editing_; }
    // What the filter and compression lend the engines while they are on.
    const TransferHooks& Hooks() const { return hooks_; }
    // What an engine of a run works on.
    TransferContext Context();

    // ---- The runs ----
    // The remote selection into the local pane's folder.
    void Download();
    // The local selection into the current remote folder; never on a read-only connection.
    void Upload();
    // Remote entries dragged into a local folder.
    void DownloadDropped(const CDataItemList& selection, const std::string& folder);
    // Local entries dragged into a remote folder.
    void UploadDragged(const CDataItemList& selection, const std::string& folder);
    // Files another program dropped into a remote folder; those gone by now are reported.
    void UploadDropped(const std::vector<std::string>& paths, const std::string& folder);

    // ---- The filter: its decision, and whether transfers ask it ----
    // Loaded from filter.ini when the service is made; the filter dialog edits it.
    TransferFilter& Filter() { return filter_; }
    bool FilterOn() const { return filterOn_; }
    void SetFilterOn(bool on);

    // ---- Compression ----
    // The toggle as set; a read-only connection keeps it but sends nothing compressed.
    bool CompressionOn() const { return compressionOn_; }
    void SetCompressionOn(bool on);

    // ---- The private temporary folder and the copies in it, deleted at exit ----
    const std::string& TemporaryFolder() const { return temporaryFolder_; }
    const std::vector<std::string>& TemporaryFiles() const { return temporaryFiles_; }
    // Into the list once, however often the copy is made again.
    void RememberTemporaryFile(const std::string& path);

signals:
    void filterOnChanged(bool on);
    void compressionOnChanged(bool on);

private:
    void LendFilter();
    // The filter's verdict; a mask it cannot read stops the transfer with one message.
    template <typename Decide>
    bool AskFilter(Decide decide);
    void OnConnectionStateChanged(bool connected);
    void DeleteTemporaryFiles();

    FtpSession& session_;
    RemotePane* remote_;
    LocalPane* local_;
    std::unique_ptr<QTemporaryDir> temporaryDir_;
    std::string temporaryFolder_;
    std::vector<std::string> temporaryFiles_;
    TransferHooks hooks_;
    TransferFilter filter_;
    bool filterOn_ = false;
    bool compressionOn_ = false;
    std::unique_ptr<TransferOperation> operation_;
    std::shared_ptr<TransferCompression> compression_;
    std::unique_ptr<RemoteEditing> editing_;
};
