// The state signal's wait: a change made after the predicate looked is never
// missed, the deadline holds while changes come that do not satisfy the
// predicate, a wait on states that do not notify looks again on its own, and
// the signalled atomic notifies exactly its changes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/threading/StateSignal.h"

namespace tamborelle::platform {
namespace {

using Clock = StateSignal::Clock;

// A driven clock: its time moves only when a sleep finds no change to wake
// for, and then to the sleep's end; every sleep's end is recorded.
struct DrivenClock {
    Clock::time_point time{};
    std::vector<Clock::duration> sleepEnds;
    int emptySleeps = 0;

    auto Now() {
        return [this] { return time; };
    }
    auto Sleep() {
        return [this](const StateSignal& signal, std::uint64_t seen, Clock::time_point until) {
            sleepEnds.push_back(until - time);
            if (!signal.WaitForChange(seen, Clock::now())) {
                ++emptySleeps;
                time = until;
            }
        };
    }
};

TEST(StateSignalTest, AChangeMadeJustAfterThePredicateLookedEndsTheWaitAtOnce) {
    StateSignal signal;
    SignalledAtomic<int> state{0, signal};
    DrivenClock clock;
    int looks = 0;
    // The predicate reads the old value, then another thread changes it before
    // the waiter gets to sleep: the count read before the predicate catches it.
    const auto holds = [&] {
        const bool done = state.load() == 1;
        if (++looks == 1) {
            std::thread([&] { state = 1; }).join();
        }
        return done;
    };
    EXPECT_TRUE(WaitFor(signal, holds, clock.time + std::chrono::seconds(5), clock.Now(), clock.Sleep()));
    EXPECT_EQ(looks, 2);
    EXPECT_EQ(clock.emptySleeps, 0);
    EXPECT_EQ(clock.time, Clock::time_point{});
}

TEST(StateSignalTest, TheDeadlineHoldsWhileNothingSatisfiesThePredicate) {
    StateSignal signal;
    SignalledAtomic<int> state{0, signal};
    DrivenClock clock;
    const auto deadline = clock.time + std::chrono::milliseconds(300);
    int looks = 0;
    // Every look changes an unrelated value: the wait goes on, and ends when no
    // change comes and the time reaches the deadline.
    const auto holds = [&] {
        if (++looks <= 3) {
            state = looks;
        }
        return false;
    };
    EXPECT_FALSE(WaitFor(signal, holds, deadline, clock.Now(), clock.Sleep()));
    EXPECT_EQ(looks, 5);
    EXPECT_EQ(clock.emptySleeps, 1);
    EXPECT_EQ(clock.time, deadline);
    // A deadline already passed: one look, no sleep.
    clock.sleepEnds.clear();
    EXPECT_FALSE(WaitFor(
        signal, [] { return false; }, deadline, clock.Now(), clock.Sleep()));
    EXPECT_TRUE(clock.sleepEnds.empty());
    EXPECT_TRUE(WaitFor(
        signal, [] { return true; }, deadline, clock.Now(), clock.Sleep()));
}

TEST(StateSignalTest, OnlyAWaitOnUnsignalledStatesLooksAgainWithoutANotification) {
    const struct {
        WaitReads reads;
        Clock::duration firstSleep;
        std::size_t sleeps;
    } cases[] = {
        {WaitReads::SignalledStates, std::chrono::milliseconds(5), 1},
        {WaitReads::UnsignalledStatesToo, kUnsignalledRecheck, 5},
    };
    for (const auto& c : cases) {
        StateSignal signal;
        DrivenClock clock;
        EXPECT_FALSE(WaitFor(
            signal, [] { return false; }, clock.time + std::chrono::milliseconds(5), clock.Now(),
            clock.Sleep(), c.reads));
        ASSERT_EQ(clock.sleepEnds.size(), c.sleeps);
        EXPECT_EQ(clock.sleepEnds.front(), c.firstSleep);
    }
}

TEST(StateSignalTest, TheRealClockWaitEndsOnANotificationFromAnotherThread) {
    StateSignal signal;
    SignalledAtomic<bool> done{false, signal};
    std::thread other([&] { done = true; });
    // A deadline an hour away: only the notification ends this wait.
    EXPECT_TRUE(WaitFor(
        signal, [&] { return done.load(); }, Clock::now() + std::chrono::hours(1)));
    other.join();
}

TEST(StateSignalTest, ASignalledAtomicNotifiesEachChangeButNotAFailedSwap) {
    StateSignal signal;
    SignalledAtomic<int> value{0, signal};
    const struct {
        const char* what;
        void (*change)(SignalledAtomic<int>&);
        int after;
        std::uint64_t notified;
    } cases[] = {
        {"store", [](SignalledAtomic<int>& v) { v.store(1); }, 1, 1},
        {"assignment", [](SignalledAtomic<int>& v) { v = 2; }, 2, 1},
        {"exchange", [](SignalledAtomic<int>& v) { EXPECT_EQ(v.exchange(3), 2); }, 3, 1},
        {"swap that succeeds",
         [](SignalledAtomic<int>& v) {
             int expected = 3;
             EXPECT_TRUE(v.compare_exchange_strong(expected, 4));
         },
         4, 1},
        {"swap that fails",
         [](SignalledAtomic<int>& v) {
             int expected = 0;
             EXPECT_FALSE(v.compare_exchange_strong(expected, 5));
             EXPECT_EQ(expected, 4);
         },
         4, 0},
    };
    for (const auto& c : cases) {
        const std::uint64_t before = signal.Count();
        c.change(value);
        EXPECT_EQ(value.load(), c.after) << c.what;
        EXPECT_EQ(signal.Count() - before, c.notified) << c.what;
    }
}

}  // namespace
}  // namespace tamborelle::platform
