/*
 * Tests the texts the session shows for server refusals. The cases cover when a failed
 * make-directory reply still counts as created, how a connection reset turns into the
 * aborted-transfer message, and how retry prompts trim the error.
 */
#include "session/WrapperTexts.h"

#include <gtest/gtest.h>

// A 550 saying the folder exists or creation failed counts as created with nothing shown, and so
// does 521. A permission denial in any letter case gets a fixed sentence. Other refusals show the
// server's text unchanged.
TEST(WrapperTexts, MakeDirRefusalIsJudgedByCodeAndText) {
    struct Case {
        int code;
        const char* message;
        bool created;
        const char* shown;
    };
    const Case cases[] = {
        {550, "Directory already exists", true, ""},
        {550, "Create directory operation failed.", true, ""},
        {553, "Permission DENIED", false, "You are not authorised to create a new folder here, permission denied."},
        {552, "Disk full", false, "Disk full"},
        {550, "No space left on device", false, "No space left on device"},
        {521, "\"/x\" exists", true, ""},
        {530, "Not logged in", false, "Not logged in"},
    };
    for (const auto& c : cases) {
        const MakeDirVerdict verdict = JudgeMakeDirRefusal(c.code, c.message);
        EXPECT_EQ(verdict.created, c.created) << c.code << " " << c.message;
        EXPECT_EQ(verdict.message, c.shown) << c.code << " " << c.message;
    }
}

TEST(WrapperTexts, ErrorTextTurnsResetsIntoServerAbort) {
    EXPECT_EQ(FtpErrorText("Delete failed", "Permission denied"), "Delete failed: Permission denied");
    // Socket error 10054 or 10053, or "reset by peer" in any case, all lead to the same
    // aborted-transfer text.
    for (const char* message : {"Socket Error # 10054\r\nConnection reset by peer.", "Socket Error # 10053",
                                "connection RESET BY PEER"})
        EXPECT_EQ(FtpErrorText("x", message).rfind("The server has aborted the data transfer.  You can", 0), 0u)
            << message;
}

TEST(WrapperTexts, RetryMessagesTrimTheError) {
    EXPECT_EQ(ConnectionTroubleRetryMessage("  Read Timeout\r\n"),
              "The connection with the server is experiencing some difficulties and the following error message "
              "has been received:\n\nRead Timeout\n\nWould you like to retry the current operation?");
    // Only the folder's last path component is named, and the comparison stops at the start of the
    // error code.
    EXPECT_EQ(FolderRemovalRetryMessage("/pub/old", "550 Not empty ").substr(0, 73),
              "The following error message was received when removing folder 'old':\n\n550");
}
