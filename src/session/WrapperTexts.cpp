/*
 * Builds the texts that the session wrappers show in error boxes and retry questions, and judges
 * whether a refused folder creation still leaves the folder in place.
 */
#include "session/WrapperTexts.h"

#include "ftp/RemotePath.h"
#include "app/TextTrim.h"

std::string FtpErrorText(const std::string& title, const std::string& message) {
    // A message containing any of these three texts gets a fixed explanation instead of the title
    // and message; any other message becomes "title: message".
    if (ContainsNoCase(message, "10053") || ContainsNoCase(message, "10054") ||
        ContainsNoCase(message, "reset by peer"))
        return "The server has aborted the data transfer.  You can examine the Log\n"
               "to see what caused this.  The server may abort a transfer because (a) its very\n"
               "busy, or (b) you have exceeded your storage limit.";
    return title + ": " + message;
}

std::string ConnectionTroubleRetryMessage(const std::string& errorMessage) {
    return "The connection with the server is experiencing some difficulties and the following error message "
           "has been received:\n\n" +
           Trim(errorMessage) + "\n\nWould you like to retry the current operation?";
}

std::string FolderRemovalRetryMessage(const std::string& path, const std::string& errorMessage) {
    return "The following error message was received when removing folder '" + RemoteBaseName(path) +
           "':\n\n" + Trim(errorMessage) +
           "\n\nFailure to delete a folder can be caused by the presence of hidden files, or could becaused by "
           "a slow server and a retry of this operation may be successful.\n\nWould you like to retry the "
           "current operation?";
}

// Only codes 521, 550, 552 and 553 are weighed; any other code is a failure carrying the server's
// text. A weighed code counts as created unless the text mentions "denied" (fixed permission
// message) or "space" or "full" (server's text). For example, 550 "Directory exists" gives {true,
// empty}, which FTP_MKDIR then checks against the folder itself.
MakeDirVerdict JudgeMakeDirRefusal(int replyCode, const std::string& message) {
    const bool judged = replyCode == 521 || replyCode == 550 || replyCode == 552 || replyCode == 553;
    if (!judged)
        return {false, message};
    if (ContainsNoCase(message, "denied"))
        return {false, "You are not authorised to create a new folder here, permission denied."};
    if (ContainsNoCase(message, "space") || ContainsNoCase(message, "full"))
        return {false, message};
    return {true, {}};
}
