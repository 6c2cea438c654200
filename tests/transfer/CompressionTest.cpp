// Zips around transfers: packing before upload and unpacking after download over a real server, zips
// that are not ours or are damaged, a full disk and the abort.
#include "config/Config.h"
#include "support/SmallDisk.h"
#include "transfer/TransferCompression.h"
#include "transfer/TransferFixture.h"
#include "transfer/ZipArchive.h"

#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <utility>

namespace {

namespace fs = std::filesystem;

using Entries = std::vector<std::pair<std::string, std::string>>;

// Fixture adding a TransferCompression whose temporary zips go to a folder of its own, with
// packing switched per test through compressionOn.
class CompressionTest : public TransferTest {
protected:
    void SetUp() override {
        TransferTest::SetUp();
        // A fresh folder per test lets tests prove that no temporary zip is left, by checking that
        // it is empty.
        UseTemporaryFolder(testenv::MakeTempDir("zips"));
    }
    void UseTemporaryFolder(const std::string& folder) {
        temporary = folder;
        // Replaces the compression object. Tests call this again to point temporary files at a
        // SmallDisk.
        compression = std::make_shared<TransferCompression>(*session, *operation, hooks, folder);
        // The lambda reads compressionOn when it is called, so a test can turn packing on after
        // SetUp.
        InstallCompression(hooks, compression, [this] { return compressionOn; });
    }

    // A zip at path holding these entries in this order, each made now.
    static void MakeZip(const std::string& path, const Entries& entries) {
        int code = 0;
        // ZIP_TRUNCATE replaces any zip already at path.
        zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        ASSERT_NE(archive, nullptr);
        for (const auto& [name, content] : entries)
            ASSERT_GE(zip_file_add(archive, name.c_str(),
                                   zip_source_buffer(archive, content.data(), content.size(), 0), 0),
                      0);
        // The ASSERTs here end only this helper, not the test that called it.
        ASSERT_EQ(zip_close(archive), 0);
    }
    // Every entry of the zip with its content.
    static Entries ZipContent(const std::string& path) {
        Entries entries;
        const CZipReader archive(path);
        for (std::uint64_t index = 0; index < archive.Count(); ++index) {
            // The file position after extraction is taken as the entry's length and then rewound
            // for reading.
            std::FILE* file = std::tmpfile();
            archive.Extract(index, fileno(file), nullptr);
            std::string content(static_cast<std::size_t>(std::ftell(file)), '\0');
            std::rewind(file);
            EXPECT_EQ(std::fread(content.data(), 1, content.size(), file), content.size());
            std::fclose(file);
            // Pairs come in the archive's own order, so comparisons also check entry order.
            entries.emplace_back(archive.EntryAt(index).name, content);
        }
        return entries;
    }
    static std::time_t ModifiedTime(const std::string& path) {
        struct stat info{};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_mtime;
    }
    std::string UnzipErrorText(const std::string& name, const std::string& reason) const {
        return "The file \"" + name + "\" could not be unzipped due to the following error:\n\n" + reason;
    }

