/*
 * Maps each help number of the settings dialog to one paragraph of hint text. The numbers fall
 * into three groups: 1 to 52 for the general settings, 201 to 221 for the connection fields and
 * buttons, and 301 to 307 for the proxy settings. Numbers without an entry, such as 10, 41 or 200,
 * give an empty string. Limits named in the texts, such as a smallest value, are prose only;
 * nothing in this function checks them.
 */
#include "ui/ExtendedHints.h"

#include <map>

// One paragraph per help number of the settings dialog.
std::string ExtendedHintText(int number) {
    // A function-local static, built once on the first call; C++ makes that first initialisation
    // safe across threads. The values are string literals, which live for the whole program, so
    // the map holds only pointers to them. Keys are unique, and each text is meant to read as a
    // whole paragraph with two spaces between its sentences.
    static const std::map<int, const char*> texts = {
        {1, "The password sent when a connection logs in as 'anonymous'.  Servers that allow anonymous access "
            "usually ask for an e-mail address here, so give yours or a placeholder one."},
        {2, "How many seconds Parvane waits for the server to accept the network connection before it gives up.  "
            "The smallest value is 5 seconds."},
        {3, "Tick this to limit the speed of transfers to the download and upload rates given here, so that a "
            "transfer leaves room on the line for other programs."},
        {4, "The highest download speed, in kilobytes per second, while speed limits are enabled.  The smallest "
            "value is 2."},
        {5, "The highest upload speed, in kilobytes per second, while speed limits are enabled.  The smallest value "
            "is 2."},
        {6, "The extensions of the files that are transferred as text (ASCII) rather than as binary, separated by "
            "';', for example TXT;HTM;HTML.  Text transfers adjust the line ends between the server and this "
            "computer."},
        {7, "Ask for confirmation before a file on the server is overwritten by an upload."},
        {8, "Ask for confirmation before a file on this computer is overwritten by a download."},
        {9, "Ask for confirmation before a file or folder on the server is moved to another folder."},
        {11, "Count the files and bytes of every selected folder before a download starts, so that the progress "
             "window can show the whole size.  Large folder trees take a while to count."},
        {12, "Start every session with the transfer filter switched off, whatever it was when the last session "
             "ended."},
        {13, "Show the message that the server sends when you log in."},
        {14, "Unpack a downloaded zip file that holds just one file of the same name (as Parvane's compressed "
             "uploads do), and delete the zip afterwards."},
        {15, "A double click on a document in the remote list opens it in its program instead of downloading it."},
        {16, "The folder shown in the local pane after the first login of this connection.  Leave it empty to stay "
             "where you are."},
        {17, "The server only allows downloads: uploads and changes to the server's files are switched off for "
             "this connection."},
        {18, "The server is on your local network: large transfer buffers are used for faster transfers."},
        {19, "Play a sound when a download is complete."},
        {20, "The sound file played when a download is complete.  Click here to choose another one."},
        {21, "Choose the sound file played when a download is complete."},
        {22, "Always show the details part of the progress window during transfers."},
        {23, "Ask for confirmation before a shortcut (symbolic link) is renamed or deleted."},
        {24, "Skip shortcuts (symbolic links) when uploading, rather than uploading the files they point to."},
        {25, "Many FTP servers will disconnect you if you have been 'idle' for a while.  Parvane will automatically "
             "try to reconnect to the server. If this option is set, it will prompt for confirmation before "
             "reconnecting."},
        {26, "Show the dates and times of the server's files corrected for the difference between the server's "
             "time zone and yours (the connection's time-zone setting)."},
        {27, "Give each downloaded file the date and time the server shows for it, instead of the time of the "
             "download."},
        {28, "Keep the sort order of the file lists from one session to the next."},
        {29, "Create the empty folders of a folder tree that is downloaded, not only the folders holding files."},
        {30, "The name of the connection to open two seconds after Parvane starts.  Leave it empty to start "
             "without connecting; hold Ctrl while Parvane starts to skip it once."},
        {31, "Only ask before overwriting a local file when the file on the server is newer."},
        {32, "Only ask before overwriting a remote file when the local file is newer."},
        {33, "Ask for confirmation before a document on the server is opened in its program."},
        {34, "Show hints (tool tips) when the mouse rests over a control."},
        {35, "The program used to edit files, with its arguments if it needs any.  Leave it empty to use the "
             "desktop's text editor."},
        {36, "Choose the program used to edit files."},
        {37, "Extra options added to the LIST command, for example -a to list hidden files as well.  Most servers "
             "need none."},
        {38, "A note about this connection, shown as its hint in the connection lists and menus."},
        {39, "The page this dialog shows when it opens: Settings, Connections, or the page shown when it was last "
             "closed."},
        {40, "Ask before a second Parvane window is opened to connect to another site while one is connected."},
        {46, "Compare the size of each uploaded file on the server with the local file, to confirm the upload."},
        {47, "Show the network neighbourhood in the local folder tree."},
        {48, "Show file sizes as a whole number of bytes instead of in k, M or G."},
        {49, "The size of the text in the file lists, the folder trees and the server log."},
        {50, "The server accepts appending to a file, so that an interrupted upload can be resumed."},
        {51, "Count this computer's daylight saving time when the server's file times are corrected for time "
             "zones."},
        {52, "Show the results of the LIST command (the server's folder listings) in the server log pane."},
        {201, "The stored connections.  Select one to see its settings; double click to edit it."},
        {202, "Create a new connection: fill in the fields, then click 'Accept'."},
        {203, "Change the selected connection: change the fields, then click 'Accept'."},
        {204, "Delete the selected connection."},
        {205, "Create a new connection step by step with the Connection Wizard."},
        {206, "The name of the connection, as it appears in the connection lists.  Each name can be used once."},
        {207, "The server name or IP address.  The name should look something like 'users.isp.net' or "
              "'ftpsvr.domain.com'.  The IP address is a set of 4 numbers such as '202.10.91.13'.  Either format is "
              "valid, but do not include 'ftp://'!"},
        {208, "The user name you log in to the server with."},
        {209, "The password you log in to the server with.  Leave it empty to be asked for it at each login."},
        {210, "Log in as 'anonymous', with the e-mail address of the settings page as password.  Many public "
              "servers allow this."},
        {211, "The folder on the server shown after login, for example /pub.  Leave it empty for the server's "
              "starting folder."},
        {212, "Passive mode: Parvane opens the data connections to the server.  Needed behind most firewalls and "
              "routers; clear it only when the server requires active mode."},
        {213, "The network port of the FTP server; normally 21."},
        {214, "How many seconds Parvane waits for any reply from the server before it gives up.  The smallest "
              "value is 15 seconds."},
        {215, "Put the default values into the fields of the 'Advanced' page."},
        {216, "Close this dialog and connect to the selected connection."},
        {217, "This value is used for date/time comparison during filtered file transfers.  It is needed to be "
              "able to correct the file time shown by the server for differences in time-zones."},
        {218, "Connect to this server through the proxy server of the settings page."},
        {219, "Show the attributes (permissions) column in the remote list for this connection."},
        {220, "Show the owner and group columns in the remote list for this connection."},
        {221, "Whether the connection is encrypted with TLS.  'Explicit TLS if the server offers it' asks the server "
              "for TLS and connects without it when the server refuses; 'Require explicit TLS' refuses to connect "
              "without it; 'Implicit TLS' speaks TLS from the start, usually on port 990.  A certificate that the "
              "system does not trust is shown for you to decide."},
        {301, "Send the connections marked 'Use Proxy Server' through the proxy server given here."},
        {302, "How the proxy server expects the login; the text below describes what each method sends.  Ask the "
              "proxy's administrator which one to use."},
        {303, "The name or IP address of the proxy server."},
        {304, "The network port of the proxy server."},
        {305, "Ask for the proxy user name and password at each login instead of storing them here."},
        {306, "The user name for the proxy server."},
        {307, "The password for the proxy server."},
    };
    // find leaves the const map unchanged; a missing key yields end() rather than inserting an
    // entry. ExtendedHintText(2) finds the text about waiting for the connection;
    // ExtendedHintText(10) finds nothing.
    const auto found = texts.find(number);
    // The stored pointer becomes a std::string on return, and a missing number gives an empty one.
    return found == texts.end() ? std::string() : found->second;
}
