#pragma once

#include "ftp/ListingParser.h"
#include "remote/RemotePaneFixture.h"
#include "support/SettingsGuard.h"
#include "support/TestEnvironment.h"
#include "transfer/DownloadEngine.h"
#include "transfer/TformProgress.h"
#include "transfer/TransferHooks.h"
#include "transfer/TransferOperation.h"
#include "transfer/UploadEngine.h"

#include <QListWidget>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>

// Engines over a real server, a remote pane and a transfer operation, with every answer scripted.
class TransferTest : public RemotePaneTest {
protected:
    void SetUp() override {
        RemotePaneTest::SetUp();
        operation = std::make_unique<TransferOperation>(*session, &host);
        localFolder = testenv::MakeTempDir("transfer");
    }
    void TearDown() override {
        operation.reset();
        RemotePaneTest::TearDown();
    }

    void Start(ServerKind kind, int rate = 0) {
        server = std::make_unique<TestServer>(kind, rate);
        UseServer(*server);
        ConnectOrFail();
        ASSERT_TRUE(session->FTP_CHDIR(server->remoteFolder, true));
    }
    // A path on the server's disk below the writable remote folder.
    std::string OnServer(const std::string& relative) const { return server->localFolder + "/" + relative; }
    std::string Local(const std::string& relative) const { return localFolder + "/" + relative; }

    TransferContext Context() { return {*session, *operation, hooks, pane.get()}; }
    DownloadEngine Downloads() { return DownloadEngine(Context()); }
    UploadEngine Uploads() { return UploadEngine(Context()); }

    // Remote entries of the folder the session is in, by name.
    void SelectRemote(CDataItemList& selection, const std::vector<std::string>& names) {
        const std::optional<FtpListing> listing = session->FTP_LIST("", true);
        ASSERT_TRUE(listing);
        std::string folder = session->Details().CurrentFolder;
        if (folder.back() != '/')
            folder += '/';
        for (const std::string& name : names)
            for (const ListingEntry& entry : listing->Entries)
                if (entry.Name == name) {
                    CDataItem* item = selection.Add(CDataItem::NewFromListingEntry(entry, folder));
                    if (entry.EntryType == ListingEntryType::Directory)
                        item->Flags = CDataItem::FolderFlag;
                }
    }
    void SelectLocal(CDataItemList& selection, const std::vector<std::string>& names) {
        for (const std::string& name : names)
            selection.Add(CDataItem::NewFromPath(Local(name)));
    }

    // Asks for the abort after ms, as the Abort button does while a transfer waits.
    void AbortAfter(int ms) {
        QTimer::singleShot(ms, operation.get(), [this] { operation->RequestAbort(); });
    }

    // The lines of the progress window's report, in order.
    std::vector<std::string> ReportLines() const {
        std::vector<std::string> lines;
        const QListWidget& report = *operation->Window().lvReport;
        for (int row = 0; row < report.count(); ++row)
            lines.push_back(report.item(row)->text().toStdString());
        return lines;
    }
    // The operation's counts as the debug log recorded them when it (last) began.
    std::string BeginLine(TransferOperation::Kind kind, int files) const {
        return "Begin transfer operation (" + std::to_string(static_cast<int>(kind)) + ") files(" +
               std::to_string(files) + ")";
    }

    static std::string RandomBytes(std::size_t size, unsigned seed = 7) {
        std::mt19937 random(seed);
        std::string bytes(size, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        return bytes;
    }
    static void Write(const std::string& path, const std::string& content) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

    // Every file (with its content), folder ("/" at the end) and link below root, by relative path.
    static std::map<std::string, std::string> Tree(const std::string& root) {
        std::map<std::string, std::string> tree;
        for (auto it = std::filesystem::recursive_directory_iterator(root); it != decltype(it)(); ++it) {
            const std::string relative = std::filesystem::relative(it->path(), root).string();
            if (it->is_symlink())
                tree[relative] = "-> " + std::filesystem::read_symlink(it->path()).string();
            else if (it->is_directory())
                tree[relative + "/"] = "";
            else
                tree[relative] = testenv::ReadFile(it->path().string());
        }
        return tree;
    }

    SettingsGuard settings;
    DebugLogFile log;
    TransferHooks hooks;
    std::unique_ptr<TransferOperation> operation;
    std::string localFolder;
};
