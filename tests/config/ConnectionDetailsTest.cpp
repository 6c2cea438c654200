/*
 * Tests loading, saving, listing and deleting connection definitions in the process-wide
 * connection store, plus the helpers for startup folders and new passwords. The fixture empties
 * the store before each test, and the store reference lets tests write raw keys and read back
 * exactly what was stored. The mixed-case lookups show that section names match without regard to
 * case.
 */
#include "config/ConnectionDetails.h"

#include "config/ConfigStores.h"
#include "config/Scramble.h"
#include "config/TimeZone.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// Works on the process-wide connection store of the private home; every test starts it empty.
struct ConnectionDetailsTest : ::testing::Test {
    void SetUp() override {
        for (const std::string& name : ListConnections())
            DeleteConnection(name);
    }
    ConfigStore& store = ConnectionStore();
};

// A missing definition still loads. The name is set, values left from an earlier load such as
// CurrentFolder and LoginCount are reset, and load defaults apply, including the local standard
// offset and widths of 100. A default-constructed record differs (passive on, append and DST off,
// zero widths), so the two must not be confused.
TEST_F(ConnectionDetailsTest, MissingDefinitionLoadsDefaultsFreshRecordDiffers) {
    ConnectionDetails loaded;
    loaded.CurrentFolder = "/old";
    loaded.LoginCount = 3;
    LoadConnection("nowhere", loaded);
    EXPECT_EQ(loaded.Name, "nowhere");
    EXPECT_EQ(loaded.Server, "");
    EXPECT_EQ(loaded.Port, 21);
    EXPECT_EQ(loaded.ConnectTimeout, 20);
    EXPECT_EQ(loaded.ReadTimeout, 60);
    EXPECT_TRUE(loaded.Append);
    EXPECT_TRUE(loaded.DST);
    EXPECT_FALSE(loaded.Passive);
    EXPECT_DOUBLE_EQ(loaded.TZ, LocalStandardOffsetHours());
    EXPECT_EQ(loaded.CurrentFolder, "");
    EXPECT_EQ(loaded.LoginCount, 0);
    for (int width : loaded.ColumnWidths)
        EXPECT_EQ(width, 100);

    const ConnectionDetails fresh;
    EXPECT_TRUE(fresh.Passive);
    EXPECT_FALSE(fresh.Append);
    EXPECT_FALSE(fresh.DST);
    EXPECT_DOUBLE_EQ(fresh.TZ, 0);
    for (int width : fresh.ColumnWidths)
        EXPECT_EQ(width, 0);
}

TEST_F(ConnectionDetailsTest, SaveAndLoadRoundTrip) {
    ConnectionDetails saved;
    saved.Name = "My Site";
    saved.Server = "ftp.example";
    saved.User = "alice";
    saved.Password = "p=ss;word";
    saved.RemoteFolder = "/pub/files";
    saved.LocalFolder = "/home/alice/dl";
    saved.Comment = "work";
    saved.ListOptions = "-a";
    saved.Port = 2121;
    saved.ConnectTimeout = 5;
    saved.ReadTimeout = 7;
    saved.QuotaType = 2;
    saved.ReadOnly = saved.Proxy = saved.Check = saved.HiSpeed = saved.PasswordChange = true;
    saved.ListAttributes = saved.ListOwner = true;
    saved.Passive = saved.DST = saved.Append = false;
    saved.TZ = -5.5;
    ASSERT_TRUE(SaveConnection(saved));

    // TZ is stored as decimal text and the password in scrambled form. Column keys are not written
    // by SaveConnection itself, so ColF0 is absent.
    EXPECT_EQ(store.ReadString("my site", "TZ", ""), "-5.5");
    EXPECT_EQ(store.ReadString("My Site", "Password", ""), ScrambleText("p=ss;word"));
    EXPECT_EQ(store.ReadString("My Site", "ColF0", "<none>"), "<none>");
    EXPECT_EQ(ListConnections(), std::vector<std::string>{"My Site"});
    EXPECT_EQ(ConnectionComment("MY SITE"), "work");

    ConnectionDetails loaded;
    LoadConnection("My Site", loaded);
    EXPECT_EQ(loaded.Server, "ftp.example");
    EXPECT_EQ(loaded.User, "alice");
    EXPECT_EQ(loaded.Password, "p=ss;word");
    EXPECT_EQ(loaded.RemoteFolder, "/pub/files");
    EXPECT_EQ(loaded.LocalFolder, "/home/alice/dl");
    EXPECT_EQ(loaded.ListOptions, "-a");
    EXPECT_EQ(loaded.Port, 2121);
    EXPECT_EQ(loaded.ConnectTimeout, 5);
    EXPECT_EQ(loaded.ReadTimeout, 7);
    EXPECT_EQ(loaded.QuotaType, 2);
    EXPECT_TRUE(loaded.ReadOnly && loaded.Proxy && loaded.Check && loaded.HiSpeed && loaded.PasswordChange);
    EXPECT_TRUE(loaded.ListAttributes && loaded.ListOwner);
    EXPECT_FALSE(loaded.Passive || loaded.DST || loaded.Append || loaded.Anonymous);
    EXPECT_DOUBLE_EQ(loaded.TZ, -5.5);

    // Ten widths written through SaveColumnWidthKeys must come back in the same order on the next
    // load.
    loaded.ColumnWidths = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    SaveColumnWidthKeys(loaded);
    ConnectionDetails again;
    LoadConnection("my site", again);
    EXPECT_EQ(again.ColumnWidths, loaded.ColumnWidths);

    DeleteConnection("MY SITE");
    EXPECT_TRUE(ListConnections().empty());
}

