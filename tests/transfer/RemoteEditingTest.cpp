// Opening and editing remote files through local copies, with real editors (small scripts), a real
// server, a remote pane and the transfer service, without a window.
#include "config/Config.h"
#include "remote/RemotePaneFixture.h"
#include "support/SettingsGuard.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"
#include "transfer/RemoteEditing.h"
#include "transfer/TransferService.h"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Saves the way many editors do: a new file, renamed over the old one.
const char* const kRewritingEditor = "printf 'edited %s\\n' \"$1\" > \"$1.new\" && mv \"$1.new\" \"$1\"";
// Hands the file to an instance already running and returns at once.
const char* const kHandingOnEditor = "exit 0";

// Each test gets a fresh file server and transfer service on top of the remote-pane fixture; held
// editors are released before the service goes, so no script is left polling.
class RemoteEditingTest : public RemotePaneTest {
protected:
    void SetUp() override {
        RemotePaneTest::SetUp();
        // The server shares a local folder with the test, so files are set up and checked directly
        // on disk through server->localFolder.
        server = std::make_unique<TestServer>(ServerKind::Pyftpdlib);
        // The service is built on the fixture's session and pane before any connection; the tests
        // reach the editing feature through it with Editing().
        service = std::make_unique<TransferService>(*session, pane.get(), nullptr, nullptr);
        // The re-upload's own overwrite question is the upload engine's, tested there.
        TheProgramSettings().SetPromptROW(false);
        // Editor scripts and the release flag file live in this folder, apart from the server's
        // files.
        scripts = testenv::MakeTempDir("editors");
    }
    void TearDown() override {
        // This must run before service.reset(), or a held editor would go on polling for a flag
        // that is never created.
        LetEditorsGo(); // none is left waiting after a failure
        service.reset();
        RemotePaneTest::TearDown();
    }

    // An editor program running body with the file as $1; it becomes the "Editor" setting.
    void UseEditor(const std::string& body) {
        // The counter gives every call its own script, so a later UseEditor never rewrites a
        // script an earlier, still-running editor is executing.
        const std::string path = scripts + "/editor" + std::to_string(++editorCount) + ".sh";
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        // owner_all makes the script executable, so the editor setting can run it directly.
        fs::permissions(path, fs::perms::owner_all);
        // The path is quoted inside the setting, as an editor setting with spaces needs.
        TheProgramSettings().editor = "\"" + path + "\"";
    }

    void Connect() {
        UseServer(*server);
        ConnectOrFail();
        // Tests start in the root, so the upload questions name '/' unless a test changes folder.
        pane->ChangeRemoteFolder("/");
    }

    void Select(const std::string& name) { RemotePaneTest::Select({name}); }

    // The filter would refuse every file and compression would zip every upload (after connecting,
    // which may switch the filter off).
    void FilterAndCompressEverything() {
        FilterSettings none;
        none.UseMaskYes = true;
        none.MaskYes = "*.none";
        // With only *.none wanted, any file the editing code fetched or uploaded through the
        // filter would be skipped; the tests then show it gets past.
        service->Filter().SetSettings(none);
        service->SetFilterOn(true);
        service->SetCompressionOn(true);
    }

    // Reads what the server holds now, straight from its folder, without a transfer.
    std::string Remote(const std::string& name) const {
        return testenv::ReadFile(server->localFolder + "/" + name);
    }
    RemoteEditing& Editing() { return service->Editing(); }
    // Every local copy the service has made, in the order made; the tests take the newest with
    // back().
    const std::vector<std::string>& Copies() const { return service->TemporaryFiles(); }
    // An editor that saves only once the test lets it go: it is still open until then.
    std::string HeldEditor() const {
        // Polls every 0.05 seconds for the go file, then saves like kRewritingEditor, so the watch
        // stays open until LetEditorsGo.
        return "while [ ! -e '" + scripts + "/go' ]; do sleep 0.05; done; " + kRewritingEditor;
    }
    // One file releases every held editor at once, since they all poll the same path.
    void LetEditorsGo() const { std::ofstream(scripts + "/go") << ""; }
    // Watches end on their own schedule once editors exit, so this waits rather than checking
    // once.
    bool AllWatchesEnded() {
        return WaitFor([this] { return Editing().WatchCount() == 0; });
    }

    SettingsGuard settings;
    std::unique_ptr<TransferService> service;
    std::string scripts;
    int editorCount = 0;
};

