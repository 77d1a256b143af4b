// Whole seconds for the auto-save and idle timing.
#include <gtest/gtest.h>

#include <time.h>

#include <cstdint>

#include "journal/JournalClock.h"

namespace tamborelle {
namespace {

TEST(JournalClockTest, MonotonicSecondsAreTheSystemsMonotonicSeconds) {
    timespec before{};
    timespec after{};
    ASSERT_EQ(clock_gettime(CLOCK_MONOTONIC, &before), 0);
    const std::int64_t seconds = MonotonicWholeSeconds();
    ASSERT_EQ(clock_gettime(CLOCK_MONOTONIC, &after), 0);
    EXPECT_GE(seconds, before.tv_sec);
    EXPECT_LE(seconds, after.tv_sec);
}

}  // namespace
}  // namespace tamborelle
