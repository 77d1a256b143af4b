// The times a journal reads: wall-clock seconds since 1970 (creation and
// modification times), whole monotonic seconds (auto-save and idle timing),
// and the steady clock of the state waits with their sleep until a change of
// the journal's state signal. Tests replace them; the program uses System().
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/threading/StateSignal.h"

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
    // Sleeps until the signal's count is no longer seen or the steady clock
    // reaches until (platform::WaitFor's sleep).
    std::function<void(const platform::StateSignal&, std::uint64_t seen, SteadyClock::time_point until)>
        sleepUntilChange = [](const platform::StateSignal& signal, std::uint64_t seen,
                              SteadyClock::time_point until) { signal.WaitForChange(seen, until); };

    static JournalClock System();
};

}  // namespace tamborelle
