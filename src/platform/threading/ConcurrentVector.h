// A vector that threads may append to while others read it (a mutex and a
// vector). Reads return copies, so hold shared pointers in it for objects.
#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace tamborelle::platform {

template <typename T>
class ConcurrentVector {
  public:
    // Appends value; returns its index.
    std::size_t PushBack(T value) {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(value));
        return items_.size() - 1;
    }

    std::size_t Size() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }
    bool Empty() const { return Size() == 0; }

    // A copy of the element at index; empty when index is out of range.
    std::optional<T> At(std::size_t index) const {
        std::lock_guard lock(mutex_);
        if (index >= items_.size()) {
            return std::nullopt;
        }
        return items_[index];
    }

    // The first element for which predicate is true (called under the lock).
    template <typename Predicate>
    std::optional<T> FindIf(Predicate predicate) const {
        std::lock_guard lock(mutex_);
        for (const T& item : items_) {
            if (predicate(item)) {
                return item;
            }
        }
        return std::nullopt;
    }

    // Removes every element for which predicate is true; returns how many.
    template <typename Predicate>
    std::size_t EraseIf(Predicate predicate) {
        std::lock_guard lock(mutex_);
        return std::erase_if(items_, predicate);
    }

    std::vector<T> Snapshot() const {
        std::lock_guard lock(mutex_);
        return items_;
    }

    void Clear() {
        std::vector<T> dropped;
        {
            std::lock_guard lock(mutex_);
            dropped.swap(items_);
        }
    }

  private:
    mutable std::mutex mutex_;
    std::vector<T> items_;
};

}  // namespace tamborelle::platform
