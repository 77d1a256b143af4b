// Holds two mutexes taken together without deadlock, whatever order other
// threads take them in (std::lock: lock one, try the other, otherwise back off
// and start from the other).
#pragma once

#include <mutex>

namespace tamborelle::platform {

template <typename A, typename B>
class TwoLock {
  public:
    TwoLock(A& a, B& b) : a_(a, std::defer_lock), b_(b, std::defer_lock) { std::lock(a_, b_); }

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
    std::unique_lock<A> a_;
    std::unique_lock<B> b_;
};

}  // namespace tamborelle::platform
