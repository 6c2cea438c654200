// Deleting, renaming, moving and creating remote entries against a real server.
#include "config/Config.h"
#include "model/DataItem.h"
#include "model/FtpTreeView.h"
#include "remote/RemotePaneFixture.h"
#include "support/SettingsGuard.h"
#include "support/TestEnvironment.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Binary mode writes the content byte for byte, so the later ReadFile comparisons match exactly.
void Write(const std::string& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

// symlink_status does not follow links. A link counts as existing by itself, even if its target is
// gone.
bool Exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

class RemoteOperationsTest : public RemotePaneTest {
protected:
    // Start makes the server without connecting. A test can then build files under root first, and
    // Connect lists them.
    void Start() {
        server = std::make_unique<TestServer>(ServerKind::Pyftpdlib);
        root = server->localFolder;
    }
    void Connect() {
        UseServer(*server);
        ConnectOrFail();
    }
    std::vector<std::string> SentLines(const std::string& verb) const { return LogLines("TX: " + verb); }
    std::vector<std::string> Texts(const std::vector<UiScript::Event>& events) const {
        std::vector<std::string> texts;
        for (const auto& event : events)
            texts.push_back(event.text);
        return texts;
    }

    SettingsGuard settings;
    std::string root;
};

// Deletes a folder holding links and a link the server refuses to remove. The links must go as
// links, and the run must ask whether to go on after the refusal.
TEST_F(RemoteOperationsTest, RecursiveDeleteRemovesLinksAsLinksAndAsksToContinueAfterARefusal) {
    Start();
    fs::create_directories(root + "/keep/inner");
    Write(root + "/keep/k.txt", "kept");
    fs::create_directories(root + "/t/sub/empty");
    Write(root + "/t/a.txt", "a");
    Write(root + "/t/sub/b.txt", "b");
    Write(root + "/t/z.txt", "z");
    fs::create_directory_symlink("../keep", root + "/t/dirlink");
    fs::create_symlink("../keep/k.txt", root + "/t/filelink");
    // Outside the server's root: the server refuses to delete it.
    fs::create_symlink("/etc/hostname", root + "/t/out");
    TheProgramSettings().SetConfirmShortcuts(false);
    Connect();

    Select({"t"});
    // The answers are taken in the order they are asked for. Yes confirms deleting "t", Yes goes
    // on after the refused link, and No gives up removing "t".
    ui.QueueMessageAnswer(MessageAnswer::Yes);
    ui.QueuePrompt(TPromptForm::ResultYes);  // continue after the refused link
    ui.QueuePrompt(TPromptForm::ResultNo);   // give up the removal of the folder still holding it
    pane->Action(RemotePane::Command::Delete)->trigger();

    // Every queued answer must be used, so no expected question went unasked.
    EXPECT_TRUE(ui.AllAnswersUsed());
    std::vector<std::string> captions;
    for (const auto& prompt : Prompts())
        captions.push_back(prompt.caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"Confirmation", "Retry failed folder removal?"}));
    EXPECT_EQ(Prompts()[0].text, "Continue to delete remaining items?");
    // What the links pointed to is untouched; only the refused link is left of the tree.
    EXPECT_EQ(testenv::ReadFile(root + "/keep/k.txt"), "kept");
    EXPECT_TRUE(fs::is_directory(root + "/keep/inner"));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(root + "/t"))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, (std::vector<std::string>{"out"}));
    // Every name went to the server as a whole absolute path.
    for (const std::string& line : SentLines("DELE "))
        EXPECT_EQ(line.rfind("TX: DELE /t/", 0), 0u) << line;
    EXPECT_EQ(session->Details().CurrentFolder, "/");
}

