/*
 * Builds the texts the user sees when a connection fails or changes state. These are fixed
 * messages for socket errors, TLS failures and a refused transfer type, plus helpers that fill in
 * a connection name, map a status value to its status-bar word and append the host, port and
 * system error to a message.
 */
#include "session/ConnectTexts.h"

const char* const kReadTimeoutMessage =
    "The server is available but is not responding in a timely fashion.\n"
    "The server may be very busy, or you may have set this connection's timeout\n"
    "value too low.";

const char* const kConnectionAbortedMessage =
    "The server has aborted the connection attempt.  This may be caused by a\n"
    "very busy server, or the requested protocol is unavailable.  If retrying\n"
    "the connection fails, please confirm that you have selected the correct server\n"
    "in the program settings.";

const char* const kServerUnavailableMessage =
    "The requested server is currently unavailable.  Please ensure\n"
    "that the Connection Settings are correct.";

const char* const kNoInternetMessage =
    "It appears that there is currently no connection to the Internet.\n"
    "Please enable your Internet connection and try again.\n\n"
    "NOTE:  This may also be caused by a FIREWALL blocking Parvane from\n"
    "connecting to the Internet.";

std::string OtherSocketErrorMessage(const std::string& errorMessage) {
    return "Cannot connect to the server because of the following error:\n\n" + errorMessage + "\n";
}

std::string TlsFailureMessage(TlsError::Kind kind) {
    switch (kind) {
    case TlsError::Kind::Certificate:
        return "The server's certificate was not accepted, so the connection was closed.";
    case TlsError::Kind::Handshake:
        return "A secure (TLS) connection with the server could not be set up.\n"
               "The server may support only outdated encryption, or it ended the handshake.";
    // Protocol, and any value the switch does not list, falls through to the message after the
    // switch.
    case TlsError::Kind::Protocol:
        break;
    }
    return "The server did not keep to the encryption this connection requires,\n"
           "so the connection was closed rather than continued without it.";
}

std::string TransferTypeRefusedMessage(const std::string& command) {
    return "The server accepted the login but refused \"" + command +
           "\", the transfer type files are sent in,\n"
           "so the connection was closed rather than transfer files in another mode.";
}

// Scans the original text only. Each search resumes just past the placeholder it found, so a name
// that itself contains "_NAME_" is not replaced again. For example, "_NAME_ (_NAME_)" with "ftp"
// gives "ftp (ftp)".
std::string ReplaceName(const std::string& text, const std::string& connectionName) {
    static const std::string placeholder = "_NAME_";
    std::string result;
    std::size_t start = 0;
    for (std::size_t found = text.find(placeholder); found != std::string::npos;
         found = text.find(placeholder, start)) {
        result += text.substr(start, found - start) + connectionName;
        start = found + placeholder.size();
    }
    // Appends whatever follows the last placeholder; text without a placeholder comes back
    // unchanged.
    return result + text.substr(start);
}

// Values 5 and anything outside 0–8 have no word and give an empty string.
std::string StatusWord(int status) {
    switch (status) {
    case 0:
        return "Resolving";
    case 1:
        return "Connecting";
    case 2:
        return "Connected";
    case 3:
        return "Disconnecting";
    case 4:
        return "Disconnected";
    case 6:
        return "Transferring";
    case 7:
        return "Ready";
    case 8:
        return "Aborted";
    default:
        return {};
    }
}

std::string ConnectTargetText(const std::string& host, int port, const std::string& errorMessage) {
    // Built anew rather than replaced in place: GCC 12 at -O3 warns falsely (-Wrestrict) about
    // replacing "\r\n" inside the string.
    std::string error;
    // Each "\r\n" pair becomes one space and the loop skips its second character. For example,
    // "refused\r\nretry" becomes "refused retry". A lone "\n" is kept. At the last character,
    // compare sees a one-character substring, so it never matches.
    for (std::size_t i = 0; i < errorMessage.size(); ++i) {
        const bool lineBreak = errorMessage.compare(i, 2, "\r\n") == 0;
        error += lineBreak ? ' ' : errorMessage[i];
        if (lineBreak)
            ++i;
    }
    // Starts with a blank line so the server and error part stands apart from the message it is
    // appended to.
    return "\n\nServer: " + host + ", port " + std::to_string(port) + "\nError: " + error;
}