    bool compressionOn = false;
    std::string temporary;
    std::shared_ptr<TransferCompression> compression;
};

TEST_F(CompressionTest, UploadSendsOneEntryZipsThatComeBackUnpacked) {
    Start(ServerKind::Pyftpdlib);
    const std::string text = "line one\nline two\n" + std::string(5000, 'x');
    Write(Local("a.txt"), text);
    // DOS times keep even seconds: this one survives the round trip exactly.
    const std::time_t written = std::time(nullptr) / 2 * 2 - 86400;
    const struct timespec times[2] = {{written, 0}, {written, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Local("a.txt").c_str(), times, 0), 0);
    // Two entries make a.zip a zip that is not ours, so it must reach the server byte for byte.
    MakeZip(Local("a.zip"), {{"one", "1"}, {"a", "2"}});
    const std::string packed = testenv::ReadFile(Local("a.zip"));
    compressionOn = true;
    CDataItemList upload;
    SelectLocal(upload, {"a.txt", "a.zip"});
    Uploads().UploadSelection(upload, "");

    // Only a.txt.zip and a.zip should be on the server, with no plain a.txt beside them.
    EXPECT_EQ(Tree(server->localFolder).size(), 2u);
    EXPECT_EQ(ZipContent(OnServer("a.txt.zip")), (Entries{{"a.txt", text}}));
    EXPECT_EQ(testenv::ReadFile(OnServer("a.zip")), packed);
    // The packed temporary copy is removed after the upload.
    EXPECT_TRUE(fs::is_empty(temporary));
    EXPECT_TRUE(Messages().empty());

    // Back down with unpacking on: ours is unpacked; a foreign zip, a damaged one and one whose entry
    // differs only in case with no extension to change stay as they came.
    fs::remove(Local("a.txt"));
    fs::remove(Local("a.zip"));
    // Starts with "PK" but is not a zip, so it is damaged.
    Write(OnServer("junk.txt.zip"), "PK not really");
    MakeZip(OnServer("README.zip"), {{"readme", "differs in case only"}});
    const std::string readme = testenv::ReadFile(OnServer("README.zip"));
    TheProgramSettings().SetDecompress(true);
    CDataItemList download;
    SelectRemote(download, {"a.txt.zip", "a.zip", "junk.txt.zip", "README.zip"});
    Downloads().DownloadSelection(download, localFolder);

    const std::map<std::string, std::string> expected = {
        {"a.txt", text}, {"a.zip", packed}, {"junk.txt.zip", "PK not really"}, {"README.zip", readme}};
    // Only a.txt.zip is unpacked, under a.txt. The other three keep their names and bytes.
    EXPECT_EQ(Tree(localFolder), expected);
    // The stored DOS time is given back to the file on unpacking.
    EXPECT_EQ(ModifiedTime(Local("a.txt")), written);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Prompts().empty());
}

