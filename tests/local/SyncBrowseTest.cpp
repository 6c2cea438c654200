/*
 * Tests synchronized browsing. The first part checks how a remote folder under a remote root maps
 * to a local folder under a local root, and the reverse. The mapping ignores trailing slashes,
 * matches the remote root regardless of case, needs whole path parts to match and treats a
 * backslash as an ordinary name character. The second part checks SyncBrowsing, which keeps the
 * local pane and the remote side in step while it is on.
 */
#include "local/SyncBrowse.h"

#include "local/LocalPane.h"
#include "local/SyncBrowsing.h"
#include "model/IconCache.h"
#include "session/FtpSession.h"
#include "session/SessionFixture.h"
#include "support/TestEnvironment.h"
#include "support/UiScript.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(SyncBrowse, LocalFolderForRemote) {
    struct Case {
        const char* remote;
        const char* remoteRoot;
        const char* localRoot;
        const char* expected;  // nullptr: outside the root
    };
    const Case cases[] = {
        {"/pub/docs", "/pub", "/home/u/mirror", "/home/u/mirror/docs"},
        {"/PUB/docs/x", "/pub/", "/home/u/mirror/", "/home/u/mirror/docs/x"},
        {"/pub", "/pub", "/home/u/mirror", "/home/u/mirror"},
        {"/public", "/pub", "/home/u/mirror", nullptr},
        {"/etc", "/pub", "/home/u/mirror", nullptr},
        {"/a/b", "/", "/m", "/m/a/b"},
    };
    for (const Case& c : cases) {
        // The remote root is swapped for the local root, so "/public" is outside: it shares the
        // text "/pub" but not a whole path part.
        const auto local = LocalFolderForRemote(c.remote, c.remoteRoot, c.localRoot);
        if (c.expected)
            EXPECT_EQ(local.value_or("<none>"), c.expected) << c.remote;
        else
            EXPECT_FALSE(local) << c.remote;
    }
}

TEST(SyncBrowse, RemoteFolderForLocal) {
    EXPECT_EQ(RemoteFolderForLocal("/home/u/mirror/docs/x", "/home/u/mirror", "/pub").value_or(""),
              "/pub/docs/x");
    EXPECT_EQ(RemoteFolderForLocal("/home/u/mirror", "/home/u/mirror/", "/pub").value_or(""), "/pub");
    EXPECT_FALSE(RemoteFolderForLocal("/home/u/mirrors", "/home/u/mirror", "/pub"));
    // An empty remote root gives no mapping.
    EXPECT_FALSE(RemoteFolderForLocal("/home/u/mirror", "/home/u/mirror", ""));
    // A trailing slash is ignored, and the rest must match whole.
    EXPECT_TRUE(SameFolderPath("/pub/", "/pub"));
    EXPECT_FALSE(SameFolderPath("/pub", "/pu"));
}

TEST(SyncBrowse, BackslashIsANameCharacterBothWays) {
    const char* locals[] = {"/home/u/a\\b", "/home/u/a\\b/c\\\\d", "/home/u/\\", "/home/u/x\\/y"};
    for (const char* local : locals) {
        const auto remote = RemoteFolderForLocal(local, "/home/u", "/pub");
        ASSERT_TRUE(remote) << local;
        // substr(7) drops the 7 characters of "/home/u", so "/home/u/a\b" maps to "/pub/a\b".
        EXPECT_EQ(*remote, "/pub" + std::string(local).substr(7)) << local;
        // Mapping back must give the same local path, so every backslash survives the round trip.
        EXPECT_EQ(LocalFolderForRemote(*remote, "/pub", "/home/u").value_or("<none>"), local) << local;
    }
    // "/home/u\a" is a single path part, not /home/u followed by a.
    EXPECT_FALSE(RemoteFolderForLocal("/home/u\\a", "/home/u", "/pub")) << "a \"\\\" does not separate";
    EXPECT_FALSE(LocalFolderForRemote("/pub\\a", "/pub", "/home/u"));
}

namespace {

// The state object with a local pane of its own; the remote side is played by the test: it sets the
// session's current folder and reports it, and it records where it was asked to follow to.
class SyncBrowsingTest : public ::testing::Test {
protected:
    UiScript ui;
    FtpSession session;
    IconCache icons;
    LocalPane local{session, icons};
    // Declared after the session and the pane, so both exist when it is built and it is destroyed
    // before them.
    SyncBrowsing sync{session, local};
    std::string mirror = testenv::MakeTempDir("mirror");
    std::vector<std::string> remoteAskedFor;

    void SetUp() override {
        fs::create_directories(mirror + "/a");
        fs::create_directories(mirror + "/only-local");
        // With sync as the context object, the connection ends when sync is destroyed.
        QObject::connect(&sync, &SyncBrowsing::remoteFolderWanted, &sync,
                         [this](const QString& folder) { remoteAskedFor.push_back(folder.toStdString()); });
        // A connection change turns synchronized browsing off, so SetOn comes after Connect.
        Connect("/pub", mirror);
        EditDetails(session, [&](ConnectionDetails& edited) { edited.CurrentFolder = "/pub"; });
        local.ChangeLocalFolder(mirror);
        sync.SetOn(true);
    }

