// A recursive mutex that carries the GL context with it: the outermost lock
// makes the context current on the locking thread, the last unlock flushes and
// releases it, so any thread may use the context while it holds the lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/threading/LeveledMutex.h"

namespace tamborelle::platform {

class GLContextProvider;

class GLContextMutex {
  public:
    static constexpr LockLevel kLockLevel = LockLevel::GLContext;

    explicit GLContextMutex(GLContextProvider& provider);
    ~GLContextMutex();
    GLContextMutex(const GLContextMutex&) = delete;
    GLContextMutex& operator=(const GLContextMutex&) = delete;

    // Lockable, so std::lock and std::scoped_lock work with other mutexes.
    void lock();
    bool try_lock();
    void unlock();

    bool IsHeldByCurrentThread() const noexcept;
    // Nesting depth of the holding thread (0 when not held by this thread).
    std::uint32_t Depth() const noexcept;
    // Before GL calls on the context's objects: with TAMBORELLE_LOCK_CHECKS,
    // aborts unless this thread holds the lock and the context is current
    // here (naming `where` and the thread it is current on); else nothing.
    void RequireCurrentHere(const char* where) const;

    // Called with the context current, right after the outermost lock made it
    // current and right before the last unlock releases it (the device drains
    // its deferred object deletions there). Set once, before first use.
    void SetCurrencyHook(std::function<void()> hook);

  private:
    void Acquired();
    void Releasing() noexcept;

    GLContextProvider& provider_;
    LeveledRecursiveMutex<LockLevel::GLContext> mutex_;
    std::atomic<std::thread::id> owner_{};
    std::uint32_t depth_ = 0;  // written only by the holding thread
    std::function<void()> hook_;
};

}  // namespace tamborelle::platform
