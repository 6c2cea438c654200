/*
 * Builds the texts of the message boxes shown when a version check fails. One text is for a reply
 * the service refused. The other is for a request that got no answer, and it is chosen after
 * testing whether the Internet can be reached at all.
 */
#include "update/VersionCheckMessages.h"

#include "app/TextTrim.h"
#include "session/InternetProbe.h"

#include <QCoreApplication>
#include <QEventLoop>

std::string RefusedReplyMessage(const std::string& reply) {
    return "Could not obtain version details.  The following error message was received:\n\n" + Trim(reply) + "\n";
}

std::string RequestFailureMessage(const std::string& errorText) {
    const bool online =
        InternetProbeSucceeds([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    if (!online)
        return "No Internet connection detected.  Please verify that you are\nconnected to the Internet and try again.\n";
    // A name without an address or a refused connection: the service is down, say so plainly.
    const bool unavailable =
        errorText.find("11004") != std::string::npos || errorText.find("10061") != std::string::npos;
    return "Could not contact the registration server.  The following error message was received:\n\n" +
           Trim(unavailable ? std::string("Registration server currently unavailable.") : errorText) + "\n\n" +
           "Please try again at a later time and if the problem persists, contact Oxwold support.\n";
}
