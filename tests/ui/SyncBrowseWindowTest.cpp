// Synchronised browsing between the two panes of the window, against a real server.
#include "local/LocalPane.h"
#include "local/SyncBrowsing.h"
#include "remote/RemotePane.h"
#include "support/DroppingRelay.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"
#include "ui/TFormFTP.h"
#include "ui/WindowFixture.h"

#include <QElapsedTimer>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// Synchronised browsing is wired by the window between its two panes.
class SyncBrowseTest : public WindowSessionTest {
protected:
    std::unique_ptr<TestServer> server;
    std::string mirror = testenv::MakeTempDir("mirror");

    void Start() {
        fs::create_directories(mirror + "/a");
        fs::create_directories(mirror + "/only-local");
        server = std::make_unique<TestServer>(ServerKind::Pyftpdlib);
        fs::create_directories(server->localFolder + "/pub/a");
        fs::create_directories(server->localFolder + "/pub/b");
        fs::create_directories(server->localFolder + "/docs");
        UseServer(*server);
        details.RemoteFolder = "/pub";
        details.LocalFolder = mirror;
        ConnectOrFail();
        ASSERT_TRUE(form->SyncBrowse().Available());
        form->SyncBrowse().SetOn(true);
    }

    std::size_t Beeps() const { return ui.EventsOf(UiScript::Kind::Beep).size(); }
};

TEST_F(SyncBrowseTest, LocalFollowsRemoteInsideTheRootsAndBeepsWhenItCannot) {
    Start();
    form->Remote().ChangeRemoteFolder("a");
    EXPECT_EQ(form->Local().LocalFolder(), mirror + "/a");
    EXPECT_EQ(Beeps(), 0u);

    form->Remote().ChangeRemoteFolder("/docs");  // outside the remote root: the local side stays
    EXPECT_EQ(form->Local().LocalFolder(), mirror + "/a");
    EXPECT_EQ(Beeps(), 0u);

    form->Remote().ChangeRemoteFolder("/pub/b");  // no such local folder: stays and beeps
    EXPECT_EQ(form->Local().LocalFolder(), mirror + "/a");
    EXPECT_EQ(Beeps(), 1u);
}

TEST_F(SyncBrowseTest, RemoteFollowsLocalWithoutChasingBack) {
    Start();
    form->Local().ChangeLocalFolder(mirror + "/a");
    EXPECT_EQ(session->Details().CurrentFolder, "/pub/a");
    EXPECT_EQ(form->Local().LocalFolder(), mirror + "/a");

    form->Local().ChangeLocalFolder(mirror + "/only-local");  // the server has no such folder
    EXPECT_EQ(session->Details().CurrentFolder, "/pub/a");
    EXPECT_EQ(form->Local().LocalFolder(), mirror + "/only-local");
    EXPECT_EQ(Beeps(), 1u);
    EXPECT_TRUE(Messages().empty());  // a follower's failure is not reported

    form->SyncBrowse().SetOn(false);
    form->Local().ChangeLocalFolder(mirror);
    EXPECT_EQ(session->Details().CurrentFolder, "/pub/a");
}

// A local change while the server holds back a reply (a slow link test) must not put commands into
// the middle of that conversation: the remote side follows once the operation is over.
TEST_F(SyncBrowseTest, LocalChangeDuringAHeldBackReplyFollowsAfterwards) {
    fs::create_directories(mirror + "/a");
    server = std::make_unique<TestServer>(ServerKind::Pyftpdlib);
    fs::create_directories(server->localFolder + "/pub/a");
    fs::create_directories(server->localFolder + "/pub/b");
    DroppingRelay relay(server->port);
    UseServer(relay.Port(), server->user, server->password);
    details.RemoteFolder = "/pub";
    details.LocalFolder = mirror;
    ConnectOrFail();
    form->SyncBrowse().SetOn(true);

    fs::create_directory_symlink("b", server->localFolder + "/pub/later");  // tested on the next refresh
    relay.HoldRepliesAfter("CWD b\r", 1500);
    const std::size_t logBefore = session->ServerLogLines().size();
    QTimer::singleShot(300, form.get(), [this] { form->Local().ChangeLocalFolder(mirror + "/a"); });
    QElapsedTimer clock;
    clock.start();
    form->Remote().OnRefreshRemote();
    EXPECT_GE(clock.elapsed(), 1400) << "the link test's reply was held back";
    ASSERT_TRUE(WaitFor([this] { return session->Details().CurrentFolder == "/pub/a"; }, 8000))
        << session->Details().CurrentFolder;

    // Every command got its own reply before the next one went out.
    const std::vector<std::string>& log = session->ServerLogLines();
    bool awaitingReply = false;
    for (std::size_t index = logBefore; index < log.size(); ++index) {
        if (log[index].rfind("TX: ", 0) == 0) {
            EXPECT_FALSE(awaitingReply) << "sent before the last reply: " << log[index];
            awaitingReply = true;
        } else if (log[index].rfind("RX: ", 0) == 0) {
            awaitingReply = false;
        }
    }
    std::string serverFolder;
    ASSERT_TRUE(session->FTP_CWD(serverFolder, true));
    EXPECT_EQ(serverFolder, "/pub/a") << "the server is where the session thinks it is";
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