TEST_F(RemoteOperationsTest, StandingAnswersForFilesAndFoldersAreSeparateAndLastOneRun) {
    Start();
    for (const char* folder : {"/d1", "/d2"})
        fs::create_directory(root + folder);
    for (const char* file : {"/f1", "/f2", "/f3", "/g"})
        Write(root + file, "x");
    Connect();

    Select({"d1", "d2", "f1", "f2", "f3"});
    // YesToAll on d1 covers d2, and No on f1 keeps it. YesToAll on f2 covers f3, so only three
    // questions are asked.
    ui.QueueMessageAnswer(MessageAnswer::YesToAll);  // d1, and so d2
    ui.QueueMessageAnswer(MessageAnswer::No);        // f1: kept, no question follows
    ui.QueueMessageAnswer(MessageAnswer::YesToAll);  // f2, and so f3
    SendKey(Qt::Key_Delete, Qt::NoModifier);
    // The Delete key only schedules the delete. processEvents then runs it, and until then no
    // message appears.
    EXPECT_TRUE(Messages().empty()) << "the delete runs after the key event";
    QCoreApplication::processEvents();

    EXPECT_EQ(Texts(Messages()), (std::vector<std::string>{"Delete the folder \"d1\" and all of its contents?",
                                                           "Delete the file: f1?", "Delete the file: f2?"}));
    EXPECT_TRUE(Prompts().empty());
    EXPECT_EQ(Names(), (std::vector<std::string>{"f1", "g"}));
    // An empty folder goes with one RMD, without entering or listing it.
    EXPECT_EQ(SentLines("RMD "), (std::vector<std::string>{"TX: RMD /d1", "TX: RMD /d2"}));
    EXPECT_TRUE(SentLines("CWD /d").empty());

    // A new run asks again; Cancel ends it there.
    Select({"f1", "g"});
    // Standing answers last only one run, so the new run asks again. Cancel on the first question
    // gives one more message (four in all) and deletes nothing.
    ui.QueueMessageAnswer(MessageAnswer::Cancel);
    pane->Action(RemotePane::Command::Delete)->trigger();
    EXPECT_EQ(Messages().size(), 4u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"f1", "g"}));
}

TEST_F(RemoteOperationsTest, DeletingSelectedLinksDeletesTheLinksNotTheirTargets) {
    Start();
    fs::create_directories(root + "/keep");
    Write(root + "/keep/k.txt", "kept");
    fs::create_directory_symlink("keep", root + "/dirlink");
    fs::create_symlink("keep/k.txt", root + "/filelink");
    fs::create_symlink("keep/k.txt", root + "/skipped");
    Connect();

    Select({"dirlink", "filelink", "skipped"});
    // Each link gets a "Confirm Link Action" prompt. Yes ("&Delete Link") is followed by a file
    // question, and "Skip Link" on "skipped" skips that question.
    ui.QueuePrompt(TPromptForm::ResultYes);
    ui.QueueMessageAnswer(MessageAnswer::Yes);
    ui.QueuePrompt(TPromptForm::ResultYes);
    ui.QueueMessageAnswer(MessageAnswer::Yes);
    ui.QueuePrompt(TPromptForm::ResultNo);  // Skip Link
    pane->Action(RemotePane::Command::Delete)->trigger();

    EXPECT_TRUE(ui.AllAnswersUsed());
    ASSERT_EQ(Prompts().size(), 3u);
    EXPECT_EQ(Prompts()[0].caption, "Confirm Link Action");
    EXPECT_NE(Prompts()[0].text.find("\"dirlink\""), std::string::npos);
    EXPECT_EQ(Prompts()[0].choices, (std::vector<std::string>{"&Delete Link", "Skip Link"}));
    // The folder link is asked about as a file. DELE then removes the link, and the folder it
    // points to stays.
    EXPECT_EQ(Texts(Messages()), (std::vector<std::string>{"Delete the file: dirlink?", "Delete the file: filelink?"}));
    EXPECT_FALSE(Exists(root + "/dirlink"));
    EXPECT_FALSE(Exists(root + "/filelink"));
    EXPECT_TRUE(fs::is_symlink(root + "/skipped"));
    EXPECT_EQ(testenv::ReadFile(root + "/keep/k.txt"), "kept");
}

