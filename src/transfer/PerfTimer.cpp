/*
 * Implements the stopwatch over a tick source that can be passed in; the default reads
 * steady_clock in nanoseconds, one billion ticks a second. The first Start times two back-to-back
 * clock reads. Each Stop, and each reading taken while running, takes that cost off, clamped so no
 * window counts below zero.
 */
#include "transfer/PerfTimer.h"

#include <algorithm>
#include <chrono>

namespace {

std::int64_t SteadyTicks() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

CPerfTimer::CPerfTimer() : CPerfTimer(SteadyTicks, 1000000000) {}

CPerfTimer::CPerfTimer(Clock clock, std::int64_t ticksPerSecond)
    : clock_(std::move(clock)), frequency_(ticksPerSecond == 0 ? 1 : ticksPerSecond) {}

void CPerfTimer::MeasureOverhead() {
    overhead_ = 0;
    const std::int64_t before = clock_();
    const std::int64_t after = clock_();
    overhead_ = std::max<std::int64_t>(after - before, 0);
}

void CPerfTimer::Start(bool reset) {
    if (overhead_ < 0)
        MeasureOverhead();
    if (reset)
        counts_ = 0;
    startedAt_ = clock_();
    running_ = true;
}

void CPerfTimer::Stop() {
    if (!running_)
        return;
    const std::int64_t now = clock_();
    counts_ += std::max<std::int64_t>(now - startedAt_ - overhead_, 0);
    running_ = false;
}

double CPerfTimer::ElapsedMs() const {
    std::int64_t counts = counts_;
    if (running_)
        counts += std::max<std::int64_t>(clock_() - startedAt_ - std::max<std::int64_t>(overhead_, 0), 0);
    return static_cast<double>(counts) * 1000.0 / static_cast<double>(frequency_);
}
