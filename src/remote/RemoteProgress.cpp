/*
 * Reports remote operations through the session alone: an abortable busy mark frames the run, and
 * the status bar names each action.
 */
#include "remote/RemoteProgress.h"

#include "session/FtpSession.h"

void BusyOnlyProgress::Begin(int) {
    session_.SetAbortRequested(false);
    session_.Busy().Begin(true);
}

void BusyOnlyProgress::End() {
    session_.SetStatusText(0, "");
    session_.Busy().End();
}

void BusyOnlyProgress::SetAction(const std::string& action, const std::string& name) {
    session_.SetStatusText(0, action + " " + name);
}
