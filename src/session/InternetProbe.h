#pragma once

#include "ftp/TcpSocket.h"

// True when a TCP connection opens to either of the two probe hosts of the program settings, each
// given three seconds: then the Internet is reachable and a failure lies with the server asked.
bool InternetProbeSucceeds(const SocketWaitPolicy& waitPolicy);
