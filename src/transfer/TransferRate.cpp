/*
 * Speed figures for a running transfer: the wait the speed limit imposes, a rate measured over
 * windows of about five seconds, and that rate with the time left as text.
 */
#include "transfer/TransferRate.h"

#include "model/SizeText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kWindowMs = 5000;
constexpr double kFirstMeasureMs = 1000;

std::string ClockText(std::int64_t seconds) {
    char text[32];
    // Hours show only from an hour on: 3725 seconds give "1:02:05", 125 give "2:05".
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    return text;
}

}  // namespace

int SpeedLimitWaitMs(int limit, std::int64_t count, std::int64_t rateBase, float elapsedMs) {
    if (limit <= 0)
        return 0;
    // With limit 1000, 3000 bytes counted and 2500 ms gone, the wait is 500 ms; a negative result
    // means the transfer is behind the limit.
    const float wait = (1000.0f / static_cast<float>(limit)) * static_cast<float>(count - rateBase) - elapsedMs;
    return static_cast<int>(std::trunc(wait));
}

void CRateMeter::Restart(std::int64_t count) {
    base_ = count;
    timer_.Start(true);
}

double CRateMeter::Rate(std::int64_t count) {
    const double elapsed = timer_.ElapsedMs();
    if (elapsed < kFirstMeasureMs)
        return lastRate_;
    const double rate = static_cast<double>(count - base_) * 1000.0 / elapsed;
    // Past five seconds the window closes: its rate is kept and returned while the next window is
    // under a second old.
    if (elapsed > kWindowMs) {
        lastRate_ = rate;
        Restart(count);
    }
    return rate;
}

std::string RateAndTimeLeftText(double bytesPerSecond, std::int64_t bytesLeft) {
    if (bytesPerSecond < 1)
        return {};
    const std::string rate = FormatSizeShort(bytesPerSecond) + "B/s";
    // Negative bytes left count as none; 1000 bytes at 300 B/s round up to 4 seconds.
    const auto seconds = static_cast<std::int64_t>(std::ceil(static_cast<double>(std::max<std::int64_t>(bytesLeft, 0)) /
                                                             bytesPerSecond));
    return rate + ", " + ClockText(seconds) + " left";
}