TEST_F(CompressionTest, ForeignZipIsKeptUnderTheTargetsZipNameAfterAsking) {
    struct Case {
        const char* what;
        std::string zipName;
        std::string entry;
        std::string existing;  // already in the folder under kept, with content "old"
        std::optional<TPromptForm::Result> answer;
        std::map<std::string, std::string> after;  // "zip" stands for the zip's bytes
    };
    const std::vector<Case> cases = {
        {"case differs", "A.TXT.zip", "a.txt", "", {}, {{"A.zip", "zip"}}},
        {"no extension to change", "README.zip", "readme", "", {}, {{"README.zip", "zip"}}},
        {"hidden name", ".Profile.zip", ".profile", "", {}, {{".Profile.zip", "zip"}}},
        {"existing kept", "B.TXT.zip", "b.txt", "B.zip", TPromptForm::ResultNo,
         {{"B.TXT.zip", "zip"}, {"B.zip", "old"}}},
        {"existing overwritten", "C.TXT.zip", "c.txt", "C.zip", TPromptForm::ResultYes, {{"C.zip", "zip"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = testenv::MakeTempDir("foreign");
        const std::string zip = folder + "/" + c.zipName;
        MakeZip(zip, {{c.entry, "content"}});
        const std::string bytes = testenv::ReadFile(zip);
        if (!c.existing.empty())
            Write(folder + "/" + c.existing, "old");
        if (c.answer)
            ui.QueuePrompt(*c.answer);
        const std::size_t promptsBefore = Prompts().size();
        // Cuts off the four characters of ".zip", so ".../A.TXT.zip" gives the target ".../A.TXT".
        const std::string target = zip.substr(0, zip.size() - 4);

        // Every case holds a single entry that HoldsOnly accepts for the target, even when the
        // case of the names differs.
        ASSERT_TRUE(TransferCompression::HoldsOnly(zip, target));
        // Decompress reports success while leaving the zip packed. With an answer of No the zip
        // keeps its own name beside the old file, and with Yes it replaces that file.
        EXPECT_TRUE(compression->Decompress(zip, target));
        std::map<std::string, std::string> after;
        for (const auto& [name, content] : c.after)
            after[name] = content == "zip" ? bytes : content;
        EXPECT_EQ(Tree(folder), after);
        // A prompt is expected only in the cases with a file already there.
        EXPECT_EQ(Prompts().size() - promptsBefore, c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(Prompts().back().caption, "File exists on local system");
        }
    }
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(ui.AllAnswersUsed());
}

// Sizes in the local header and the central directory, both lying the same way.
void StateSize(std::string& zip, std::uint32_t size) {
    // Four bytes, least significant first.
    const std::string bytes = {char(size & 0xff), char(size >> 8 & 0xff), char(size >> 16 & 0xff), char(size >> 24)};
    // The only local header starts the file, so offset 22 is counted from its start.
    zip.replace(22, 4, bytes);
    zip.replace(zip.find("PK\x01\x02") + 24, 4, bytes);
}

TEST_F(CompressionTest, DamagedZipIsKeptAsItArrived) {
    struct Case {
        const char* what;
        std::size_t size;  // of the entry's real data
        std::function<void(std::string&)> damage;
    };
    // The disk below takes 64 KiB: only a zip that understates its size has more data than that, and
    // it must not get to fill the disk.
    const std::vector<Case> cases = {
        {"states less than it holds", 200000, [](std::string& zip) { StateSize(zip, 10); }},
        {"states more than it holds", 20000, [](std::string& zip) { StateSize(zip, 50000000); }},
        {"data damaged", 20000, [](std::string& zip) { zip[50] ^= 0x55, zip[60] ^= 0x55; }},
        {"not a zip", 20000, [](std::string& zip) { zip = "PK" + std::string(300, '?'); }},
    };
    const SmallDisk disk(64 * 1024);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string zip = testenv::MakeTempDir("damaged") + "/data.bin.zip";
        // Random content does not pack smaller, so 200000 bytes of data stay larger than the 64
        // KiB disk.
        MakeZip(zip, {{"data.bin", RandomBytes(c.size)}});
        std::string bytes = testenv::ReadFile(zip);
        c.damage(bytes);
        Write(zip, bytes);

        // Every kind of damage has to fail, whatever the stated size.
        EXPECT_FALSE(compression->Decompress(zip, disk.Folder() + "/data.bin"));
        ASSERT_FALSE(Messages().empty());
        EXPECT_EQ(Messages().back().caption, "Unzip Error");
        EXPECT_EQ(Messages().back().text,
                  UnzipErrorText("data.bin", "The file \"data.bin.zip\" has been corrupted."));
        // Nothing partial may be left on the disk, even after 64 KiB of data were written.
        EXPECT_TRUE(fs::is_empty(disk.Folder()));
        // The damaged zip stays exactly as it arrived.
        EXPECT_EQ(testenv::ReadFile(zip), bytes);
    }
    // One message per case and no more.
    EXPECT_EQ(Messages().size(), cases.size());
    EXPECT_TRUE(Prompts().empty());
}

TEST_F(CompressionTest, EntryWithoutStoredTimeGetsTheTimeOfWriting) {
    const std::string folder = testenv::MakeTempDir("untimed");
    MakeZip(folder + "/old.txt.zip", {{"old.txt", "no time"}});
    std::string bytes = testenv::ReadFile(folder + "/old.txt.zip");
    // DOS time and date 0, in the local header and the central directory.
    bytes.replace(10, 4, std::string(4, '\0'));
    bytes.replace(bytes.find("PK\x01\x02") + 12, 4, std::string(4, '\0'));
    Write(folder + "/old.txt.zip", bytes);
    const std::time_t before = std::time(nullptr);

    EXPECT_TRUE(compression->Decompress(folder + "/old.txt.zip", folder + "/old.txt"));
    EXPECT_EQ(testenv::ReadFile(folder + "/old.txt"), "no time");
    // With no stored time the file keeps the time it was written, which is no earlier than before.
    EXPECT_GE(ModifiedTime(folder + "/old.txt"), before);
}

TEST_F(CompressionTest, FullDiskFailsCleanlyBothWays) {
    Start(ServerKind::Pyftpdlib);
    // Random data keeps the zip at about 512 KiB, far beyond the 64 KiB disk.
    const std::string content = RandomBytes(512 * 1024);  // does not pack smaller
    Write(Local("big.bin"), content);
    ZipSingleFile(Local("big.bin.zip"), Local("big.bin"), "big.bin", nullptr);
    const std::string zipBytes = testenv::ReadFile(Local("big.bin.zip"));
    CDataItemList upload;
    SelectLocal(upload, {"big.bin"});
    compressionOn = true;
    {
        const SmallDisk disk(64 * 1024);
        // The temporary zip for the upload now has to be written to the small disk, so packing
        // fails there.
        UseTemporaryFolder(disk.Folder());
        Uploads().UploadSelection(upload, "");
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages().back().caption, "Error creating compressed file");
        EXPECT_EQ(Messages().back().text,
                  "The file could not be compressed due to the following error:\n\nDisk Full? Input/output error. "
                  "while compressing to file " +
                      disk.Folder() + "/big.bin.zip");
        // The failed zip is removed and nothing reaches the server.
        EXPECT_TRUE(fs::is_empty(disk.Folder()));
        EXPECT_TRUE(fs::is_empty(server->localFolder));

        // "&Cancel" after the full disk: nothing more is shown, nothing is left, the zip stays.
        ui.QueuePrompt(TPromptForm::ResultNo);
        // The queued No answers the prompt as "&Cancel".
        EXPECT_FALSE(compression->Decompress(Local("big.bin.zip"), disk.Folder() + "/big.bin"));
        ASSERT_EQ(Prompts().size(), 1u);
        EXPECT_EQ(Prompts().back().caption, "Disk Full Error");
        EXPECT_EQ(Prompts().back().text,
                  UnzipErrorText("big.bin", "Disk Full? Error creating or writing to file.\n\nDo you want to retry "
                                            "extracting to another location?"));
        // The Resume caption comes first and the No caption second, going by the order in which
        // ExecPrompt lists visible buttons.
        EXPECT_EQ(Prompts().back().choices, (std::vector<std::string>{"&Retry Extraction", "&Cancel"}));
        EXPECT_EQ(Messages().size(), 1u);
        EXPECT_TRUE(fs::is_empty(disk.Folder()));
        EXPECT_EQ(testenv::ReadFile(Local("big.bin.zip")), zipBytes);
    }
    EXPECT_TRUE(ui.AllAnswersUsed());
}

TEST_F(CompressionTest, FullDiskRetryUnpacksIntoTheChosenFolder) {
    const std::string content = RandomBytes(512 * 1024);
    Write(Local("big.bin"), content);
    ZipSingleFile(Local("big.bin.zip"), Local("big.bin"), "big.bin", nullptr);
    const std::string elsewhere = testenv::MakeTempDir("elsewhere");
    const SmallDisk disk(64 * 1024);
    // Without a mounted tmpfs both folders sit on the same disk, and the retry would prove
    // nothing.
    if (!disk.Mounted())
        GTEST_SKIP() << "the chosen folder would be as small: a tmpfs cannot be mounted here";
    // Yes picks "&Retry Extraction", and then the folder dialog answers with elsewhere.
    ui.QueuePrompt(TPromptForm::ResultYes);
    ui.QueueFiles({elsewhere});

    EXPECT_TRUE(compression->Decompress(Local("big.bin.zip"), disk.Folder() + "/big.bin"));
    const std::vector<UiScript::Event> folders = ui.EventsOf(UiScript::Kind::Files);
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders.front().caption, "Select target folder for extraction");
    // The folder dialog opens at the folder where extraction failed.
    EXPECT_EQ(folders.front().text, disk.Folder());
    EXPECT_EQ(Tree(elsewhere), (std::map<std::string, std::string>{{"big.bin", content}}));
    EXPECT_TRUE(fs::is_empty(disk.Folder()));
    // After a successful unpack into the other folder, the zip is deleted.
    EXPECT_FALSE(fs::exists(Local("big.bin.zip")));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CompressionTest, AbortEndsPackingAndUnpackingSilently) {
    const std::string content = RandomBytes(2 * 1024 * 1024);
    Write(Local("big.bin"), content);
    ZipSingleFile(Local("big.bin.zip"), Local("big.bin"), "big.bin", nullptr);
    const std::string unpackTo = testenv::MakeTempDir("unpack");
    // The operation is begun and its abort requested before either call, so packing and unpacking
    // both see the abort from the start.
    operation->BeginTransferOperation(TransferOperation::Upload, 1, static_cast<std::int64_t>(content.size()), false,
                                      true);
    operation->RequestAbort();

    EXPECT_FALSE(compression->CompressForUpload(Local("big.bin")));
    EXPECT_TRUE(fs::is_empty(temporary));
    // The abort leaves nothing unpacked and keeps the zip.
    EXPECT_FALSE(compression->Decompress(Local("big.bin.zip"), unpackTo + "/big.bin"));
    EXPECT_TRUE(fs::is_empty(unpackTo));
    EXPECT_TRUE(fs::exists(Local("big.bin.zip")));
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Prompts().empty());
    // Cleared before the operation ends, so the fixture's later work runs without an abort
    // pending.
    operation->ClearAbortRequest();
    operation->EndTransferOperation();
}

}  // namespace
