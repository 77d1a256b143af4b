// The render loop's flags (a frame wanted, deferred work queued): used like an
// atomic byte, but raising one also wakes a loop that sleeps for want of work,
// so that an idle program does not poll them every vertical blank.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tamborelle {

// What a sleeping loop waits on: every raised flag (and every change of the
// loop's state) moves the count on.
class RenderLoopWake {
  public:
    void Notify() {
        {
            std::lock_guard lock(mutex_);
            ++count_;
        }
        changed_.notify_all();
    }
    std::uint64_t Count() const {
        std::lock_guard lock(mutex_);
        return count_;
    }
    // Sleeps until the count differs from seen (taken before the flags were
    // looked at, so that no raise in between is lost).
    void WaitPast(std::uint64_t seen) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return count_ != seen; });
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t count_ = 0;
};

class RenderLoopFlag {
  public:
    RenderLoopFlag() = default;
    // Raising the flag notifies wake (which must outlive the flag); without one it is a plain flag.
    explicit RenderLoopFlag(RenderLoopWake* wake) noexcept : wake_(wake) {}
    RenderLoopFlag(const RenderLoopFlag&) = delete;
    RenderLoopFlag& operator=(const RenderLoopFlag&) = delete;

    std::uint8_t exchange(std::uint8_t value) {
        const std::uint8_t old = value_.exchange(value);
        Raised(value);
        return old;
    }
    void store(std::uint8_t value) {
        value_.store(value);
        Raised(value);
    }
    std::uint8_t load() const noexcept { return value_.load(); }
    // As an atomic byte reads and writes.
    RenderLoopFlag& operator=(std::uint8_t value) {
        store(value);
        return *this;
    }
    operator std::uint8_t() const noexcept { return load(); }

  private:
    void Raised(std::uint8_t value) {
        if (value != 0 && wake_ != nullptr) {
            wake_->Notify();
        }
    }

    std::atomic<std::uint8_t> value_{0};
    RenderLoopWake* wake_ = nullptr;
};

}  // namespace tamborelle
