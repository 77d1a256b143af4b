// Holds two mutexes taken together without deadlock, whatever order other
// threads take them in (std::lock: lock one, try the other, otherwise back off
// and start from the other). Two leveled mutexes must be a pair declared as taken
// together; the pair counts as one step of the lock order.
#pragma once

#include <mutex>

#include "platform/threading/LeveledMutex.h"

namespace tamborelle::platform {

template <typename A, typename B>
class TwoLock {
  public:
    TwoLock(A& a, B& b) : a_(a, std::defer_lock), b_(b, std::defer_lock) {
        if constexpr (HasLockLevel<A> && HasLockLevel<B>) {
            LockStep step(LevelOf(a), LevelOf(b));
            std::lock(a_, b_);
        } else {
            std::lock(a_, b_);
        }
    }

    // Releases both before the end of the scope.
    void Unlock() {
        if (b_.owns_lock()) {
            b_.unlock();
        }
        if (a_.owns_lock()) {
            a_.unlock();
        }
    }

  private:
    template <typename M>
    static LockLevel LevelOf(const M& mutex) {
        if constexpr (requires { mutex.Level(); }) {
            return mutex.Level();
        } else {
            return M::kLockLevel;
        }
    }

    std::unique_lock<A> a_;
    std::unique_lock<B> b_;
};

}  // namespace tamborelle::platform