TEST_F(RemoteOperationsTest, DeletingTheShownFolderFromTheTreeShowsItsParent) {
    Start();
    fs::create_directories(root + "/pub/shown");
    Write(root + "/pub/shown/x.txt", "x");
    Connect();
    pane->ChangeRemoteFolder("/pub/shown");

    ui.QueueMessageAnswer(MessageAnswer::Yes);
    // Deleting the folder being shown moves the view to its parent, "/pub", and removes its tree
    // node.
    pane->OnDeleteFolderClick(pane->Tree().FindNode("/pub/shown"));

    EXPECT_FALSE(Exists(root + "/pub/shown"));
    EXPECT_EQ(session->Details().CurrentFolder, "/pub");
    EXPECT_EQ(pane->Tree().FindNode("/pub/shown"), nullptr);
}

TEST_F(RemoteOperationsTest, RenameKeepsNamesWholeAndAsksAgainForATakenName) {
    Start();
    const std::string odd = "a b\\c.txt";
    Write(root + "/" + odd, "odd");
    Write(root + "/taken.txt", "taken");
    // With this setting on, the rename asks for a name, as the queued inputs show.
    TheProgramSettings().SetPromptROW(true);
    Connect();

    Select({odd});
    // Giving back the same name sends no RNFR at all.
    ui.QueueInput(odd);  // unchanged: nothing is sent
    SendKey(Qt::Key_F2, Qt::NoModifier);
    EXPECT_TRUE(SentLines("RNFR").empty());

    // "taken.txt" is already there, so a message appears and the name is asked for again. The
    // second input renames the file.
    ui.QueueInput("taken.txt");
    ui.QueueInput("new \\name.txt");
    SendKey(Qt::Key_F2, Qt::NoModifier);

    EXPECT_TRUE(ui.AllAnswersUsed());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, "File \"taken.txt\" already exists!");
    EXPECT_EQ(ui.EventsOf(UiScript::Kind::Input).back().caption, "Rename");
    EXPECT_EQ(ui.EventsOf(UiScript::Kind::Input).back().text, "Rename '" + odd + "' to");
    EXPECT_EQ(testenv::ReadFile(root + "/new \\name.txt"), "odd");
    EXPECT_EQ(testenv::ReadFile(root + "/taken.txt"), "taken");
    // The new name keeps its space and backslash whole on the server's disk.
    EXPECT_EQ(Names(), (std::vector<std::string>{"new \\name.txt", "taken.txt"}));
}

// The check before a rename reads the whole listing: pyftpdlib refuses the pattern "name*.txt", and
// "LIST empty" shows what is inside the folder, so neither may count as "not there".
TEST_F(RemoteOperationsTest, RenameNeverReplacesAnExistingFileOrFolder) {
    Start();
    Write(root + "/other.txt", "other");
    Write(root + "/name with space.txt", "kept");
    fs::create_directories(root + "/full/inner");
    fs::create_directories(root + "/empty");
    TheProgramSettings().SetPromptROW(true);
    Connect();
    // Two targets are tried: a file whose name has spaces, and an empty folder. Both must count as
    // taken.
    const std::pair<std::string, std::string> cases[] = {{"other.txt", "name with space.txt"}, {"full", "empty"}};
    for (const auto& [from, to] : cases) {
        Select({from});
        ui.QueueInput(to);
        // The input after the message is cancelled, so this rename ends without sending anything.
        ui.QueueInput(std::nullopt);  // no other name after the message
        SendKey(Qt::Key_F2, Qt::NoModifier);
        ASSERT_FALSE(Messages().empty()) << to;
        EXPECT_EQ(Messages().back().text, "File \"" + to + "\" already exists!");
    }
    EXPECT_TRUE(ui.AllAnswersUsed());
    EXPECT_TRUE(SentLines("RNFR").empty());
    EXPECT_EQ(testenv::ReadFile(root + "/name with space.txt"), "kept");
    EXPECT_TRUE(fs::is_directory(root + "/full/inner"));
    EXPECT_TRUE(fs::is_directory(root + "/empty"));
}

