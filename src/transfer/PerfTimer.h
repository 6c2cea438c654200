#pragma once

#include <cstdint>
#include <functional>

// A stopwatch on a monotonic clock that can be stopped and continued. Its own start-then-stop cost,
// measured once per timer, is taken off every stop so that short windows are not overstated.
class CPerfTimer {
public:
    // Counter ticks; tests give a clock of their own.
    using Clock = std::function<std::int64_t()>;

    CPerfTimer();
    CPerfTimer(Clock clock, std::int64_t ticksPerSecond);

    // reset: count from now; otherwise a stopped timer continues from where it stopped.
    void Start(bool reset);
    void Stop();
    // Up to now while running, up to the stop otherwise.
    double ElapsedMs() const;
    bool Running() const { return running_; }

private:
    void MeasureOverhead();

    Clock clock_;
    std::int64_t frequency_;
    std::int64_t overhead_ = -1;  // not measured yet
    std::int64_t startedAt_ = 0;
    std::int64_t counts_ = 0;
    bool running_ = false;
};
