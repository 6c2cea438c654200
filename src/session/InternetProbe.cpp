/*
 * Tries the two probe hosts from the program settings in order, each with a 3000 ms TCP connect
 * under the caller's wait policy, and stops at the first one that opens.
 */
#include "session/InternetProbe.h"

#include "config/Config.h"
#include "ftp/ConnectProbe.h"

namespace {

const int kInternetProbeTimeoutMs = 3000;

}  // namespace

bool InternetProbeSucceeds(const SocketWaitPolicy& waitPolicy) {
    const ProgramSettings& settings = TheProgramSettings();
    for (const HostAndPort& probe : {settings.internetProbeHost1, settings.internetProbeHost2})
        if (CanOpenTcpConnection(probe.host, probe.port, kInternetProbeTimeoutMs, waitPolicy))
            return true;
    return false;
}
