// Which existing targets are overwritten, resumed or skipped, and what the question says.
#include "app/DateTime.h"
#include "config/Config.h"
#include "transfer/OverwriteDecisions.h"
#include "transfer/RemoteListing.h"
#include "transfer/TransferFixture.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

namespace {

// Modified times are counted in days, so one second is 1/86400 of a unit; remoteTime + 2 * kSecond
// is two seconds later.
constexpr double kSecond = 1.0 / 86400.0;

// The answer an earlier "Always " question leaves on the operation; None means every file is asked
// about on its own.
enum class Standing { None, OverwriteAll, SkipAll };
// NotAsked queues no answer, so the prompt count and ui.AllAnswersUsed show that no question was
// shown.
enum class Answer { NotAsked, Overwrite, Skip, Resume };

// Each test gets a running pyftpdlib server, a session connected to it, and an OverwriteDecisions
// built from that session, the transfer operation and the fixture's hooks.
class OverwriteDecisionTest : public TransferTest {
protected:
    // The base setup runs first so that session and operation exist before decisions is built from
    // them.
    void SetUp() override {
        TransferTest::SetUp();
        Start(ServerKind::Pyftpdlib);
        decisions = std::make_unique<OverwriteDecisions>(*session, *operation, hooks);
    }
    // decisions is dropped before the fixture's own teardown, so it is gone before the session and
    // operation it was given.
    void TearDown() override {
        decisions.reset();
        TransferTest::TearDown();
    }

    // files: the operation's total; the question is for the first of them.
    void BeginOperation(int files, TransferOperation::Kind kind) {
        // NextFile moves the operation onto its first file. The tests below show that a one-file
        // operation never offers "Always ", while two or more do.
        operation->BeginTransferOperation(kind, files, 0, false, true);
        operation->NextFile();
    }

    // As an earlier question of the operation, answered with "Always " checked, leaves it.
    void SetStanding(Standing standing) {
        // Only the second and third flags are set here, as overwrite-all and skip-all; the first
        // is always false.
        operation->SetStandingAnswers({false, standing == Standing::OverwriteAll, standing == Standing::SkipAll});
    }

    // Overwrite queues Yes, Skip queues No and Resume queues Resume; NotAsked queues nothing.
    void QueueAnswer(Answer answer) {
        if (answer == Answer::Overwrite)
            ui.QueuePrompt(TPromptForm::ResultYes);
        else if (answer == Answer::Skip)
            ui.QueuePrompt(TPromptForm::ResultNo);
        else if (answer == Answer::Resume)
            ui.QueuePrompt(TPromptForm::ResultResume);
    }

