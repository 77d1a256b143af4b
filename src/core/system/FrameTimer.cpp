// The monotonic clock and its conversion to seconds.
#include "core/system/FrameTimer.h"

#include <time.h>

#include "core/files/PlatformError.h"

namespace tamborelle {

std::int64_t FrameTimer::ReadCounter() {
    timespec now{};
    if (::clock_gettime(CLOCK_MONOTONIC, &now) != 0) {
        throw PlatformError(kResultFail);
    }
    return static_cast<std::int64_t>(now.tv_sec) * kCounterFrequency + now.tv_nsec;
}

std::int64_t FrameTimer::CountsToMicroseconds(std::int64_t counts, std::int64_t frequency) {
    // Whole seconds and the remainder separately: counts x 1,000,000 itself
    // overflows 64 bits after about 2.5 hours of nanosecond counts.
    const std::int64_t seconds = counts / frequency;
    const std::int64_t remainder = counts % frequency;
    return seconds * 1'000'000 + remainder * 1'000'000 / frequency;
}

double FrameTimer::NowSeconds() const {
    return static_cast<double>(CountsToMicroseconds(ReadCounter(), ticksPerSecond)) / 1'000'000.0;
}

void FrameTimer::Reset() {
    const std::int64_t now = ReadCounter();
    startCount = now;
    secondStartCount = now;
    lastTickCount = now;
    lastVerticalBlankCount = now;
    total = 0;
    running = false;
}

}  // namespace tamborelle