    // What the session reports when a connection with these start folders is made.
    void Connect(const std::string& remoteRoot, const std::string& localRoot, bool connected = true) {
        EditDetails(session, [&](ConnectionDetails& edited) { edited.RemoteFolder = remoteRoot; });
        EditDetails(session, [&](ConnectionDetails& edited) { edited.LocalFolder = localRoot; });
        session.ShowConnectionState(connected);
    }

    void RemoteEnters(const std::string& folder, bool follow = true) {
        EditDetails(session, [&](ConnectionDetails& edited) { edited.CurrentFolder = folder; });
        sync.RemoteFolderEntered(follow);
    }

    std::size_t Beeps() const { return ui.EventsOf(UiScript::Kind::Beep).size(); }
};

TEST_F(SyncBrowsingTest, OnOnlyWhileConnectedWithBothStartFoldersAndOffAfterEveryConnectionChange) {
    struct Case {
        bool connected;
        const char* remoteRoot;
        const char* localRoot;
        bool available;
    };
    // The session must be connected and both roots non-empty; the last case repeats the first to
    // show that it can be turned on again.
    for (const Case& c : {Case{true, "/pub", "/m", true}, Case{true, "", "/m", false}, Case{true, "/pub", "", false},
                          Case{false, "/pub", "/m", false}, Case{true, "/pub", "/m", true}}) {
        sync.SetOn(true);
        QSignalSpy changed(&sync, &SyncBrowsing::changed);
        Connect(c.remoteRoot, c.localRoot, c.connected);
        // One changed signal for each connection change, because the change turns it off.
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(sync.Available(), c.available) << c.connected << " '" << c.remoteRoot << "' '" << c.localRoot << "'";
        EXPECT_FALSE(sync.IsOn()) << "a connection change turns it off";
        sync.SetOn(true);
        EXPECT_EQ(sync.IsOn(), c.available);
        EXPECT_EQ(changed.count(), 2) << "a refused request is answered too, so what shows it is put back";
    }
}

TEST_F(SyncBrowsingTest, LocalFollowsRemoteInsideTheRootsAndBeepsWhenItCannot) {
    // /pub/a maps to mirror/a, which SetUp created.
    RemoteEnters("/pub/a");
    EXPECT_EQ(local.LocalFolder(), mirror + "/a");
    RemoteEnters("/docs");  // outside the remote root: the local side stays
    EXPECT_EQ(local.LocalFolder(), mirror + "/a");
    EXPECT_EQ(Beeps(), 0u);
    RemoteEnters("/pub/b");  // no such local folder: stays and beeps
    EXPECT_EQ(local.LocalFolder(), mirror + "/a");
    EXPECT_EQ(Beeps(), 1u);
    EXPECT_TRUE(remoteAskedFor.empty()) << "the local side following does not send the remote side back";

    RemoteEnters("/pub", false);  // the remote side was itself following
    EXPECT_EQ(local.LocalFolder(), mirror + "/a");
    sync.SetOn(false);
    // While it is off, remote moves are not followed.
    RemoteEnters("/pub");
    EXPECT_EQ(local.LocalFolder(), mirror + "/a");
}

TEST_F(SyncBrowsingTest, RemoteFollowsLocalInsideTheRootsOnceNoOperationRuns) {
    local.ChangeLocalFolder(mirror + "/a");
    // mirror/a maps to /pub/a, so the remote side is asked once.
    EXPECT_EQ(remoteAskedFor, std::vector<std::string>{"/pub/a"});
    // Already there: nothing to ask.
    EditDetails(session, [&](ConnectionDetails& edited) { edited.CurrentFolder = "/pub/only-local"; });
    local.ChangeLocalFolder(mirror + "/only-local");
    // A folder outside the local root has no mapping, so nothing is asked.
    local.ChangeLocalFolder(testenv::MakeTempDir("elsewhere"));  // outside the local root
    EXPECT_EQ(remoteAskedFor.size(), 1u);

    // A change while an operation waits for the server would put commands into its conversation.
    EditDetails(session, [&](ConnectionDetails& edited) { edited.CurrentFolder = "/pub"; });
    session.Busy().Begin();
    // The request is held while the operation runs and sent after End rather than at once, hence
    // the wait.
    local.ChangeLocalFolder(mirror + "/a");
    EXPECT_EQ(remoteAskedFor.size(), 1u);
    session.Busy().End();
    EXPECT_TRUE(WaitFor([&] { return remoteAskedFor.size() == 2; }));
    EXPECT_EQ(remoteAskedFor.back(), "/pub/a");

    sync.SetOn(false);
    // While it is off, a local change asks the remote side for nothing.
    local.ChangeLocalFolder(mirror);
    EXPECT_EQ(remoteAskedFor.size(), 2u);
}

}  // namespace