    // Sets both the access and the modification time to whole seconds with zero nanoseconds, so
    // the local file's age is exact to the second.
    static void SetModified(const std::string& path, std::time_t time) {
        const struct timespec times[2] = {{time, 0}, {time, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    // Built afresh in SetUp for each test.
    std::unique_ptr<OverwriteDecisions> decisions;
};

TEST_F(OverwriteDecisionTest, DownloadOverAnExistingLocalFile) {
    // The file ages are relative to base: Older1s is base - 1, Older2s is base - 2, and both Newer
    // and ReadOnly are base + 5. ReadOnly is also made read-only for its owner.
    enum class LocalFile { Missing, Newer, Older1s, Older2s, ReadOnly };
    struct Case {
        const char* what;
        bool prompt;
        bool newerOnly;
        LocalFile local;
        Standing standing;
        Answer answer;
        // What DecideLocalTarget must return: true means the download may write the file.
        bool expected;
    };
    // The "only if newer" rows compare against a remote time of base + 0.999 s. A local file at
    // base - 1 is 1.999 s older and is still asked about, while one at base - 2 is 2.999 s older
    // and is overwritten without a question.
    const Case cases[] = {
        {"no local file", true, false, LocalFile::Missing, Standing::None, Answer::NotAsked, true},
        {"confirmation off", false, false, LocalFile::Newer, Standing::None, Answer::NotAsked, true},
        {"asked, overwrite", true, false, LocalFile::Older2s, Standing::None, Answer::Overwrite, true},
        {"asked, skip", true, false, LocalFile::Newer, Standing::None, Answer::Skip, false},
        {"only if newer: 2 s older overwritten", true, true, LocalFile::Older2s, Standing::None, Answer::NotAsked,
         true},
        {"only if newer: 1 s older asked", true, true, LocalFile::Older1s, Standing::None, Answer::Skip, false},
        {"only if newer: newer asked", true, true, LocalFile::Newer, Standing::None, Answer::Overwrite, true},
        {"always overwrite", true, false, LocalFile::Newer, Standing::OverwriteAll, Answer::NotAsked, true},
        {"always overwrite still asks for read-only", true, false, LocalFile::ReadOnly, Standing::OverwriteAll,
         Answer::Overwrite, true},
        {"always skip", true, false, LocalFile::ReadOnly, Standing::SkipAll, Answer::NotAsked, false},
    };
    // base is an hour back, so even the Newer file at base + 5 lies in the past.
    const std::time_t base = std::time(nullptr) - 3600;
    CDataItem remote;
    remote.Name = "data.bin";
    remote.Path = "/data.bin";
    // The local file has 12 bytes against the remote 10, so no case offers a resume.
    remote.Size = 10;
    // As a Unix listing gives it: the minute with 999 ms.
    remote.Modified = LocalDateTimeFromTime(base).value() + 0.999 * kSecond;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Each case opens a two-file operation so that "Always " could be shown, then sets both
        // prompt settings and the standing answer before deciding.
        BeginOperation(2, TransferOperation::Download);
        TheProgramSettings().SetPromptLOW(test.prompt);
        TheProgramSettings().SetPromptLOWNewer(test.newerOnly);
        SetStanding(test.standing);
        const std::string path = Local("data.bin");
        // Clears the previous case's file, including one left read-only.
        std::filesystem::remove(path);
        if (test.local != LocalFile::Missing) {
            Write(path, "0123456789ab");  // not shorter than the remote file: no resume
            // Worked offsets: Older1s gives base - 1, Older2s gives base - 2, and any other kind
            // gives base + 5.
            const int offset = test.local == LocalFile::Older1s ? -1 : test.local == LocalFile::Older2s ? -2 : 5;
            SetModified(path, base + offset);
            if (test.local == LocalFile::ReadOnly)
                std::filesystem::permissions(path, std::filesystem::perms::owner_read);
        }
        QueueAnswer(test.answer);
        // Prompts are counted before the call, so exactly one new question is expected when an
        // answer was queued and none otherwise.
        const std::size_t promptsBefore = Prompts().size();
        EXPECT_EQ(decisions->DecideLocalTarget(&remote, path), test.expected);
        EXPECT_EQ(Prompts().size() - promptsBefore, test.answer == Answer::NotAsked ? 0u : 1u);
        EXPECT_TRUE(ui.AllAnswersUsed());
        if (test.local == LocalFile::ReadOnly) {
            // An overwrite makes the file writable; a skip leaves it as it was.
            const auto perms = std::filesystem::status(path).permissions();
            // When the result is true the owner-write bit must be set; when it is false the bit
            // must still be clear.
            EXPECT_EQ((perms & std::filesystem::perms::owner_write) != std::filesystem::perms::none, test.expected);
        }
        // Each case ends its operation, so the next one starts a new one.
        operation->EndTransferOperation();
    }
}

TEST_F(OverwriteDecisionTest, LocalQuestionTextAlwaysAndResume) {
    const std::time_t base = std::time(nullptr) - 3600;
    CDataItem remote;
    remote.Name = "big.bin";
    remote.Path = "/big.bin";
    remote.Size = 1000;
    remote.Modified = LocalDateTimeFromTime(base).value();
    const std::string path = Local("big.bin");
    // The local file has 400 bytes against a remote 1000, so it is shorter and may be resumed.
    Write(path, std::string(400, 'x'));
    SetModified(path, base);

    // A shorter binary file may be resumed; the offset is its size.
    BeginOperation(2, TransferOperation::Download);
    // With two files in the operation, this question shows both Resume and "Always ".
    ui.QueuePrompt(TPromptForm::ResultResume);
    EXPECT_TRUE(decisions->DecideLocalTarget(&remote, path));
    EXPECT_TRUE(decisions->ResumeChosen());
    // Choosing Resume sets the offset to the local size, 400, which is where the download
    // continues.
    EXPECT_EQ(operation->ResumeOffset(), 400);
    const UiScript::Event asked = Prompts().back();
    EXPECT_EQ(asked.caption, "File exists on local system");
    EXPECT_TRUE(asked.resumeShown);
    EXPECT_TRUE(asked.alwaysShown);
    // FileLine formats a size and a time as "size=N bytes, modified=..."; the question puts one
    // line for each side.
    const std::string line = OverwriteDecisions::FileLine(400, remote.Modified);
    EXPECT_EQ(line.rfind("size=400 bytes, modified=", 0), 0u);
    EXPECT_EQ(asked.text, "Warning, a file named \"big.bin\"already exists on the local system.\n\nLocal  file: " + line +
                              "\nRemote file: " + OverwriteDecisions::FileLine(1000, remote.Modified) +
                              "\n\nIf the download of this file was previously interrupted, you can attempt to Resume "
                              "the download else select between Overwrite or Skip.");
    operation->EndTransferOperation();

    // The last file offers no "Always "; a text file never offers resume (its local size is no offset);
    // no more is offered when the local file is as long as the remote one.
    struct Case {
        const char* name;
        std::int64_t localSize;
        bool resume;
    };
    // The remote file is 1000 bytes. notes.txt at 400 is a text file and gets no Resume, same.bin
    // at 1000 is not shorter and gets none, and part.bin at 999 is one byte short and does.
    for (const Case& test : {Case{"notes.txt", 400, false}, Case{"same.bin", 1000, false}, Case{"part.bin", 999, true}}) {
        SCOPED_TRACE(test.name);
        BeginOperation(1, TransferOperation::Download);
        Write(Local(test.name), std::string(static_cast<std::size_t>(test.localSize), 'x'));
        // No is a skip, so DecideLocalTarget returns false and ResumeChosen stays false.
        ui.QueuePrompt(TPromptForm::ResultNo);
        EXPECT_FALSE(decisions->DecideLocalTarget(&remote, Local(test.name)));
        EXPECT_FALSE(decisions->ResumeChosen());
        EXPECT_FALSE(Prompts().back().alwaysShown);
        EXPECT_EQ(Prompts().back().resumeShown, test.resume);
        operation->EndTransferOperation();
    }

    // Without a remote item (the file a zip unpacks to) the question is always asked.
    TheProgramSettings().SetPromptLOWNewer(true);
    BeginOperation(1, TransferOperation::Download);
    ui.QueuePrompt(TPromptForm::ResultYes);
    EXPECT_TRUE(decisions->DecideLocalTarget(nullptr, path));
    EXPECT_EQ(Prompts().back().text.find("Remote file"), std::string::npos);
    operation->EndTransferOperation();
}

TEST_F(OverwriteDecisionTest, UploadOverAnExistingRemoteFile) {
    Write(OnServer("data.bin"), std::string(100, 'd'));
    Write(OnServer("README"), "read me");
    Write(OnServer("data.bin.zip"), std::string(50, 'z'));
    // Lists the current folder so that remoteTime is the server's own time for data.bin, and local
    // times can be matched against it exactly.
    const std::optional<FtpListing> listed = session->FTP_LIST("", true);
    ASSERT_TRUE(listed);
    const RemoteListing listing = RemoteListing::FromListing(listed->Entries, session->Details().CurrentFolder);
    ASSERT_NE(listing.Find("data.bin"), nullptr);
    const double remoteTime = listing.Find("data.bin")->Modified;
    // Resume is enabled on this connection, so the cases can check when it is offered.
    EditDetails([](ConnectionDetails& edited) { edited.ResumeSupported = true; });

    struct Case {
        const char* what;
        const char* name;
        std::int64_t localSize;
        double localTime;
        bool compressed;
        bool prompt;
        bool newerOnly;
        Standing standing;
        Answer answer;
        bool resumeOffered;
        bool expected;
    };
    // The remote data.bin has 100 bytes, so a local size of 200 can resume and 100 cannot. With
    // compressed set, the name checked is data.bin.zip, whose 50 remote bytes are shorter than the
    // local 60.
    const Case cases[] = {
        {"not there", "other.bin", 200, remoteTime, false, true, false, Standing::None, Answer::NotAsked, false, true},
        // Unix servers tell "readme" from "README".
        {"another letter case", "readme", 200, remoteTime, false, true, false, Standing::None, Answer::NotAsked, false,
         true},
        {"confirmation off", "data.bin", 200, remoteTime, false, false, false, Standing::None, Answer::NotAsked, false,
         true},
        {"asked, skip", "data.bin", 200, remoteTime, false, true, false, Standing::None, Answer::Skip, true, false},
        {"asked, resume", "data.bin", 200, remoteTime, false, true, false, Standing::None, Answer::Resume, true, true},
        {"local not longer: no resume", "data.bin", 100, remoteTime, false, true, false, Standing::None,
         Answer::Overwrite, false, true},
        {"only if newer: local 2 s newer", "data.bin", 200, remoteTime + 2 * kSecond, false, true, true,
         Standing::None, Answer::NotAsked, false, true},
        {"only if newer: same time asked", "data.bin", 200, remoteTime, false, true, true, Standing::None,
         Answer::Skip, true, false},
        {"compressed looks for the zip", "data.bin", 60, remoteTime, true, true, false, Standing::None,
         Answer::Overwrite, true, true},
        {"always overwrite", "data.bin", 200, remoteTime, false, true, false, Standing::OverwriteAll,
         Answer::NotAsked, false, true},
        {"always skip", "data.bin", 200, remoteTime, false, true, false, Standing::SkipAll, Answer::NotAsked, false,
         false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        BeginOperation(2, TransferOperation::Upload);
        TheProgramSettings().SetPromptROW(test.prompt);
        TheProgramSettings().SetPromptROWNewer(test.newerOnly);
        SetStanding(test.standing);
        QueueAnswer(test.answer);
        const std::size_t promptsBefore = Prompts().size();
        // The name passed to DecideRemoteTarget gets ".zip" added when the case is compressed.
        EXPECT_EQ(decisions->DecideRemoteTarget(test.localSize, test.localTime,
                                                std::string(test.name) + (test.compressed ? ".zip" : ""), &listing),
                  test.expected);
        ASSERT_EQ(Prompts().size() - promptsBefore, test.answer == Answer::NotAsked ? 0u : 1u);
        if (test.answer != Answer::NotAsked) {
            EXPECT_EQ(Prompts().back().resumeShown, test.resumeOffered);
            EXPECT_EQ(decisions->ResumeChosen(), test.answer == Answer::Resume);
        }
        EXPECT_TRUE(ui.AllAnswersUsed());
        operation->EndTransferOperation();
    }

    // The question and the resume offset; without a listing the server is asked.
    BeginOperation(1, TransferOperation::Upload);
    SetStanding(Standing::None);
    TheProgramSettings().SetPromptROWNewer(false);
    ui.QueuePrompt(TPromptForm::ResultResume);
    // A null listing makes the decision look up data.bin on the server. It finds 100 bytes, which
    // becomes the resume offset, and the one-file operation offers no "Always ".
    EXPECT_TRUE(decisions->DecideRemoteTarget(200, remoteTime, "data.bin", nullptr));
    EXPECT_EQ(operation->ResumeOffset(), 100);
    EXPECT_EQ(Prompts().back().caption, "File exists on remote system");
    EXPECT_FALSE(Prompts().back().alwaysShown);
    EXPECT_EQ(Prompts().back().text,
              "Warning, the file \"data.bin\" already exists on the remote system.\n\nLocal  file: " +
                  OverwriteDecisions::FileLine(200, remoteTime) +
                  "\nRemote file: " + OverwriteDecisions::FileLine(100, remoteTime) +
                  "\n\nIf the upload of this file was previously interrupted, you can attempt to Resume the upload "
                  "else select between Overwrite or Skip.");
    operation->EndTransferOperation();
}

TEST_F(OverwriteDecisionTest, FilterWithoutOverwritePromptWritesSilently) {
    // Both filters accept and NoOverwritePrompt is true, so both directions return true without
    // any question.
    hooks.AcceptsDownload = [](const CDataItem&, const std::string&) { return true; };
    hooks.AcceptsUpload = [](const CDataItem&, const CDataItem*, const std::string&) { return true; };
    hooks.NoOverwritePrompt = [] { return true; };
    const std::string path = Local("kept.bin");
    Write(path, "old");
    // The local file is made read-only. Unlike the asked overwrite of a read-only file in the
    // first test, which makes it writable, here the file must stay read-only.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    Write(OnServer("kept.bin"), "old");
    BeginOperation(2, TransferOperation::Download);
    EXPECT_TRUE(decisions->DecideLocalTarget(nullptr, path));
    // The remote kept.bin exists and is not found through a listing, and still nothing is asked.
    EXPECT_TRUE(decisions->DecideRemoteTarget(10, 0, "kept.bin", nullptr));
    EXPECT_TRUE(Prompts().empty());
    // The read-only attribute is left as it was.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::owner_write,
              std::filesystem::perms::none);
    operation->EndTransferOperation();
}

// An answer with "Always " checked stands for the rest of its operation only, whatever else is asked.
TEST_F(OverwriteDecisionTest, AlwaysAnswersLastOneOperation) {
    // The question is turned on and only-if-newer is off, so every existing file would be asked
    // about.
    TheProgramSettings().SetPromptLOW(true);
    TheProgramSettings().SetPromptLOWNewer(false);
    for (const char* name : {"a.bin", "b.bin", "c.bin"})
        Write(Local(name), "local");
    struct Case {
        TPromptForm::Result answer;
        bool written;
    };
    for (const Case& c : {Case{TPromptForm::ResultYes, true}, Case{TPromptForm::ResultNo, false}}) {
        SCOPED_TRACE(c.written ? "overwrite" : "skip");
        const std::size_t promptsBefore = Prompts().size();
        BeginOperation(3, TransferOperation::Download);
        // The answer for a.bin is queued with the second argument true, so it stands for the later
        // files of this operation.
        ui.QueuePrompt(c.answer, true);
        EXPECT_EQ(decisions->DecideLocalTarget(nullptr, Local("a.bin")), c.written);
        // An unrelated question answered No in between must not clear the standing answer.
        ui.QueuePrompt(TPromptForm::ResultNo);
        EXPECT_FALSE(AskQuestion("Another question", "Go on?", "&Yes", "&No"));
        // Moves the operation to its second file, b.bin, which gets the standing answer without
        // being asked.
        operation->NextFile();
        EXPECT_EQ(decisions->DecideLocalTarget(nullptr, Local("b.bin")), c.written);
        EXPECT_FALSE(decisions->ResumeChosen());
        operation->EndTransferOperation();
        // The two questions counted are the one for a.bin and the unrelated one.
        EXPECT_EQ(Prompts().size() - promptsBefore, 2u) << "the second file is not asked about";

        // A new operation has no standing answer, so c.bin is asked about again and the count
        // reaches 3.
        BeginOperation(3, TransferOperation::Download);
        ui.QueuePrompt(TPromptForm::ResultYes);
        EXPECT_TRUE(decisions->DecideLocalTarget(nullptr, Local("c.bin")));
        EXPECT_EQ(Prompts().size() - promptsBefore, 3u) << "a new operation asks again";
        operation->EndTransferOperation();
    }
}

}  // namespace
