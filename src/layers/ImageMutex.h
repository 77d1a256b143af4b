// The mutex of a page image: recursive, and able to wait for a change of the
// image's state while letting go of every hold the waiting thread has on it, so
// that a background load or save that needs the mutex can finish meanwhile.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "layers/PageWorkSignal.h"
#include "platform/threading/LeveledMutex.h"
#include "platform/threading/ThreadIdentity.h"

namespace tamborelle {

// Checked at the image level of the lock hierarchy (a mask's image is given its
// own level through SetLockLevel) in lock-checked builds.
class ImageMutex {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr platform::LockLevel kLockLevel = platform::LockLevel::Image;

    ImageMutex() = default;
    ImageMutex(const ImageMutex&) = delete;
    ImageMutex& operator=(const ImageMutex&) = delete;

    void lock() {
        BeforeAcquire(platform::Acquire::Blocking);
        LockInner();
        Acquired();
    }

    bool try_lock() {
        BeforeAcquire(platform::Acquire::Try);
        if (!TryLockInner()) {
            return false;
        }
        Acquired();
        return true;
    }

    // Every release counts as a possible change of state: waiters look again.
    void unlock() {
        Released();
        std::lock_guard guard(inner_);
        if (--depth_ == 0) {
            owner_ = std::thread::id();
            ++changes_;
            free_.notify_all();
        }
    }

    // For a change of state made without holding the mutex.
    void NotifyStateChange() {
        std::lock_guard guard(inner_);
        ++changes_;
        free_.notify_all();
    }

    // The caller holds the mutex (at any depth). Tests done() under it; while
    // done() is false and the deadline has not passed, lets go of every hold
    // and sleeps until the next change of state, then takes them all again.
    // Returns done() as last tested.
    template <typename Done>
    bool WaitUntil(Clock::time_point deadline, Done&& done) {
        const auto me = platform::CurrentThreadId();
        for (;;) {
            std::uint64_t seen = 0;
            {
                std::lock_guard guard(inner_);
                seen = changes_;
            }
            if (done()) {
                return true;
            }
            if (Clock::now() >= deadline) {
                return false;
            }
            std::unique_lock guard(inner_);
            const int held = depth_;
            owner_ = std::thread::id();
            depth_ = 0;
            free_.notify_all();
            const auto changed = [&] { return changes_ != seen; };
            if (deadline == Clock::time_point::max()) {
                free_.wait(guard, changed);
            } else {
                free_.wait_until(guard, deadline, changed);
            }
            free_.wait(guard, [this] { return depth_ == 0; });
            owner_ = me;
            depth_ = held;
        }
    }

    platform::LockLevel Level() const noexcept { return level_; }
    // Before the mutex is first used.
    friend void SetLockLevel(ImageMutex& mutex, platform::LockLevel level) noexcept { mutex.level_ = level; }

  private:
    void LockInner() {
        const auto me = platform::CurrentThreadId();
        std::unique_lock guard(inner_);
        if (owner_ == me) {
            ++depth_;
            return;
        }
        free_.wait(guard, [this] { return depth_ == 0; });
        owner_ = me;
        depth_ = 1;
    }
    bool TryLockInner() {
        const auto me = platform::CurrentThreadId();
        std::lock_guard guard(inner_);
        if (owner_ == me) {
            ++depth_;
            return true;
        }
        if (depth_ != 0) {
            return false;
        }
        owner_ = me;
        depth_ = 1;
        return true;
    }
#if defined(TAMBORELLE_LOCK_CHECKS)
    void BeforeAcquire(platform::Acquire how) const {
        platform::lockcheck::BeforeAcquire(this, level_, true, how);
    }
    void Acquired() const {
        platform::lockcheck::Acquired(this, level_);
    }
    void Released() const {
        platform::lockcheck::Released(this, level_);
    }
#else
    void BeforeAcquire(platform::Acquire) const {}
    void Acquired() const {}
    void Released() const {}
#endif

    platform::LockLevel level_ = kLockLevel;
    std::mutex inner_;
    std::condition_variable free_;
    std::thread::id owner_;
    int depth_ = 0;
    std::uint64_t changes_ = 0;
};

// A field of an image's state that wakes the waiters of its image mutex and of
// the page work signal when it is set, whether or not the setter holds the
// mutex. Read without locking.
template <typename T>
class ImageStateField {
  public:
    ImageStateField(ImageMutex& mutex, T initial) : mutex_(mutex), value_(initial) {}
    ImageStateField(const ImageStateField&) = delete;

    ImageStateField& operator=(const ImageStateField&) = delete;
    ImageStateField& operator=(T value) {
        value_.store(value);
        mutex_.NotifyStateChange();
        PageWorkSignal().Notify();
        return *this;
    }
    operator T() const { return value_.load(); }  // NOLINT: reads like the plain field
    T load() const { return value_.load(); }
    // Replaces the value by change(value) in one atomic step and wakes the waiters.
    template <typename Change>
    void Update(Change&& change) {
        T seen = value_.load();
        while (!value_.compare_exchange_weak(seen, change(seen))) {
        }
        mutex_.NotifyStateChange();
        PageWorkSignal().Notify();
    }

  private:
    ImageMutex& mutex_;
    std::atomic<T> value_;
};

}  // namespace tamborelle
