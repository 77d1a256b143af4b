// A shared reference that one thread replaces and others read: a reader always
// gets a whole, live object. The previous object, when the store held its last
// reference, is destroyed by the storing thread after the exchange.
#pragma once

#include <atomic>
#include <memory>
#include <utility>

namespace tamborelle {

template <typename T>
class PublishedPointer {
  public:
    std::shared_ptr<T> load() const { return value_.load(std::memory_order_acquire); }
    void store(std::shared_ptr<T> value) {
        const std::shared_ptr<T> previous = value_.exchange(std::move(value), std::memory_order_acq_rel);
    }

  private:
    std::atomic<std::shared_ptr<T>> value_;
};

}  // namespace tamborelle
