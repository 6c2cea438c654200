// The current remote folder as the connection's startup folder.
#include "remote/RemotePane.h"

#include "config/ConnectionDetails.h"
#include "facade/UiFacade.h"
#include "session/FtpSession.h"

// Acts only while connected. A "No" saves nothing. On "Yes" the session's CurrentFolder at that
// moment is stored under the connection's name, and a failed save shows the text that
// SetStartupFolder put into failure.
void RemotePane::OnRemoteStartup() {
    if (!session_.IsConnected())
        return;
    if (AskQuestion("Remote Startup Folder",
                    "Set the current folder on the remote system as the startup folder for this connection?",
                    "&Yes", "&No")) {
        std::string failure;
        if (!SetStartupFolder(session_.Details().Name, session_.Details().CurrentFolder, &failure))
            ErrorBox(failure);
    }
}
