// A flag that threads can wait on: set and read like an atomic bool, and every
// change wakes whoever waits for it to be set, and the page work signal.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "layers/PageWorkSignal.h"

namespace tamborelle {

class WaitableFlag {
  public:
    using Clock = std::chrono::steady_clock;

    explicit WaitableFlag(bool initial) : value_(initial) {}
    WaitableFlag(const WaitableFlag&) = delete;
    WaitableFlag& operator=(const WaitableFlag&) = delete;

    WaitableFlag& operator=(bool value) {
        {
            std::lock_guard lock(mutex_);
            value_ = value;
        }
        changed_.notify_all();
        PageWorkSignal().Notify();
        return *this;
    }
    operator bool() const { return value_.load(); }  // NOLINT: reads like the plain flag
    bool load() const { return value_.load(); }

    // True once the flag is set, false when the deadline passes first.
    bool WaitUntilSet(Clock::time_point deadline) {
        std::unique_lock lock(mutex_);
        const auto set = [this] { return value_.load(); };
        if (deadline == Clock::time_point::max()) {
            changed_.wait(lock, set);
            return true;
        }
        return changed_.wait_until(lock, deadline, set);
    }

  private:
    std::atomic<bool> value_;
    std::mutex mutex_;
    std::condition_variable changed_;
};

}  // namespace tamborelle
