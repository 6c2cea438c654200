#pragma once

// A pass of the event loop at most every 20 ms. Operations call it from every progress step and
// the sockets from every wait: on a fast link a pass each time would cost more than the transfer
// itself, while the window needs no more than this to stay responsive.
void RunEventLoopPaced();