TEST_F(RemoteEditingTest, OpenAndEditFollowTheNamesAndTheConnection) {
    fs::create_directory(server->localFolder + "/sub");
    for (const char* name : {"setup.exe", "setup.exe.txt", "FILE.Bat", "README", "notes.txt", "data.bin"})
        std::ofstream(server->localFolder + "/" + name) << "x";
    Connect();
    struct Case {
        const char* name;
        bool open;
        bool edit;
    };
    // Only the last extension counts, case aside; a name without one is never opened.
    for (const Case& c :
         {Case{"setup.exe", false, false}, Case{"setup.exe.txt", true, true}, Case{"FILE.Bat", false, false},
          Case{"README", false, false}, Case{"notes.txt", true, true}, Case{"data.bin", true, false},
          Case{"sub", true, false}}) {
        Select(c.name);
        EXPECT_EQ(Editing().RemoteOpenCheck(), c.open) << c.name;
        EXPECT_EQ(Editing().RemoteEditCheck(), c.edit) << c.name;
    }
    // A read-only connection still lets a file be opened but no longer edited.
    EditDetails([](ConnectionDetails& edited) { edited.ReadOnly = true; });
    Select("notes.txt");
    EXPECT_TRUE(Editing().RemoteOpenCheck());
    EXPECT_FALSE(Editing().RemoteEditCheck());

    // Open on a folder enters it.
    Select("sub");
    Editing().OnOpenRemote();
    EXPECT_EQ(session->Details().CurrentFolder, "/sub");
}

TEST_F(RemoteEditingTest, OpenFetchesACopyPastTheFilterAndHandsItToTheDesktop) {
    std::ofstream(server->localFolder + "/notes.txt") << "the notes\n";
    // gone.txt stays in the listing after it is removed below, so its download fails.
    std::ofstream(server->localFolder + "/gone.txt") << "listed, then removed\n";
    Connect();
    FilterAndCompressEverything();
    std::vector<bool> filterShown;
    // Records every filterOnChanged signal, to see the filter switched off and back on around the
    // fetch.
    QObject::connect(service.get(), &TransferService::filterOnChanged, [&](bool on) { filterShown.push_back(on); });

    // Declined: nothing fetched.
    Select("notes.txt");
    ui.QueuePrompt(TPromptForm::ResultNo);
    Editing().OnOpenRemote();
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].caption, "Confirm Download and Open");
    EXPECT_EQ(Prompts()[0].text,
              "Download this item to a temporary file and open or run it?\n(Size is 10 bytes)");
    EXPECT_TRUE(Copies().empty());

    ui.QueuePrompt(TPromptForm::ResultYes);
    Editing().OnOpenRemote();
    const std::vector<UiScript::Event> opened = ui.EventsOf(UiScript::Kind::OpenDocument);
    ASSERT_EQ(opened.size(), 1u);
    const std::string copy = opened[0].text;
    EXPECT_EQ(testenv::ReadFile(copy), "the notes\n");
    // rfind at position 0 checks that the copy's path starts with the service's temporary folder.
    EXPECT_EQ(copy.rfind(service->TemporaryFolder() + "/", 0), 0u) << copy;
    EXPECT_EQ(Copies(), std::vector<std::string>{copy});
    // The filter shows as off while the copy is fetched, and on again afterwards.
    EXPECT_EQ(filterShown, (std::vector<bool>{false, true}));
    EXPECT_TRUE(service->FilterOn());

    // The double click opens a file only when the setting says so, and a desktop that cannot open it is
    // reported.
    TheProgramSettings().SetPromptOpenRemote(false);
    const int row = pane->List().SelectedRows().front();
    pane->lvRemoteDblClick(row);
    EXPECT_EQ(ui.EventsOf(UiScript::Kind::OpenDocument).size(), 1u);
    TheProgramSettings().SetOpenRemote(true);
    // The desktop is told to fail this open, which must turn into a message naming the copy.
    ui.QueueOpenResult(false);
    pane->lvRemoteDblClick(row);
    EXPECT_EQ(ui.EventsOf(UiScript::Kind::OpenDocument).size(), 2u);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, "Could not open the file, " + copy);
    // The failed open leaves the list of copies at a single entry.
    EXPECT_EQ(Copies().size(), 1u);

    // A failed download leaves no copy behind and opens nothing.
    fs::remove(server->localFolder + "/gone.txt");
    Select("gone.txt");
    Editing().OnOpenRemote();
    EXPECT_EQ(ui.EventsOf(UiScript::Kind::OpenDocument).size(), 2u);
    EXPECT_EQ(Messages().size(), 2u);
    // No file named gone.txt is left in the folder where copies are made.
    EXPECT_FALSE(fs::exists(fs::path(copy).parent_path() / "gone.txt"));
    EXPECT_TRUE(service->FilterOn());
}

