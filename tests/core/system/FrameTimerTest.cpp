// The clock: conversion without overflow, monotonic readings, reset.
#include "core/system/FrameTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>

namespace tamborelle {
namespace {

// Checks the conversion on plain numbers, then the live clock, then a reset of fields that were
// changed first. The conversion needs no timer object, and the other two tests build their own, so
// no state passes between tests. Results of the conversion are compared as exact integers.
TEST(FrameTimerTest, CountsToMicrosecondsIsTheExactQuotient) {
    constexpr std::int64_t kNs = FrameTimer::kCounterFrequency;
    constexpr std::int64_t kDay = 86'400;
    struct Case {
        std::int64_t counts;
        std::int64_t frequency;
        std::int64_t micros;
    };
    // The forty-day row starts at 3.456e15 counts; times 1,000,000 that is about 3.5e21, against a
    // 64-bit limit near 9.2e18. In the 10 MHz row the 7 extra counts are 0.7 microseconds and drop
    // out.
    const Case cases[] = {
        {0, kNs, 0},
        {999, kNs, 0},  // below one microsecond
        {1'000, kNs, 1},
        {1'999, kNs, 1},  // the fraction is dropped
        {kNs + 1'500, kNs, 1'000'001},
        // Forty days of nanoseconds: counts x 1,000,000 is far beyond 64 bits.
        {40 * kDay * kNs + 123'456'789, kNs, 40 * kDay * 1'000'000 + 123'456},
        {std::numeric_limits<std::int64_t>::max(), kNs, 9'223'372'036'854'775},
        // A 10 MHz counter after a year.
        {365 * kDay * 10'000'000 + 7, 10'000'000, 365 * kDay * 1'000'000},
        {3, 3, 1'000'000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrameTimer::CountsToMicroseconds(c.counts, c.frequency), c.micros) << c.counts;
    }
}

TEST(FrameTimerTest, ReadingsNeverDecreaseAndFollowTheWallClock) {
    FrameTimer timer;
    double previous = timer.NowSeconds();
    for (int i = 0; i < 1000; ++i) {
        const double now = timer.NowSeconds();
        // Equal readings pass, since two calls may fall on the same count.
        EXPECT_GE(now, previous);
        previous = now;
    }
    const double start = timer.NowSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double elapsed = timer.NowSeconds() - start;
    EXPECT_GE(elapsed, 0.2);
    EXPECT_LT(elapsed, 2.0);
}

TEST(FrameTimerTest, ResetSetsTheCountsAndStops) {
    FrameTimer timer;
    // Values a reset has to overwrite, so fields left untouched would show.
    timer.total = 99;
    timer.running = true;
    timer.secondsPerCount = 0.5f;
    timer.Reset();
    EXPECT_GT(timer.startCount, 0);
    EXPECT_EQ(timer.secondStartCount, timer.startCount);
    EXPECT_EQ(timer.lastTickCount, timer.startCount);
    EXPECT_EQ(timer.lastVerticalBlankCount, timer.startCount);
    EXPECT_EQ(timer.total, 0);
    EXPECT_FALSE(timer.running);
    EXPECT_EQ(timer.secondsPerCount, 0.5f);  // left to the owner
    EXPECT_EQ(timer.ticksPerSecond, FrameTimer::kCounterFrequency);
}

}  // namespace
}  // namespace tamborelle
