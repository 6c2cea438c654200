// The arithmetic behind the progress window: 16-bit bar units, the stopwatch, the speed-limit wait
// and the rate text.
#include "transfer/PerfTimer.h"
#include "transfer/ProgressScale.h"
#include "transfer/TransferRate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kGiB = 1LL << 30;

TEST(ProgressScaleTest, DrawsSixtyFourBitCountsInSixteenBitUnits) {
    struct Case {
        std::int64_t maximum;
        std::int64_t value;
        std::int64_t factor;
        int drawnMaximum;
        int drawnValue;
    };
    const std::vector<Case> cases = {
        {1000, 500, 1, 1000, 500},
        {65535, 65535, 1, 65535, 65535},
        {65536, 32768, 2, 32768, 16384},
        {100000, 100000, 2, 50000, 50000},
        {5 * kGiB, 4 * kGiB + 1, 81922, 65534, 52427},
        {1LL << 62, 1LL << 61, 70369817935873, 65534, 32767},
    };
    for (const Case& c : cases) {
        CProgressValues bar;
        bar.SetMaximum(c.maximum);
        bar.SetValue(c.value);
        EXPECT_EQ(CProgressValues::ScaleFactor(c.maximum), c.factor) << c.maximum;
        EXPECT_EQ(bar.DrawnMaximum(), c.drawnMaximum) << c.maximum;
        EXPECT_EQ(bar.DrawnValue(), c.drawnValue) << c.maximum;
    }
}

TEST(ProgressScaleTest, ValueBeyondTheMaximumRaisesIt) {
    CProgressValues bar;
    bar.SetMaximum(1000);
    bar.SetValue(6 * kGiB);
    EXPECT_EQ(bar.Maximum(), 6 * kGiB);
    EXPECT_EQ(bar.DrawnValue(), bar.DrawnMaximum());
}

// A clock whose every reading costs two ticks, as a real counter read costs time.
struct CostlyClock {
    std::int64_t now = 0;
    CPerfTimer::Clock Reader() {
        return [this] {
            const std::int64_t reading = now;
            now += 2;
            return reading;
        };
    }
};

TEST(PerfTimerTest, ContinuesAfterStopResetsOnRequestAndTakesOffItsOwnCost) {
    CostlyClock clock;
    CPerfTimer timer(clock.Reader(), 1000);  // ticks are milliseconds
    timer.Start(true);
    clock.now += 100;
    timer.Stop();
    EXPECT_DOUBLE_EQ(timer.ElapsedMs(), 100);
    timer.Start(false);
    clock.now += 50;
    timer.Stop();
    EXPECT_DOUBLE_EQ(timer.ElapsedMs(), 150);
    // Nothing between start and stop but the timer's own cost: never below zero.
    timer.Start(true);
    timer.Stop();
    EXPECT_DOUBLE_EQ(timer.ElapsedMs(), 0);
}

TEST(PerfTimerTest, ZeroFrequencyIsTakenAsOne) {
    CostlyClock clock;
    CPerfTimer timer(clock.Reader(), 0);
    timer.Start(true);
    clock.now += 3;
    timer.Stop();
    EXPECT_DOUBLE_EQ(timer.ElapsedMs(), 3000);
}

TEST(SpeedLimitTest, WaitIsHowFarTheTransferIsAheadOfTheLimit) {
    struct Case {
        int limit;
        std::int64_t count;
        std::int64_t rateBase;
        float elapsedMs;
        int waitMs;
    };
    const std::vector<Case> cases = {
        {10000, 50000, 0, 1000, 4000},   // five seconds' worth after one
        {10000, 60000, 50000, 200, 800},  // counted from the window's base
        {10000, 5000, 0, 1000, -500},     // behind the limit: no wait
        {2000, 1001, 0, 0, 500},          // truncated, not rounded
        {0, 50000, 0, 0, 0},              // no limit
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpeedLimitWaitMs(c.limit, c.count, c.rateBase, c.elapsedMs), c.waitMs)
            << c.limit << " " << c.count << " " << c.elapsedMs;
}

TEST(RateTextTest, RateAndTimeLeft) {
    struct Case {
        double rate;
        std::int64_t left;
        std::string text;
    };
    const std::vector<Case> cases = {
        {1258291.2, 50LL * 1048576, "1.2MB/s, 0:42 left"},
        {500, 0, "500B/s, 0:00 left"},
        {2048, 7200LL * 2048, "2.0kB/s, 2:00:00 left"},
        {2048, -5, "2.0kB/s, 0:00 left"},  // a file that grew past its expected size
        {0, 1000, ""},                     // nothing measured yet
    };
    for (const Case& c : cases)
        EXPECT_EQ(RateAndTimeLeftText(c.rate, c.left), c.text) << c.rate;
}

TEST(RateMeterTest, MeasuresOverFiveSecondWindows) {
    std::int64_t now = 0;
    CRateMeter meter(CPerfTimer([&now] { return now; }, 1000));
    meter.Restart(0);
    now = 500;
    EXPECT_EQ(meter.Rate(1000), 0);  // under a second: nothing yet
    now = 2000;
    EXPECT_DOUBLE_EQ(meter.Rate(20000), 10000);
    now = 5001;
    EXPECT_NEAR(meter.Rate(50010), 10000, 1);  // the window closes here
    now = 5500;
    EXPECT_NEAR(meter.Rate(60000), 10000, 1);  // the closed window's rate until the new one has a second
    now = 7001;
    EXPECT_NEAR(meter.Rate(50010 + 40000), 20000, 1);
}

}  // namespace