TEST_F(RemoteEditingTest, ChangedCopyGoesBackAsItselfOnlyWhenAsked) {
    // The same steps run twice, once accepting the upload and once declining it; the connection
    // from the first round is kept.
    for (const bool upload : {true, false}) {
        SCOPED_TRACE(upload ? "upload" : "discard");
        std::ofstream(server->localFolder + "/notes.txt") << "original\n";
        UseEditor(kRewritingEditor);
        if (!session->IsConnected())
            Connect();
        FilterAndCompressEverything();
        // The file was rewritten on the server for this round, so the listing is refreshed before
        // selecting.
        pane->RefreshRemoteList(true);
        Select("notes.txt");
        const size_t promptsBefore = Prompts().size();
        ui.QueuePrompt(TPromptForm::ResultYes);
        // The first answer confirms the edit, the second answers the upload question for this
        // round.
        ui.QueuePrompt(upload ? TPromptForm::ResultYes : TPromptForm::ResultNo);
        Editing().OnEditRemote();
        ASSERT_TRUE(
            WaitFor([&] { return Prompts().size() == promptsBefore + 2 && Editing().WatchCount() == 0; }));
        EXPECT_EQ(Prompts()[promptsBefore].caption, "Confirm Edit Remote File");
        EXPECT_EQ(Prompts()[promptsBefore + 1].caption, "Upload modified file");
        EXPECT_EQ(Prompts()[promptsBefore + 1].text, "Upload the modified file 'notes.txt' to '/'?");
        const std::string copy = Copies().back();
        // The editor writes "edited " and the copy's path, so an upload shows up as exactly that
        // text.
        EXPECT_EQ(Remote("notes.txt"), upload ? "edited " + copy + "\n" : "original\n");
        // No .zip on the server shows compression was not applied to the re-upload.
        EXPECT_FALSE(fs::exists(server->localFolder + "/notes.txt.zip"));
        EXPECT_TRUE(service->FilterOn());
        EXPECT_TRUE(service->CompressionOn());
    }
    // Neither round, uploaded or discarded, may raise a message.
    EXPECT_TRUE(Messages().empty());
}

