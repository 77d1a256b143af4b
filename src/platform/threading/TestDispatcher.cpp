// The pumped test dispatcher.
#include "platform/threading/TestDispatcher.h"

#include "platform/threading/ThreadIdentity.h"

namespace tamborelle::platform {

TestDispatcher::TestDispatcher() : thread_(platform::CurrentThreadId()) {}

void TestDispatcher::Post(DispatchPriority priority, std::function<void()> call) {
    // Told under the lock: once the call is taken the poster is done with the
    // dispatcher, which its owner may then destroy (a coroutine posted from a
    // pool thread and run here can end the test before the poster returns).
    std::lock_guard lock(mutex_);
    (priority == DispatchPriority::High ? high_ : normal_).push_back(std::move(call));
    posted_.notify_all();
}

bool TestDispatcher::HasThreadAccess() const {
    return platform::CurrentThreadId() == thread_;
}

bool TestDispatcher::RunOne() {
    std::function<void()> call;
    {
        std::lock_guard lock(mutex_);
        std::deque<std::function<void()>>& queue = high_.empty() ? normal_ : high_;
        if (queue.empty()) {
            return false;
        }
        call = std::move(queue.front());
        queue.pop_front();
    }
    call();
    return true;
}

std::size_t TestDispatcher::RunPending() {
    std::size_t count = 0;
    while (RunOne()) {
        ++count;
    }
    return count;
}

bool TestDispatcher::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        RunPending();
        if (done()) {
            return true;
        }
        std::unique_lock lock(mutex_);
        // Completion may come from another thread without a post, so wake up
        // now and then to look at done() again.
        posted_.wait_for(lock, std::chrono::milliseconds(1),
                         [this] { return !high_.empty() || !normal_.empty(); });
        if (std::chrono::steady_clock::now() >= deadline) {
            lock.unlock();
            RunPending();
            return done();
        }
    }
}

std::size_t TestDispatcher::PendingCount() const {
    std::lock_guard lock(mutex_);
    return high_.size() + normal_.size();
}

}  // namespace tamborelle::platform
