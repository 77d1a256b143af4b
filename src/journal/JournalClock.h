// The times a journal reads: wall-clock seconds since 1970 (creation and
// modification times), whole monotonic seconds (auto-save and idle timing),
// and the steady clock and one-millisecond sleep of the busy waits. Tests
// replace them; the program uses System().
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace tamborelle {

// Whole seconds of CLOCK_MONOTONIC, read directly (no counter x 10^6 /
// frequency product, which overflows with a nanosecond counter).
std::int64_t MonotonicWholeSeconds();
// Whole seconds since 1 January 1970 (UTC).
std::int64_t UnixSeconds();

struct JournalClock {
    using SteadyClock = std::chrono::steady_clock;

    std::function<std::int64_t()> unixSeconds = UnixSeconds;
    std::function<std::int64_t()> monotonicSeconds = MonotonicWholeSeconds;
    std::function<SteadyClock::time_point()> steadyNow = [] { return SteadyClock::now(); };
    std::function<void()> sleepOneMillisecond;

    static JournalClock System();
};

}  // namespace tamborelle
