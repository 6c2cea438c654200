// The transfer service without a window: the filter and compression states and what they lend the
// engines, the private temporary folder, and the runs of drops.
#include "transfer/TransferService.h"

#include "config/Config.h"
#include "config/TimeZone.h"
#include "remote/RemotePaneFixture.h"
#include "support/SettingsGuard.h"
#include "support/TestEnvironment.h"
#include "transfer/TransferOperation.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class TransferServiceTest : public RemotePaneTest {
protected:
    // The service is built over the session and the remote pane with two null arguments, and it is
    // destroyed before the pane fixture tears down.
    void SetUp() override {
        RemotePaneTest::SetUp();
        service = std::make_unique<TransferService>(*session, pane.get(), nullptr, nullptr);
    }
    void TearDown() override {
        service.reset();
        RemotePaneTest::TearDown();
    }
    void Start() {
        server = std::make_unique<TestServer>(ServerKind::Pyftpdlib);
        UseServer(*server);
        ConnectOrFail();
        // Starts the pane in the root folder, so drops and selections act on a known listing.
        pane->ChangeRemoteFolder("/");
    }

    SettingsGuard settings;
    std::unique_ptr<TransferService> service;
};

TEST_F(TransferServiceTest, TogglesLendTheFilterAndCompressionToTheEngines) {
    std::vector<bool> filterShown;
    std::vector<bool> compressionShown;
    QObject::connect(service.get(), &TransferService::filterOnChanged, [&](bool on) { filterShown.push_back(on); });
    QObject::connect(service.get(), &TransferService::compressionOnChanged,
                     [&](bool on) { compressionShown.push_back(on); });
    // Hooks is held by reference and read live, so later toggles show through without fetching it
    // again.
    const TransferHooks& hooks = service->Hooks();
    EXPECT_FALSE(hooks.FilterOn(false) || hooks.FilterOn(true) || hooks.Compressing());

    service->SetFilterOn(true);
    // The second SetFilterOn(true) changes nothing and emits nothing, so the recorded signals end
    // as {true, false}.
    service->SetFilterOn(true);
    EXPECT_TRUE(hooks.FilterOn(false) && hooks.FilterOn(true));
    FilterSettings none;
    none.UseMaskYes = true;
    // With only "*.none" accepted, a.txt is refused once the filter is on.
    none.MaskYes = "*.none";
    service->Filter().SetSettings(none);
    CDataItem file;
    file.Name = "a.txt";
    file.Path = "/a.txt";
    EXPECT_FALSE(hooks.AcceptsDownload(file, "/tmp/a.txt")) << "the engines ask the filter the dialog edits";
    EXPECT_TRUE(hooks.SkipsOverwritePrompt(true));
    service->SetCompressionOn(true);
    EXPECT_TRUE(hooks.Compressing());

    service->SetFilterOn(false);
    service->SetCompressionOn(false);
    EXPECT_FALSE(hooks.FilterOn(false) || hooks.FilterOn(true) || hooks.Compressing());
    EXPECT_EQ(filterShown, (std::vector<bool>{true, false}));
    EXPECT_EQ(compressionShown, (std::vector<bool>{true, false}));

    // A mask the filter cannot read stops the operation with one message.
    none.MaskYes = "[a-";
    service->Filter().SetSettings(none);
    service->SetFilterOn(true);
    // The mask "[a-" cannot be read: the check refuses the file, raises one "Filter Error" message
    // and requests an abort.
    EXPECT_FALSE(hooks.AcceptsDownload(file, "/tmp/a.txt"));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].caption, "Filter Error");
    EXPECT_TRUE(service->Operation().AbortRequested());
}

TEST_F(TransferServiceTest, ConnectionBringsItsTimeZoneAndMaySwitchTheFilterOff) {
    server = std::make_unique<TestServer>(ServerKind::Pyftpdlib);
    struct Case {
        bool disableFilter;
        bool readOnly;
    };
    // One case has the filter switched off by the setting; the other has a read-only connection.
    for (const Case& c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.disableFilter ? "filter switched off" : "read-only");
        TheProgramSettings().SetDisableFilter(c.disableFilter);
        service->SetFilterOn(true);
        service->SetCompressionOn(true);
        UseServer(*server);
        // The filter's difference is 5.5 minus the local standard offset in hours.
        details.TZ = 5.5;
        details.ReadOnly = c.readOnly;
        ConnectOrFail();
        EXPECT_EQ(service->FilterOn(), !c.disableFilter);
        EXPECT_DOUBLE_EQ(service->Filter().SettingsTimeZoneDifference(), 5.5 - LocalStandardOffsetHours());
        // A read-only connection keeps the toggle but sends nothing compressed.
        EXPECT_TRUE(service->CompressionOn());
        EXPECT_EQ(service->Hooks().Compressing(), !c.readOnly);
        // After the disconnect the read-only rule no longer applies, so in both cases the kept
        // compression toggle makes Compressing true again.
        session->OnDisconnect();
        EXPECT_TRUE(service->Hooks().Compressing());
    }
}

TEST_F(TransferServiceTest, TemporaryFolderIsPrivateAndGoesWithItsCopies) {
    const std::string folder = service->TemporaryFolder();
    struct stat status {};
    ASSERT_EQ(::stat(folder.c_str(), &status), 0);
    // Only the owner has read, write and search access.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    const std::string copy = folder + "/copy.txt";
    std::ofstream(copy) << "x";
    service->RememberTemporaryFile(copy);
    // The same path remembered twice is listed once.
    service->RememberTemporaryFile(copy);
    EXPECT_EQ(service->TemporaryFiles(), std::vector<std::string>{copy});
    // Destroying the service deletes the remembered files and then the folder.
    service.reset();
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(TransferServiceTest, DropsUploadWhatIsStillThereAndDownloadOnlyWhereFilesMayGo) {
    Start();
    const std::string local = testenv::MakeTempDir("dropped");
    std::ofstream(local + "/here.txt") << "dropped in";
    // One path exists and one does not; the existing file is uploaded and the missing one is
    // reported.
    service->UploadDropped({local + "/here.txt", local + "/gone.txt"}, server->remoteFolder);
    EXPECT_EQ(testenv::ReadFile(server->localFolder + "/here.txt"), "dropped in");
    ASSERT_EQ(Messages().size(), 1u);
    // rfind at position 0 checks that the message begins with this header.
    EXPECT_EQ(Messages()[0].text.rfind("These items were not uploaded:\n\n", 0), 0u) << Messages()[0].text;
    EXPECT_NE(Messages()[0].text.find("\"" + local + "/gone.txt\" no longer exists."), std::string::npos);

    pane->RefreshRemoteList(true);
    Select({"here.txt"});
    CDataItemList selection;
    pane->CollectSelection(selection);
    ASSERT_EQ(selection.Count(), 1);
    // A target folder that does not exist is refused with one message, and nothing is downloaded.
    service->DownloadDropped(selection, local + "/missing folder");
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1].text,
              "This folder is Read-Only or it has no media mounted and thus cannot accept files.");
    const std::string into = testenv::MakeTempDir("dropped-into");
    // An existing folder receives the file and adds no message.
    service->DownloadDropped(selection, into);
    EXPECT_EQ(testenv::ReadFile(into + "/here.txt"), "dropped in");
    EXPECT_EQ(Messages().size(), 2u);
}

}  // namespace