// Brackets in names must survive the store's section syntax, and ListConnections returns the names
// in the order they were saved.
TEST_F(ConnectionDetailsTest, NamesWithBracketsAreStoredAndAFailedSaveSaysSo) {
    for (const char* name : {"Home [NAS]", "]", "[x]"}) {
        ConnectionDetails record;
        record.Name = name;
        record.Server = "nas.example";
        ASSERT_TRUE(SaveConnection(record)) << name;
        ConnectionDetails loaded;
        LoadConnection(name, loaded);
        EXPECT_EQ(loaded.Server, "nas.example") << name;
    }
    EXPECT_EQ(ListConnections(), (std::vector<std::string>{"Home [NAS]", "]", "[x]"}));

    ConnectionDetails nameless;
    std::string failure;
    // A nameless record is refused: SaveConnection returns false and writes the reason into the
    // optional string. SetStartupFolder also refuses an empty name.
    EXPECT_FALSE(SaveConnection(nameless, &failure));
    EXPECT_EQ(failure, "Failed to save connection '' - Invalid section name ''");
    EXPECT_FALSE(SetStartupFolder("", "/pub"));
}

// Older stored forms must still load: backslashes in the folder become slashes, and the user name
// stored in an older scrambled form still loads. A TZ of 30 loads as stored; only saving clamps
// it, here to 0, and saving rewrites the folder with slashes.
TEST_F(ConnectionDetailsTest, StoredFormsOnLoad) {
    store.WriteString("a", "RemoteFolder", "\\pub\\files");  // the earlier "\\" form still loads
    store.WriteString("a", "TZ", "30");
    store.WriteString("a", "User", "\xA5Z\x5d\x4f\x59");  // first older form of "ase"
    ConnectionDetails record;
    LoadConnection("a", record);
    EXPECT_EQ(record.RemoteFolder, "/pub/files");
    EXPECT_DOUBLE_EQ(record.TZ, 30);  // read as stored, clamped only when written
    EXPECT_EQ(record.User, "ase");

    record.TZ = 30;
    ASSERT_TRUE(SaveConnection(record));
    LoadConnection("a", record);
    EXPECT_DOUBLE_EQ(record.TZ, 0.0);
    EXPECT_EQ(store.ReadString("a", "RemoteFolder", ""), "/pub/files");
}

TEST_F(ConnectionDetailsTest, TimeOutsAreClampedSoTheirMillisecondsFitAnInt) {
    // kMax is the most seconds whose milliseconds fit an int: 2147483647 / 1000 = 2147483. Larger
    // values clamp to it and negatives to 0. Text too large for 32 bits, marked -1 here, falls
    // back to the defaults 20 and 60.
    constexpr int kMax = std::numeric_limits<int>::max() / 1000;
    for (const auto& [stored, seconds] : std::vector<std::pair<std::string, int>>{
             {"2147483647", kMax}, {"2147484", kMax}, {"2147483", kMax}, {"30", 30}, {"0", 0}, {"-1", 0},
             {"-2147483648", 0}, {"99999999999", -1}}) {
        store.WriteString("t", "ConnectTimeout", stored);
        store.WriteString("t", "ReadTimeout", stored);
        ConnectionDetails record;
        LoadConnection("t", record);
        // A value that is not a 32-bit number reads as the default.
        EXPECT_EQ(record.ConnectTimeout, seconds < 0 ? 20 : seconds) << stored;
        EXPECT_EQ(record.ReadTimeout, seconds < 0 ? 60 : seconds) << stored;
    }
}

// An anonymous definition ignores its stored user and password. The user becomes "anonymous", and
// the password comes from the General/Anon setting, or a built-in address when that setting is
// absent. The setting is deleted afterwards so it cannot affect later tests.
TEST_F(ConnectionDetailsTest, AnonymousDefinitionUsesTheAnonSetting) {
    store.WriteString("anon", "Server", "ftp.example");
    store.WriteBool("anon", "Anonymous", true);
    store.WriteString("anon", "User", ScrambleText("bob"));
    store.WriteString("anon", "Password", ScrambleText("pw"));
    ConnectionDetails record;
    LoadConnection("anon", record);
    EXPECT_EQ(record.User, "anonymous");
    EXPECT_EQ(record.Password, "guest@example.com");

    SettingsStore().WriteString("General", "Anon", "me@example.org");
    LoadConnection("anon", record);
    EXPECT_EQ(record.Password, "me@example.org");
    SettingsStore().DeleteKey("General", "Anon");
}

// StoreNewPassword refuses an unknown name without creating an entry, and otherwise matches it
// without regard to case. The new password keeps its spaces, while SetStartupFolder trims spaces
// but stores the backslashes as given.
TEST_F(ConnectionDetailsTest, StartupFolderAndNewPassword) {
    EXPECT_FALSE(StoreNewPassword("ghost", "x"));
    EXPECT_TRUE(ListConnections().empty());
    store.WriteString("site", "Server", "ftp.example");
    EXPECT_TRUE(StoreNewPassword("SITE", "  new pass  "));
    EXPECT_EQ(store.ReadString("site", "Password", ""), ScrambleText("  new pass  "));
    ASSERT_TRUE(SetStartupFolder("site", "  \\pub\\in  "));
    EXPECT_EQ(store.ReadString("site", "RemoteFolder", ""), "\\pub\\in");
}

}  // namespace