TEST_F(RemoteOperationsTest, MoveAsksBeforeReplacingAndMovesIntoParentAndFolders) {
    Start();
    fs::create_directories(root + "/sub/inner");
    Write(root + "/sub/x.txt", "x");
    Write(root + "/sub/y.txt", "new y");
    Write(root + "/y.txt", "old y");
    Connect();
    pane->ChangeRemoteFolder("sub");

    Select({"x.txt", "y.txt"});
    ui.QueuePrompt(TPromptForm::ResultNo);  // keep the y.txt already there
    CDataItemList selection;
    pane->CollectSelection(selection);
    // Only y.txt exists in the parent, so only it is asked about. x.txt moves, and No keeps the
    // old y.txt.
    pane->MoveRemoteItems("..", selection);
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].text, "\"y.txt\" already exists in ...\nReplace it?");
    EXPECT_EQ(testenv::ReadFile(root + "/x.txt"), "x");
    EXPECT_EQ(testenv::ReadFile(root + "/y.txt"), "old y");

    Select({"y.txt"});
    selection.Clear();
    pane->CollectSelection(selection);
    // The second move goes into a subfolder by its relative name. The list then shows only ".."
    // and "inner", and the current folder stays "/sub".
    pane->MoveRemoteItems("inner", selection);
    EXPECT_EQ(testenv::ReadFile(root + "/sub/inner/y.txt"), "new y");
    EXPECT_EQ(Names(), (std::vector<std::string>{"..", "inner"}));
    EXPECT_EQ(session->Details().CurrentFolder, "/sub");
}

TEST_F(RemoteOperationsTest, NewFolderFromF7AndFromATreeNode) {
    Start();
    fs::create_directories(root + "/pub");
    fs::create_directories(root + "/other");
    Connect();
    pane->ChangeRemoteFolder("pub");

    ui.QueueInput("my folder");
    // F7 asks for a name, creates the folder in the shown folder, and the list shows it.
    SendKey(Qt::Key_F7, Qt::NoModifier);
    EXPECT_TRUE(fs::is_directory(root + "/pub/my folder"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"..", "my folder"}));

    // On another folder's node: the node grows, the list stays.
    ui.QueueInput("made");
    // A folder made from another folder's node adds a child node there, and the shown list does
    // not change.
    pane->OnNewRemoteFolderHere(pane->Tree().FindNode("/other"));
    EXPECT_TRUE(fs::is_directory(root + "/other/made"));
    EXPECT_NE(pane->Tree().FindNode("/other/made"), nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"..", "my folder"}));

    // A cancelled name input returns an empty string and sends no MKD, so the count stays at two.
    ui.QueueInput(std::nullopt);
    EXPECT_EQ(pane->NewRemoteFolder({}, true), "");
    EXPECT_EQ(SentLines("MKD").size(), 2u);

    // A name already taken makes nothing new and says so.
    ui.QueueInput("my folder");
    EXPECT_EQ(pane->NewRemoteFolder({}, true), "");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, "MakeDir failed: A folder named \"my folder\" already exists.");
}

TEST_F(RemoteOperationsTest, ChangeAttributesSendsOneChmodPerEntryAndStopsAtARefusal) {
    Start();
    fs::create_directories(root + "/pub/dir");
    Write(root + "/pub/f.txt", "f");
    Write(root + "/pub/g.txt", "g");
    Connect();
    pane->ChangeRemoteFolder("pub");

    // The ".." entry is selected too, but it gets no SITE CHMOD. The other entries go by their
    // names relative to the shown folder, one command each.
    Select({"..", "dir", "f.txt"});
    ui.QueueInput("750");
    pane->OnSiteChangeAttributes();
    EXPECT_EQ(SentLines("SITE CHMOD"),
              (std::vector<std::string>{"TX: SITE CHMOD 750 dir", "TX: SITE CHMOD 750 f.txt"}));
    for (const char* path : {"/pub/dir", "/pub/f.txt"})
        EXPECT_EQ(fs::status(root + path).permissions() & fs::perms::mask, static_cast<fs::perms>(0750)) << path;

    // Sent as typed; the server's refusal ends the run.
    Select({"f.txt", "g.txt"});
    // The mode is sent just as typed. The server refuses it on f.txt, which ends the run before
    // g.txt and shows an "FTP Error" message.
    ui.QueueInput("9z");
    pane->OnSiteChangeAttributes();
    EXPECT_EQ(SentLines("SITE CHMOD 9z"), (std::vector<std::string>{"TX: SITE CHMOD 9z f.txt"}));
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back().caption, "FTP Error");
}

}  // namespace
