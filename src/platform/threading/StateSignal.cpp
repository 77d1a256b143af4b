#include "platform/threading/StateSignal.h"

namespace tamborelle::platform {

void StateSignal::Notify() {
    {
        // Counted under the mutex, so that a waiter between its test of the
        // count and its sleep cannot miss the wake-up.
        std::lock_guard lock(mutex_);
        count_.fetch_add(1);
    }
    changed_.notify_all();
}

bool StateSignal::WaitForChange(std::uint64_t seen, Clock::time_point until) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_until(lock, until, [&] { return count_.load() != seen; });
}

}  // namespace tamborelle::platform
