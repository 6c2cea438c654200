// Uploads of files and folder trees to real servers: what a walk leaves out, what it counts,
// resume, aborts and the decision against the receiving folder.
#include "config/Config.h"
#include "support/PyftpdlibServer.h"
#include "transfer/TransferFixture.h"

#include <algorithm>

namespace {

namespace fs = std::filesystem;

// Each test below runs once for every ServerKind listed in the instantiation at the end of the
// namespace, and GetParam picks the server that Start launches.
class UploadEngineTest : public TransferTest, public testing::WithParamInterface<ServerKind> {};

// The selection holds folder "top" and a hidden file at the top level. Inside the walk, dot files
// and dot folders are left out and symlinks are reported, not sent. Empty folders are still
// created on the server.
TEST_P(UploadEngineTest, TreeGoesUpWithoutDotFilesAndLinks) {
    Start(GetParam());
    const std::string top = Local("top");
    Write(top + "/a.bin", RandomBytes(5000));
    Write(top + "/notes.txt", "one\ntwo\n");
    Write(top + "/.profile", "hidden");
    Write(top + "/.cache/x", "hidden folder");
    Write(top + "/sub/b.bin", RandomBytes(700, 2));
    fs::create_directories(top + "/empty");
    fs::create_symlink("a.bin", top + "/filelink");
    fs::create_directory_symlink("sub", top + "/dirlink");
    // "up" points back at the parent of "sub", so a walk that followed it would come back into
    // "top" again and again; it must be skipped like the other links.
    fs::create_directory_symlink("..", top + "/sub/up");
    // A hidden file chosen directly is sent.
    Write(Local(".chosen"), "picked");
    CDataItemList selection;
    SelectLocal(selection, {"top", ".chosen"});
    Uploads().UploadSelection(selection, "");

    // Keys ending in "/" are folders with empty content. The expected bytes come from calling
    // RandomBytes again with the arguments used when writing, so equal arguments must give equal
    // bytes.
    const std::map<std::string, std::string> expected = {
        {".chosen", "picked"},     {"top/", ""},         {"top/a.bin", RandomBytes(5000)},
        {"top/notes.txt", "one\ntwo\n"}, {"top/empty/", ""}, {"top/sub/", ""},
        {"top/sub/b.bin", RandomBytes(700, 2)},
    };
    EXPECT_EQ(Tree(server->localFolder), expected);
    // The counting pass saw exactly the files the walk sent; links were reported, not sent.
    EXPECT_NE(log.Text().find(BeginLine(TransferOperation::Upload, 4)), std::string::npos);
    EXPECT_EQ(operation->FilesHandled(), 4);
    const std::vector<std::string> report = ReportLines();
    for (const char* line : {"Skipping shortcut: filelink", "Skipping shortcut: dirlink", "Skipping shortcut: up"})
        EXPECT_NE(std::find(report.begin(), report.end(), line), report.end()) << line;
    EXPECT_TRUE(Messages().empty());
    // The remote view shows the folder it showed before, listed again.
    EXPECT_EQ(session->Details().CurrentFolder, server->remoteFolder);
    // The listing holds ".chosen" and "top", and one more entry whenever the remote folder is not
    // the root.
    EXPECT_EQ(Names().size(), 2u + (server->remoteFolder == "/" ? 0u : 1u));
}

TEST_P(UploadEngineTest, InterruptedBinaryUploadResumesByteExact) {
    Start(GetParam(), 1000000);
    // Resume support is asked of the server and written into the details before any upload, so the
    // later prompt can offer Resume; the ASSERT stops the test if the server cannot resume.
    const bool resumes = session->FTP_CanResume(false);
    EditDetails([resumes](ConnectionDetails& edited) { edited.ResumeSupported = resumes; });
    ASSERT_TRUE(session->Details().ResumeSupported);
    // Larger than what the socket buffers on both sides take in at once.
    const std::string content = RandomBytes(12 * 1024 * 1024, 9);
    Write(Local("big.bin"), content);
    CDataItemList selection;
    SelectLocal(selection, {"big.bin"});

    // An aborted upload is aborted, whatever the server answers the closed data connection.
    AbortAfter(1000);
    ui.QueuePrompt(TPromptForm::ResultNo);  // "&Keep File"
    Uploads().UploadSelection(selection, "");
    // The copy left behind must be a non-empty, strict prefix of the local bytes, so that resuming
    // from its size gives the whole file.
    const std::string partial = testenv::ReadFile(OnServer("big.bin"));
    ASSERT_GT(partial.size(), 0u);
    ASSERT_LT(partial.size(), content.size());
    EXPECT_EQ(partial, content.substr(0, partial.size()));
    EXPECT_EQ(Prompts().back().caption, "Confirm File Deletion");

    // The second upload of the same file meets the partial copy. Answering Resume, which the
    // prompt must have offered, completes it byte for byte.
    ui.QueuePrompt(TPromptForm::ResultResume);
    Uploads().UploadSelection(selection, "");
    EXPECT_TRUE(Prompts().back().resumeShown);
    EXPECT_EQ(testenv::ReadFile(OnServer("big.bin")), content);
    // Every queued answer was taken, so no expected prompt was skipped.
    EXPECT_TRUE(ui.AllAnswersUsed());
}

// The lambda gives each instance a readable suffix, such as
// "Servers/UploadEngineTest.TreeGoesUpWithoutDotFilesAndLinks/vsftpd".
INSTANTIATE_TEST_SUITE_P(Servers, UploadEngineTest, testing::Values(ServerKind::Pyftpdlib, ServerKind::Vsftpd),
                         [](const testing::TestParamInfo<ServerKind>& info) {
                             return info.param == ServerKind::Pyftpdlib ? "pyftpdlib" : "vsftpd";
                         });

class UploadRulesTest : public TransferTest {};

// "/target" holds "same.bin", which clashes, and "README", which differs from the local "readme"
// only in letter case. The upload targets "/target" while the session stays in "/".
TEST_F(UploadRulesTest, DecisionReadsTheReceivingFolderAndExactNames) {
    Start(ServerKind::Pyftpdlib);
    Write(OnServer("target/same.bin"), "old");
    Write(OnServer("target/README"), "upper");
    Write(Local("same.bin"), "new content");
    Write(Local("readme"), "lower");
    CDataItemList selection;
    SelectLocal(selection, {"same.bin", "readme"});
    // The current folder holds neither file: the question must still come, from the listing of "target".
    ui.QueuePrompt(TPromptForm::ResultNo);
    Uploads().UploadSelection(selection, "/target");
    // Only "same.bin" raises a question. "README" is not treated as a clash with "readme", which
    // is sent as a separate file beside it.
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_NE(Prompts().front().text.find("\"same.bin\""), std::string::npos);
    EXPECT_EQ(testenv::ReadFile(OnServer("target/same.bin")), "old");
    EXPECT_EQ(testenv::ReadFile(OnServer("target/README")), "upper");
    EXPECT_EQ(testenv::ReadFile(OnServer("target/readme")), "lower");
    // Uploading into another folder does not change the session's current folder.
    EXPECT_EQ(session->Details().CurrentFolder, "/");
}

// The filter's letter case changes the name before the clash check: the question is about the file that
// would be replaced, by the name that is sent.
TEST_F(UploadRulesTest, NameCaseConversionAsksAboutTheNameSent) {
    Start(ServerKind::Pyftpdlib);
    Write(OnServer("MIXED.BIN"), "the server's");
    Write(Local("MiXed.Bin"), "local content");
    // The hooks accept every file, ask before overwriting and turn names to upper case.
    // "MiXed.Bin" therefore becomes "MIXED.BIN" and meets the server's file of that name.
    hooks.AcceptsUpload = [](const CDataItem&, const CDataItem*, const std::string&) { return true; };
    hooks.NoOverwritePrompt = [] { return false; };
    hooks.UploadNameCase = [] { return std::string("UPPERCASE"); };
    CDataItemList selection;
    SelectLocal(selection, {"MiXed.Bin"});
    ui.QueuePrompt(TPromptForm::ResultNo);
    Uploads().UploadSelection(selection, "");
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_NE(Prompts()[0].text.find("\"MIXED.BIN\""), std::string::npos) << Prompts()[0].text;
    EXPECT_EQ(testenv::ReadFile(OnServer("MIXED.BIN")), "the server's");
    // After the "No" answer no STOR went out at all, so nothing was sent under any name.
    EXPECT_TRUE(LogLines("TX: STOR").empty());
}

TEST_F(UploadRulesTest, ShortcutsAreSkippedUnlessWanted) {
    Start(ServerKind::Pyftpdlib);
    Write(Local("real.bin"), "real");
    fs::create_symlink("real.bin", Local("link.bin"));
    CDataItemList selection;
    SelectLocal(selection, {"link.bin"});
    Uploads().UploadSelection(selection, "");
    EXPECT_FALSE(fs::exists(OnServer("link.bin")));
    // A skipped link is neither sent nor counted, and it raises no question.
    EXPECT_EQ(operation->FilesHandled(), 0);
    EXPECT_EQ(ReportLines().front(), "Skipping shortcut: link.bin");
    EXPECT_TRUE(Prompts().empty());

    // With shortcuts allowed, the link is followed and its target's content goes up under the
    // link's own name.
    TheProgramSettings().SetNoShortcuts(false);
    Uploads().UploadSelection(selection, "");
    EXPECT_EQ(testenv::ReadFile(OnServer("link.bin")), "real");
}

TEST_F(UploadRulesTest, FailedUploadAsksAgainThenToContinue) {
    Start(ServerKind::Pyftpdlib);
    Write(Local("first.bin"), "1");
    Write(Local("second.bin"), "2");
    // A folder on the server where the file should go: STOR fails every time.
    fs::create_directories(OnServer("first.bin"));
    TheProgramSettings().SetPromptROW(false);
    CDataItemList selection;
    SelectLocal(selection, {"first.bin", "second.bin"});
    // Trace: the first failure asks to upload again (Yes), and the retry fails again. The second
    // question is answered No, which skips the file. The third asks whether to continue (Yes), so
    // "second.bin" is still sent.
    ui.QueuePrompt(TPromptForm::ResultYes);  // "&Upload again"
    ui.QueuePrompt(TPromptForm::ResultNo);   // "&Skip file"
    ui.QueuePrompt(TPromptForm::ResultYes);  // "&Continue"
    Uploads().UploadSelection(selection, "");
    const auto prompts = Prompts();
    ASSERT_EQ(prompts.size(), 3u);
    EXPECT_EQ(prompts[0].caption, "Upload failed");
    EXPECT_EQ(prompts[0].text, "Would you like to try uploading 'first.bin' again?");
    EXPECT_EQ(prompts[2].text, "Continue to upload remaining files?");
    EXPECT_EQ(testenv::ReadFile(OnServer("second.bin")), "2");
}

TEST_F(UploadRulesTest, CheckedBinaryUploadComparesSizes) {
    Start(ServerKind::Pyftpdlib);
    // With Check on, the size on the server is compared after the upload. An empty message list
    // means the 300000 bytes matched and no mismatch was reported.
    EditDetails([](ConnectionDetails& edited) { edited.Check = true; });
    const std::string big = RandomBytes(300000, 4);
    Write(Local("checked.bin"), big);
    CDataItemList selection;
    SelectLocal(selection, {"checked.bin"});
    Uploads().UploadSelection(selection, "");
    EXPECT_EQ(testenv::ReadFile(OnServer("checked.bin")), big);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(UploadRulesTest, ServerWithoutSizeStillChecksTheCopyByItsListing) {
    PyftpdlibServer::Options options;
    // The server refuses SIZE, so the check after upload must take the size from a listing. The
    // report line still ends as Done, with no message.
    options.refusedCommands = "SIZE";
    PyftpdlibServer process(options);
    UseServer(process.Port(), options.user, options.password);
    ConnectOrFail();
    EditDetails([](ConnectionDetails& edited) { edited.Check = true; });
    const std::string content = RandomBytes(100000, 6);
    Write(Local("unchecked.bin"), content);
    CDataItemList selection;
    SelectLocal(selection, {"unchecked.bin"});
    Uploads().UploadSelection(selection, "");
    EXPECT_EQ(testenv::ReadFile(process.Root() + "/unchecked.bin"), content);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(operation->Window().ReportLineState(0), ReportState::Done);
}

}  // namespace
