// A journal clock the test drives: monotonic and wall seconds set by the test,
// and a steady clock that moves only while a wait sleeps. By default each
// sleep moves it one millisecond and runs a hook (to change the world while a
// wait goes on). With blockOnSignal set, a sleep instead blocks for real until
// the journal's state signal changes and leaves the time where it is; only
// when no change comes within a long safety bound does the time jump to the
// sleep's end and the clock go back to stepping, so a wait that depends on a
// missing notification ends at its limit and the test sees that on the clock.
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
    std::atomic<bool> blockOnSignal{false};
    // Runs on each sleep: with the new time in stepping mode, before blocking
    // (with the unchanged time) in blocking mode.
    std::function<void(std::int64_t elapsedMilliseconds)> onSleep;

    JournalClock Clock() {
        JournalClock clock;
        clock.monotonicSeconds = [this] { return monotonic.load(); };
        clock.unixSeconds = [this] { return unix.load(); };
        clock.steadyNow = [this] {
            return JournalClock::SteadyClock::time_point(
                std::chrono::milliseconds(steadyMilliseconds.load()));
        };
        clock.sleepUntilChange = [this](const platform::StateSignal& signal, std::uint64_t seen,
                                        JournalClock::SteadyClock::time_point until) {
            ++sleeps;
            if (!blockOnSignal.load()) {
                const std::int64_t now = ++steadyMilliseconds;
                if (onSleep) {
                    onSleep(now);
                }
                return;
            }
            if (onSleep) {
                onSleep(steadyMilliseconds.load());
            }
            if (!signal.WaitForChange(seen, JournalClock::SteadyClock::now() + std::chrono::seconds(20))) {
                // No notification: step from here on, so the wait runs to its limit.
                blockOnSignal = false;
                steadyMilliseconds =
                    std::chrono::duration_cast<std::chrono::milliseconds>(until.time_since_epoch()).count();
            }
        };
        return clock;
    }
};

}  // namespace tamborelle::test