TEST_F(RemoteEditingTest, EditorReturningAtOnceIsWatchedUntilTheNoticeIsClosed) {
    std::ofstream(server->localFolder + "/notes.txt") << "original\n";
    // Turning this prompt off leaves the upload question as the only one the test sees.
    TheProgramSettings().SetPromptOpenRemote(false);
    UseEditor(kHandingOnEditor);
    Connect();

    // Finished without a change: nothing is offered.
    Select("notes.txt");
    Editing().OnEditRemote();
    // The editor exits at once, so the edit is kept open by a notice naming the file instead.
    ASSERT_TRUE(WaitFor([this] { return ui.OpenNotices() == 1; }));
    const std::vector<UiScript::Event> notices = ui.EventsOf(UiScript::Kind::Notice);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, "notes.txt");
    EXPECT_EQ(Editing().WatchCount(), 1u);
    // Closing the notice with the copy unchanged ends the watch without any question.
    ASSERT_TRUE(ui.FinishNotice());
    ASSERT_TRUE(AllWatchesEnded());

    // Saved in the other instance, then finished: the upload is offered.
    Select("notes.txt");
    Editing().OnEditRemote();
    ASSERT_TRUE(WaitFor([this] { return ui.OpenNotices() == 1; }));
    const std::string copy = Copies().back();
    // Writing the copy stands for a save made in the already-running editor while the notice is
    // open.
    std::ofstream(copy) << "saved elsewhere\n";
    ui.QueuePrompt(TPromptForm::ResultYes);
    ASSERT_TRUE(ui.FinishNotice());
    ASSERT_TRUE(AllWatchesEnded());
    EXPECT_EQ(ui.OpenNotices(), 0);
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].caption, "Upload modified file");
    EXPECT_EQ(Remote("notes.txt"), "saved elsewhere\n");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(RemoteEditingTest, SameNamedFilesFromTwoFoldersKeepTheirOwnCopies) {
    for (const char* folder : {"a", "b"}) {
        fs::create_directory(server->localFolder + "/" + folder);
        std::ofstream(server->localFolder + "/" + folder + "/readme.txt") << folder;
    }
    TheProgramSettings().SetPromptOpenRemote(false);
    UseEditor(HeldEditor());
    Connect();
    // Two answers are queued, one for each upload question.
    ui.QueuePrompt(TPromptForm::ResultYes);
    ui.QueuePrompt(TPromptForm::ResultYes);
    for (const char* folder : {"/a", "/b"}) {
        pane->ChangeRemoteFolder(folder);
        Select("readme.txt");
        Editing().OnEditRemote();
    }
    // Both held editors are still running, so two separate watches exist at once.
    EXPECT_EQ(Editing().WatchCount(), 2u);
    LetEditorsGo();
    ASSERT_TRUE(WaitFor([this] { return Editing().WatchCount() == 0 && Prompts().size() == 2; }));
    ASSERT_EQ(Copies().size(), 2u);
    const std::string copyA = Copies()[0];
    const std::string copyB = Copies()[1];
    // Both files are named readme.txt, yet each copy has its own path and goes back to its own
    // folder.
    EXPECT_NE(copyA, copyB);
    EXPECT_EQ(Remote("a/readme.txt"), "edited " + copyA + "\n");
    EXPECT_EQ(Remote("b/readme.txt"), "edited " + copyB + "\n");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(RemoteEditingTest, LinkedFileGoesBackToItsTargetWhateverFolderIsCurrent) {
    for (const char* folder : {"edit1", "edit2"})
        fs::create_directory(server->localFolder + "/" + folder);
    std::ofstream(server->localFolder + "/edit1/e.txt") << "another e.txt\n";
    std::ofstream(server->localFolder + "/edit2/e.txt") << "two\n";
    // lnk.txt in edit2 points at e.txt beside it; edit1 has a different file of the same name.
    fs::create_symlink("e.txt", server->localFolder + "/edit2/lnk.txt");
    TheProgramSettings().SetPromptOpenRemote(false);
    // With this on, the re-upload asks whether to overwrite, and that question's text shows which
    // file is meant.
    TheProgramSettings().SetPromptROW(true);  // the overwrite question must describe the target
    UseEditor(HeldEditor());
    Connect();
    pane->ChangeRemoteFolder("/edit2");
    Select("lnk.txt");
    Editing().OnEditRemote();
    ASSERT_EQ(Editing().WatchCount(), 1u);
    const std::string copy = Copies().back();
    EXPECT_EQ(testenv::ReadFile(copy), "two\n");

    // Moving to edit1 before the editor saves checks that the upload uses the file's own folder,
    // not the current one.
    pane->ChangeRemoteFolder("/edit1");
    ui.QueuePrompt(TPromptForm::ResultYes);  // "&Upload"
    ui.QueuePrompt(TPromptForm::ResultYes);  // overwrite
    LetEditorsGo();
    ASSERT_TRUE(WaitFor([this] { return Editing().WatchCount() == 0 && Prompts().size() == 2; }));
    EXPECT_EQ(Prompts()[0].text, "Upload the modified file 'e.txt' to '/edit2/'?");
    EXPECT_EQ(Prompts()[1].caption, "File exists on remote system");
    // size=4 is the length of "two\n", the target e.txt, so the question describes the target
    // rather than the link.
    EXPECT_NE(Prompts()[1].text.find("Remote file: size=4 bytes"), std::string::npos) << Prompts()[1].text;
    EXPECT_EQ(Remote("edit2/e.txt"), "edited " + copy + "\n");
    EXPECT_EQ(Remote("edit1/e.txt"), "another e.txt\n");
    // The upload wrote through to the target; lnk.txt is still a link.
    EXPECT_TRUE(fs::is_symlink(server->localFolder + "/edit2/lnk.txt"));
    // The user stays where they were.
    EXPECT_EQ(session->Details().CurrentFolder, "/edit1");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(RemoteEditingTest, OpeningAgainNeverOverwritesUnsentChanges) {
    std::ofstream(server->localFolder + "/notes.txt") << "original\n";
    TheProgramSettings().SetPromptOpenRemote(false);
    // Saves at once, then stays open until the test lets it go.
    UseEditor("printf 'saved\\n' > \"$1\"; while [ ! -e '" + scripts + "/go' ]; do sleep 0.05; done");
    Connect();
    Select("notes.txt");
    Editing().OnEditRemote();
    const std::string copy = Copies().back();
    ASSERT_TRUE(WaitFor([&] { return testenv::ReadFile(copy) == "saved\n"; }));

    // Edit and Open again bring the changed copy forward as it is.
    Select("notes.txt");
    Editing().OnEditRemote();
    // A second Edit must not fetch again, or the unsent "saved" text would be lost.
    EXPECT_EQ(testenv::ReadFile(copy), "saved\n");
    const std::vector<UiScript::Event> started = ui.EventsOf(UiScript::Kind::Process);
    // Only one editor process is recorded across both Edit calls.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].choices, std::vector<std::string>{copy});
    Editing().OnOpenRemote();
    const std::vector<UiScript::Event> opened = ui.EventsOf(UiScript::Kind::OpenDocument);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].text, copy);
    EXPECT_EQ(testenv::ReadFile(copy), "saved\n");
    // Open on the same file reuses the copy and adds no second watch.
    EXPECT_EQ(Editing().WatchCount(), 1u);

    // The one watch offers the changes when the editor closes.
    ui.QueuePrompt(TPromptForm::ResultYes);
    LetEditorsGo();
    ASSERT_TRUE(WaitFor([this] { return Editing().WatchCount() == 0 && Prompts().size() == 1; }));
    EXPECT_EQ(Remote("notes.txt"), "saved\n");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(RemoteEditingTest, DisconnectEndsTheWatchesAndLeavesTheEditorsAlone) {
    std::ofstream(server->localFolder + "/notes.txt") << "original\n";
    std::ofstream(server->localFolder + "/other.txt") << "other\n";
    TheProgramSettings().SetPromptOpenRemote(false);
    Connect();
    // The editor that returns at once leaves a notice-backed watch; the held one leaves a running
    // process, so two kinds of watch are ended together.
    UseEditor(kHandingOnEditor);
    Select("other.txt");
    Editing().OnEditRemote();
    ASSERT_TRUE(WaitFor([this] { return ui.OpenNotices() == 1; }));
    UseEditor(HeldEditor());
    Select("notes.txt");
    Editing().OnEditRemote();
    EXPECT_EQ(Editing().WatchCount(), 2u);

    session->OnDisconnect();
    EXPECT_EQ(Editing().WatchCount(), 0u);
    // Disconnecting also closes the open notice.
    EXPECT_EQ(ui.OpenNotices(), 0);
    // The editor goes on and saves; nobody asks about it (an unexpected question fails the test).
    LetEditorsGo();
    const std::string copy = Copies().back();
    ASSERT_TRUE(WaitFor([&] { return testenv::ReadFile(copy) == "edited " + copy + "\n"; }));
    // Waits out the full timeout so that a late question, if any were asked, would show up before
    // the check.
    WaitFor([] { return false; }, 300);
    EXPECT_TRUE(Prompts().empty());
    EXPECT_EQ(Remote("notes.txt"), "original\n");
}

TEST_F(RemoteEditingTest, EditLocalStartsTheEditorOnTheFileOrALinksTarget) {
    const std::string folder = testenv::MakeTempDir("local edit");
    std::ofstream(folder + "/my notes.txt") << "x";
    fs::create_symlink(folder + "/my notes.txt", folder + "/link.txt");
    // The quoted program path contains a space and is followed by an argument, to check how the
    // setting is split.
    TheProgramSettings().editor = "\"/opt/my editor/edit\" --new-window";
    for (const char* name : {"my notes.txt", "link.txt"}) {
        const std::unique_ptr<CDataItem> entry = CDataItem::NewFromPath(folder + "/" + name);
        ASSERT_NE(entry, nullptr) << name;
        Editing().OnEditLocal({entry.get()});
        const UiScript::Event started = ui.Last();
        ASSERT_EQ(started.kind, UiScript::Kind::Process) << name;
        EXPECT_EQ(started.text, "/opt/my editor/edit");
        // For link.txt the argument is still "my notes.txt": the editor gets the link's target.
        EXPECT_EQ(started.choices, (std::vector<std::string>{"--new-window", folder + "/my notes.txt"}))
            << name;
    }
    const std::unique_ptr<CDataItem> entry = CDataItem::NewFromPath(folder + "/my notes.txt");
    // A process that cannot be started must produce a message.
    ui.QueueProcessResult(std::nullopt);
    Editing().OnEditLocal({entry.get()});
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, "Failed to open file in editor");
    // Nothing, or more than one, selected starts nothing.
    Editing().OnEditLocal({});
    Editing().OnEditLocal({entry.get(), entry.get()});
    // Three processes in all: the two in the loop and the failed start; the empty and double
    // selections add none.
    EXPECT_EQ(ui.EventsOf(UiScript::Kind::Process).size(), 3u);
}

}  // namespace
