// A journal clock the test drives: monotonic and wall seconds set by the test,
// and a steady clock that moves one millisecond per sleep, with a hook that
// runs on each sleep (to change the world while a wait polls).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "journal/JournalClock.h"

namespace tamborelle::test {

struct FakeTime {
    std::atomic<std::int64_t> monotonic{1000};
    std::atomic<std::int64_t> unix{1'700'000'000};
    std::atomic<std::int64_t> steadyMilliseconds{0};
    std::atomic<int> sleeps{0};
    std::function<void(std::int64_t elapsedMilliseconds)> onSleep;

    JournalClock Clock() {
        JournalClock clock;
        clock.monotonicSeconds = [this] { return monotonic.load(); };
        clock.unixSeconds = [this] { return unix.load(); };
        clock.steadyNow = [this] {
            return JournalClock::SteadyClock::time_point(
                std::chrono::milliseconds(steadyMilliseconds.load()));
        };
        clock.sleepOneMillisecond = [this] {
            ++sleeps;
            const std::int64_t now = ++steadyMilliseconds;
            if (onSleep) {
                onSleep(now);
            }
        };
        return clock;
    }
};

}  // namespace tamborelle::test
