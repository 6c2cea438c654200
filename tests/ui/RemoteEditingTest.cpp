// Opening and editing remote files through local copies, with real editors (small scripts) and a real server.
#include "ui/RemoteEditing.h"
#include "config/Config.h"
#include "local/LocalPane.h"
#include "model/FileListView.h"
#include "remote/RemotePane.h"
#include "session/SessionFixture.h"
#include "support/ListRows.h"
#include "support/SettingsGuard.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"
#include "ui/TFormFTP.h"
#include "ui/TformEditing.h"

#include <QAction>
#include <QPushButton>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Saves the way many editors do: a new file, renamed over the old one.
const char* const kRewritingEditor = "printf 'edited %s\\n' \"$1\" > \"$1.new\" && mv \"$1.new\" \"$1\"";
// Hands the file to an instance already running and returns at once.
const char* const kHandingOnEditor = "exit 0";

class RemoteEditingTest : public WindowSessionTest {
protected:
    void SetUp() override {
        WindowSessionTest::SetUp();
        // The re-upload's own overwrite question is the upload engine's, tested there.
        TheProgramSettings().SetPromptROW(false);
        scripts = testenv::MakeTempDir("editors");
    }
    void TearDown() override {
        LetEditorsGo(); // none is left waiting after a failure
        WindowSessionTest::TearDown();
    }

    // An editor program running body with the file as $1; it becomes the "Editor" setting.
    void UseEditor(const std::string& body) {
        const std::string path = scripts + "/editor" + std::to_string(++editorCount) + ".sh";
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, fs::perms::owner_all);
        TheProgramSettings().editor = "\"" + path + "\"";
    }

    void Connect() {
        UseServer(server);
        form->show();
        ConnectOrFail();
        form->Remote().ChangeRemoteFolder("/");
    }

    void Select(const std::string& name) {
        SelectName(&form->Remote().List(), name);
        form->UpdateRemoteCommands();
    }

    // The filter would refuse every file and compression would zip every upload (after connecting,
    // which may switch the filter off).
    void FilterAndCompressEverything() {
        TransferHooks& hooks = form->transferHooks;
        hooks.AcceptsDownload = [](const CDataItem&, const std::string&) { return false; };
        hooks.AcceptsUpload = [](const CDataItem&, const CDataItem*, const std::string&) { return false; };
        hooks.Compression = [] { return true; };
        hooks.CompressForUpload = [](const std::string& path) -> std::optional<std::string> {
            ADD_FAILURE() << "compressed " << path;
            return std::nullopt;
        };
        form->actionFilter->setChecked(true);
    }

    std::string Remote(const std::string& name) const {
        return testenv::ReadFile(server.localFolder + "/" + name);
    }
    RemoteEditing& Editing() { return form->Editing(); }
    // The notice on screen, if any (a closed one may linger until deleted).
    TformEditing* Notice() const {
        for (TformEditing* notice : form->findChildren<TformEditing*>("formEditing"))
            if (notice->isVisible())
                return notice;
        return nullptr;
    }
    // An editor that saves only once the test lets it go: it is still open until then.
    std::string HeldEditor() const {
        return "while [ ! -e '" + scripts + "/go' ]; do sleep 0.05; done; " + kRewritingEditor;
    }
    void LetEditorsGo() const { std::ofstream(scripts + "/go") << ""; }
    bool AllWatchesEnded() {
        return WaitFor([this] { return Editing().WatchCount() == 0; });
    }

    SettingsGuard settings;
    TestServer server{ServerKind::Pyftpdlib};
    std::string scripts;
    int editorCount = 0;
};

TEST_F(RemoteEditingTest, OpenAndEditFollowTheNamesAndTheConnection) {
    fs::create_directory(server.localFolder + "/sub");
    for (const char* name : {"setup.exe", "setup.exe.txt", "FILE.Bat", "README", "notes.txt", "data.bin"})
        std::ofstream(server.localFolder + "/" + name) << "x";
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
        EXPECT_EQ(form->Remote().Action(RemotePane::Command::Open)->isEnabled(), c.open) << c.name;
        EXPECT_EQ(form->Remote().Action(RemotePane::Command::Edit)->isEnabled(), c.edit) << c.name;
    }
    session->Details().ReadOnly = true;
    Select("notes.txt");
    EXPECT_TRUE(form->Remote().Action(RemotePane::Command::Open)->isEnabled());
    EXPECT_FALSE(form->Remote().Action(RemotePane::Command::Edit)->isEnabled());

    // Open on a folder enters it.
    Select("sub");
    form->Remote().Action(RemotePane::Command::Open)->trigger();
    EXPECT_EQ(session->Details().CurrentFolder, "/sub");
}

