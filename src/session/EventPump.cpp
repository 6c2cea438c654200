/*
 * Throttles event-loop passes through one static timestamp shared by every caller. A call within
 * 20 ms of the last pass returns at once without running one.
 */
#include "session/EventPump.h"

#include <QCoreApplication>

#include <chrono>

void RunEventLoopPaced() {
    using Clock = std::chrono::steady_clock;
    constexpr auto interval = std::chrono::milliseconds(20);
    static Clock::time_point last;
    const Clock::time_point now = Clock::now();
    if (now - last < interval)
        return;
    last = now;
    QCoreApplication::processEvents();
}
