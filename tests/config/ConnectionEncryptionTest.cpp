#include "config/ConnectionDetails.h"

#include "config/ConfigStores.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The "Encryption" key: missing or out of range means "if available" (1).
TEST(ConnectionEncryption, KeyIsReadWrittenAndKeptUnderANewName) {
    ConfigStore& store = ConnectionStore();
    struct Case {
        const char* stored;  // nullptr: no key
        int loaded;
    };
    const Case cases[] = {{nullptr, 1}, {"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 1}, {"-1", 1}, {"tls", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        store.EraseSection("Encrypted");
        ASSERT_TRUE(store.WriteString("Encrypted", "Server", "127.0.0.1"));
        if (c.stored) {
            ASSERT_TRUE(store.WriteString("Encrypted", "Encryption", c.stored));
        }
        ConnectionDetails record;
        LoadConnection("Encrypted", record);
        EXPECT_EQ(record.Encryption, c.loaded);
    }

    ConnectionDetails record;
    LoadConnection("Encrypted", record);
    record.Encryption = 3;
    record.Name = "Renamed";
    ASSERT_TRUE(SaveConnection(record));
    EXPECT_EQ(store.ReadString("Renamed", "Encryption", ""), "3");
    ConnectionDetails renamed;
    LoadConnection("Renamed", renamed);
    EXPECT_EQ(renamed.Encryption, 3);
    store.EraseSection("Encrypted");
    store.EraseSection("Renamed");
}

}  // namespace