TEST_F(RemoteEditingTest, OpenFetchesACopyPastTheFilterAndHandsItToTheDesktop) {
    std::ofstream(server.localFolder + "/notes.txt") << "the notes\n";
    std::ofstream(server.localFolder + "/gone.txt") << "listed, then removed\n";
    Connect();
    FilterAndCompressEverything();

    // Declined: nothing fetched.
    Select("notes.txt");
    ui.QueuePrompt(TPromptForm::ResultNo);
    form->Remote().Action(RemotePane::Command::Open)->trigger();
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].caption, "Confirm Download and Open");
    EXPECT_EQ(Prompts()[0].text,
              "Download this item to a temporary file and open or run it?\n(Size is 10 bytes)");
    EXPECT_TRUE(form->temporaryFiles.empty());

    ui.QueuePrompt(TPromptForm::ResultYes);
    form->Remote().Action(RemotePane::Command::Open)->trigger();
    const std::vector<UiScript::Event> opened = ui.EventsOf(UiScript::Kind::OpenDocument);
    ASSERT_EQ(opened.size(), 1u);
    const std::string copy = opened[0].text;
    EXPECT_EQ(testenv::ReadFile(copy), "the notes\n");
    EXPECT_EQ(copy.rfind(form->temporaryFolder + "/", 0), 0u) << copy;
    EXPECT_EQ(form->temporaryFiles, std::vector<std::string>{copy});
    EXPECT_TRUE(form->actionFilter->isChecked());

    // The double click opens a file only when the setting says so, and a desktop that cannot open it is
    // reported.
    TheProgramSettings().SetPromptOpenRemote(false);
    const int row = form->Remote().List().SelectedRows().front();
    form->Remote().lvRemoteDblClick(row);
    EXPECT_EQ(ui.EventsOf(UiScript::Kind::OpenDocument).size(), 1u);
    TheProgramSettings().SetOpenRemote(true);
    ui.QueueOpenResult(false);
    form->Remote().lvRemoteDblClick(row);
    EXPECT_EQ(ui.EventsOf(UiScript::Kind::OpenDocument).size(), 2u);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, "Could not open the file, " + copy);
    EXPECT_EQ(form->temporaryFiles.size(), 1u);

    // A failed download leaves no copy behind and opens nothing.
    fs::remove(server.localFolder + "/gone.txt");
    Select("gone.txt");
    form->Remote().Action(RemotePane::Command::Open)->trigger();
    EXPECT_EQ(ui.EventsOf(UiScript::Kind::OpenDocument).size(), 2u);
    EXPECT_EQ(Messages().size(), 2u);
    EXPECT_FALSE(fs::exists(fs::path(copy).parent_path() / "gone.txt"));
}

