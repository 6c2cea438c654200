#pragma once

#include "transfer/PerfTimer.h"

#include <cstdint>
#include <string>

// How long the speed limit holds back a transfer: how far, in milliseconds, count bytes since the
// rate window began (at rateBase) are ahead of limit bytes per second after elapsedMs.
int SpeedLimitWaitMs(int limit, std::int64_t count, std::int64_t rateBase, float elapsedMs);

// The rate of the running transfer over windows of about five seconds, for the window to show.
class CRateMeter {
public:
    CRateMeter() = default;
    explicit CRateMeter(CPerfTimer timer) : timer_(std::move(timer)) {}

    // A new data transfer starts counting at count.
    void Restart(std::int64_t count);
    // Bytes per second at count; the last window's rate while the new one is under a second old,
    // 0 before any measure.
    double Rate(std::int64_t count);

private:
    CPerfTimer timer_;
    std::int64_t base_ = 0;
    double lastRate_ = 0;
};

// "1.2MB/s, 0:42 left"; empty before there is a rate.
std::string RateAndTimeLeftText(double bytesPerSecond, std::int64_t bytesLeft);
