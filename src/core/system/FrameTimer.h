// The one clock of the program: the monotonic performance counter (CLOCK_MONOTONIC
// in nanoseconds) converted to seconds, and the frame-timing record its owners
// (the device and the GPU resource hub) embed.
#pragma once

#include <cstdint>

namespace tamborelle {

struct FrameTimer {
    // The counter's ticks per second, as the counter reports it.
    static constexpr std::int64_t kCounterFrequency = 1'000'000'000;

    std::int64_t ticksPerSecond = kCounterFrequency;
    // Maintained by the owner's frame timing.
    float secondsPerCount = 0.0f;
    float secondsSincePreviousTick = 0.0f;
    std::int64_t startCount = 0;
    std::int64_t total = 0;
    std::int64_t secondStartCount = 0;
    std::int64_t lastTickCount = 0;
    std::int64_t lastVerticalBlankCount = 0;
    // When false, the owner's frame tick sets secondsSincePreviousTick to 0.
    bool running = false;

    // The current counter time in seconds, at whole-microsecond resolution.
    // The origin is the counter's own (system start); use differences.
    // A failing counter raises PlatformError.
    double NowSeconds() const;

    // Sets the four counts to the counter's reading, the total to 0 and
    // running to false; a failing counter raises PlatformError(kResultFail).
    void Reset();

    // The counter reading; a failure raises PlatformError(kResultFail).
    static std::int64_t ReadCounter();

    // counts x 1,000,000 / frequency in whole microseconds (the exact integer
    // quotient, rounded toward zero), without overflow for any count.
    static std::int64_t CountsToMicroseconds(std::int64_t counts, std::int64_t frequency);
};

}  // namespace tamborelle
