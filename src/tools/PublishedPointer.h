// A shared reference that one thread replaces and others read: every load
// and store holds a small lock for the copy of the reference only, so a
// reader always gets a whole, live object.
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
        // The previous object, if this was its last reference, goes outside the lock.
    }

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<T> value_;
};

}  // namespace tamborelle
