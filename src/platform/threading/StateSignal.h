// The one wait for states that live in atomics and are changed by other
// threads: whoever changes such a state calls Notify afterwards (or keeps it in
// a SignalledAtomic, which does so itself), and WaitFor asks its predicate
// again on every change, until the predicate holds or the deadline passes.
//
// The signal's mutex is a leaf: it is held only inside Notify and while a
// waiter sleeps, never while a predicate runs. So a predicate may take any
// lock (the journal lock, page and stack locks), and Notify may be called with
// any lock held. A waiter must still not hold a lock the notifying thread needs
// to make its change.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tamborelle::platform {

class StateSignal {
  public:
    using Clock = std::chrono::steady_clock;

    // Counts one change and wakes every waiter.
    void Notify();
    // The changes counted so far.
    std::uint64_t Count() const { return count_.load(); }
    // Sleeps until the count differs from seen or until passes; true when it moved.
    bool WaitForChange(std::uint64_t seen, Clock::time_point until) const;

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::atomic<std::uint64_t> count_{0};
};

// What a wait's predicate reads.
enum class WaitReads {
    // Only states that notify the signal: the wait sleeps until a change.
    SignalledStates,
    // States of other owners too, which change without notifying (the page's
    // layer, image and undo-store states): the wait also looks again every
    // kUnsignalledRecheck without a notification.
    UnsignalledStatesToo,
};
inline constexpr std::chrono::milliseconds kUnsignalledRecheck{1};

// True as soon as holds() is true, false once now() reaches deadline with
// holds() still false. holds() runs first without sleeping and again after
// every change of the signal. now is the clock the deadline is on; sleep(signal,
// seen, until) sleeps until the signal's count is no longer seen or the clock
// reaches until (the real one is StateSignal::WaitForChange; a test's fake
// clock moves its own time instead).
template <class Holds, class Now, class Sleep>
bool WaitFor(const StateSignal& signal, Holds&& holds, StateSignal::Clock::time_point deadline, Now&& now,
             Sleep&& sleep, WaitReads reads = WaitReads::SignalledStates) {
    for (;;) {
        // Read before the predicate: a change made after the predicate looked
        // moves the count, so the sleep below returns at once.
        const std::uint64_t seen = signal.Count();
        if (holds()) {
            return true;
        }
        const StateSignal::Clock::time_point time = now();
        if (time >= deadline) {
            return false;
        }
        const StateSignal::Clock::time_point until =
            reads == WaitReads::SignalledStates ? deadline : std::min(deadline, time + kUnsignalledRecheck);
        sleep(signal, seen, until);
    }
}

// The same on the steady clock.
template <class Holds>
bool WaitFor(const StateSignal& signal, Holds&& holds, StateSignal::Clock::time_point deadline,
             WaitReads reads = WaitReads::SignalledStates) {
    return WaitFor(
        signal, holds, deadline, [] { return StateSignal::Clock::now(); },
        [](const StateSignal& s, std::uint64_t seen, StateSignal::Clock::time_point until) {
            s.WaitForChange(seen, until);
        },
        reads);
}

// An atomic whose every change notifies a signal. The signal must outlive it.
template <class T>
class SignalledAtomic {
  public:
    SignalledAtomic(T value, StateSignal& signal) : value_(value), signal_(&signal) {}
    SignalledAtomic(const SignalledAtomic&) = delete;
    SignalledAtomic& operator=(const SignalledAtomic&) = delete;

    T load() const { return value_.load(); }
    operator T() const { return value_.load(); }
    void store(T value) {
        value_.store(value);
        signal_->Notify();
    }
    SignalledAtomic& operator=(T value) {
        store(value);
        return *this;
    }
    T exchange(T value) {
        const T old = value_.exchange(value);
        signal_->Notify();
        return old;
    }
    T fetch_add(T delta) {
        const T old = value_.fetch_add(delta);
        signal_->Notify();
        return old;
    }
    bool compare_exchange_strong(T& expected, T desired) {
        const bool swapped = value_.compare_exchange_strong(expected, desired);
        if (swapped) {
            signal_->Notify();
        }
        return swapped;
    }

  private:
    std::atomic<T> value_;
    StateSignal* signal_;
};

}  // namespace tamborelle::platform
