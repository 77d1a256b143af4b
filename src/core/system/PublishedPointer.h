// A shared reference that one thread replaces and others read: a reader always
// gets a whole, live object. Every load and store holds a plain leaf mutex for
// the copy of the reference only (nothing is taken under it, and readers may
// hold leveled leaf locks of their own); the previous object, when the store
// held its last reference, is destroyed by the storing thread outside the lock.
//
// Not std::atomic<std::shared_ptr>: libstdc++ 12's load() releases that type's
// internal lock with relaxed order, so nothing orders a reader's copy of the
// pointer before the next store's write, and the thread sanitizer reports the pair.
#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace tamborelle {

template <typename T>
class PublishedPointer {
  public:
    std::shared_ptr<T> load() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void store(std::shared_ptr<T> value) {
        std::shared_ptr<T> previous;
        {
            std::lock_guard lock(mutex_);
            previous = std::exchange(value_, std::move(value));
        }
    }

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<T> value_;
};

}  // namespace tamborelle