TEST_F(RemoteEditingTest, ChangedCopyGoesBackAsItselfOnlyWhenAsked) {
    for (const bool upload : {true, false}) {
        SCOPED_TRACE(upload ? "upload" : "discard");
        std::ofstream(server.localFolder + "/notes.txt") << "original\n";
        UseEditor(kRewritingEditor);
        if (!session->IsConnected())
            Connect();
        FilterAndCompressEverything();
        form->Remote().RefreshRemoteList(true);
        Select("notes.txt");
        const size_t promptsBefore = Prompts().size();
        ui.QueuePrompt(TPromptForm::ResultYes);
        ui.QueuePrompt(upload ? TPromptForm::ResultYes : TPromptForm::ResultNo);
        form->Remote().Action(RemotePane::Command::Edit)->trigger();
        ASSERT_TRUE(
            WaitFor([&] { return Prompts().size() == promptsBefore + 2 && Editing().WatchCount() == 0; }));
        EXPECT_EQ(Prompts()[promptsBefore].caption, "Confirm Edit Remote File");
        EXPECT_EQ(Prompts()[promptsBefore + 1].caption, "Upload modified file");
        EXPECT_EQ(Prompts()[promptsBefore + 1].text, "Upload the modified file 'notes.txt' to '/'?");
        const std::string copy = form->temporaryFiles.back();
        EXPECT_EQ(Remote("notes.txt"), upload ? "edited " + copy + "\n" : "original\n");
        EXPECT_FALSE(fs::exists(server.localFolder + "/notes.txt.zip"));
        EXPECT_TRUE(form->actionFilter->isChecked());
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(RemoteEditingTest, EditorReturningAtOnceIsWatchedUntilTheNoticeIsClosed) {
    std::ofstream(server.localFolder + "/notes.txt") << "original\n";
    TheProgramSettings().SetPromptOpenRemote(false);
    UseEditor(kHandingOnEditor);
    Connect();

    // Finished without a change: nothing is offered.
    Select("notes.txt");
    form->Remote().Action(RemotePane::Command::Edit)->trigger();
    ASSERT_TRUE(WaitFor([this] { return Notice() && Notice()->isVisible(); }));
    EXPECT_EQ(Notice()->btnFinished->text(), "Finished editing notes.txt");
    EXPECT_EQ(Editing().WatchCount(), 1u);
    Notice()->btnFinished->click();
    ASSERT_TRUE(AllWatchesEnded());

    // Saved in the other instance, then finished: the upload is offered.
    Select("notes.txt");
    form->Remote().Action(RemotePane::Command::Edit)->trigger();
    ASSERT_TRUE(WaitFor([this] { return Notice() && Notice()->isVisible(); }));
    const std::string copy = form->temporaryFiles.back();
    std::ofstream(copy) << "saved elsewhere\n";
    ui.QueuePrompt(TPromptForm::ResultYes);
    Notice()->btnFinished->click();
    ASSERT_TRUE(AllWatchesEnded());
    ASSERT_TRUE(WaitFor([this] { return Notice() == nullptr; }));
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].caption, "Upload modified file");
    EXPECT_EQ(Remote("notes.txt"), "saved elsewhere\n");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(RemoteEditingTest, SameNamedFilesFromTwoFoldersKeepTheirOwnCopies) {
    for (const char* folder : {"a", "b"}) {
        fs::create_directory(server.localFolder + "/" + folder);
        std::ofstream(server.localFolder + "/" + folder + "/readme.txt") << folder;
    }
    TheProgramSettings().SetPromptOpenRemote(false);
    UseEditor(HeldEditor());
    Connect();
    ui.QueuePrompt(TPromptForm::ResultYes);
    ui.QueuePrompt(TPromptForm::ResultYes);
    for (const char* folder : {"/a", "/b"}) {
        form->Remote().ChangeRemoteFolder(folder);
        Select("readme.txt");
        form->Remote().Action(RemotePane::Command::Edit)->trigger();
    }
    EXPECT_EQ(Editing().WatchCount(), 2u);
    LetEditorsGo();
    ASSERT_TRUE(WaitFor([this] { return Editing().WatchCount() == 0 && Prompts().size() == 2; }));
    ASSERT_EQ(form->temporaryFiles.size(), 2u);
    const std::string copyA = form->temporaryFiles[0];
    const std::string copyB = form->temporaryFiles[1];
    EXPECT_NE(copyA, copyB);
    EXPECT_EQ(Remote("a/readme.txt"), "edited " + copyA + "\n");
    EXPECT_EQ(Remote("b/readme.txt"), "edited " + copyB + "\n");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(RemoteEditingTest, DisconnectEndsTheWatchesAndLeavesTheEditorsAlone) {
    std::ofstream(server.localFolder + "/notes.txt") << "original\n";
    std::ofstream(server.localFolder + "/other.txt") << "other\n";
    TheProgramSettings().SetPromptOpenRemote(false);
    Connect();
    UseEditor(kHandingOnEditor);
    Select("other.txt");
    form->Remote().Action(RemotePane::Command::Edit)->trigger();
    ASSERT_TRUE(WaitFor([this] { return Notice() != nullptr; }));
    UseEditor(HeldEditor());
    Select("notes.txt");
    form->Remote().Action(RemotePane::Command::Edit)->trigger();
    EXPECT_EQ(Editing().WatchCount(), 2u);

    form->actionDisconnect->trigger();
    EXPECT_EQ(Editing().WatchCount(), 0u);
    EXPECT_TRUE(WaitFor([this] { return Notice() == nullptr; }));
    // The editor goes on and saves; nobody asks about it (an unexpected question fails the test).
    LetEditorsGo();
    const std::string copy = form->temporaryFiles.back();
    ASSERT_TRUE(WaitFor([&] { return testenv::ReadFile(copy) == "edited " + copy + "\n"; }));
    WaitFor([] { return false; }, 300);
    EXPECT_TRUE(Prompts().empty());
    EXPECT_EQ(Remote("notes.txt"), "original\n");
}

TEST_F(RemoteEditingTest, EditLocalStartsTheEditorOnTheFileOrALinksTarget) {
    const std::string folder = testenv::MakeTempDir("local edit");
    std::ofstream(folder + "/my notes.txt") << "x";
    fs::create_symlink(folder + "/my notes.txt", folder + "/link.txt");
    TheProgramSettings().editor = "\"/opt/my editor/edit\" --new-window";
    form->show();
    form->Local().ChangeLocalFolder(folder);
    for (const char* name : {"my notes.txt", "link.txt"}) {
        SelectName(form->lvLocal, name);
        form->UpdateLocalCommands();
        form->actionEditLocal->trigger();
        const UiScript::Event started = ui.Last();
        ASSERT_EQ(started.kind, UiScript::Kind::Process) << name;
        EXPECT_EQ(started.text, "/opt/my editor/edit");
        EXPECT_EQ(started.choices, (std::vector<std::string>{"--new-window", folder + "/my notes.txt"}))
            << name;
    }
    ui.QueueProcessResult(std::nullopt);
    form->actionEditLocal->trigger();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, "Failed to open file in editor");
}

}  // namespace
