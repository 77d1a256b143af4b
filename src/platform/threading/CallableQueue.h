// A thread-safe first-in first-out queue of work items (a mutex and a deque),
// e.g. the deferred GPU work that the render loop drains.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace tamborelle::platform {

class CallableQueue {
  public:
    using Callable = std::function<void()>;

    void Push(Callable call) {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(call));
    }

    // The oldest item, removed from the queue; empty when there is none.
    std::optional<Callable> TryPop() {
        std::lock_guard lock(mutex_);
        if (items_.empty()) {
            return std::nullopt;
        }
        Callable call = std::move(items_.front());
        items_.pop_front();
        return call;
    }

    // Runs items in order, outside the lock (an item may push more), until the
    // queue is empty or keepGoing() says stop; returns how many ran.
    template <typename Predicate>
    std::size_t RunWhile(Predicate keepGoing) {
        std::size_t count = 0;
        while (keepGoing()) {
            std::optional<Callable> call = TryPop();
            if (!call) {
                break;
            }
            (*call)();
            ++count;
        }
        return count;
    }
    std::size_t RunAll() {
        return RunWhile([] { return true; });
    }

    std::size_t Size() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }
    bool Empty() const { return Size() == 0; }
    void Clear() {
        std::deque<Callable> dropped;
        {
            std::lock_guard lock(mutex_);
            dropped.swap(items_);
        }
    }

  private:
    mutable std::mutex mutex_;
    std::deque<Callable> items_;
};

}  // namespace tamborelle::platform
