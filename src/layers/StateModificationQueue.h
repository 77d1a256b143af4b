// Selection edits crossing from the interface thread (the only producer) to the
// render loop (the only consumer) without a lock. The two cursors sit on their
// own cache lines, which makes every owner of a queue 64-byte aligned.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "layers/StateModification.h"

namespace tamborelle {

template <typename T, std::size_t Capacity>
class BoundedEntryRing {
    static_assert((Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

  public:
    // Producer side; false (the entry is left as it was) when the queue is full.
    bool Push(T&& entry) {
        const std::uint64_t write = write_.load(std::memory_order_relaxed);
        if (write - read_.load(std::memory_order_acquire) == Capacity) {
            return false;
        }
        slots_[write & (Capacity - 1)] = std::move(entry);
        write_.store(write + 1, std::memory_order_release);
        return true;
    }
    // Consumer side: the front entry, or null when empty.
    T* Front() {
        const std::uint64_t read = read_.load(std::memory_order_relaxed);
        return read == write_.load(std::memory_order_acquire) ? nullptr : &slots_[read & (Capacity - 1)];
    }
    // Consumer side: drops the front entry (there must be one).
    void PopFront() { read_.store(read_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }
    bool IsEmpty() const {
        return read_.load(std::memory_order_acquire) == write_.load(std::memory_order_acquire);
    }

  private:
    alignas(64) std::atomic<std::uint64_t> read_{0};
    alignas(64) std::atomic<std::uint64_t> write_{0};
    alignas(64) std::array<T, Capacity> slots_{};
};

class StateModificationQueue {
  public:
    static constexpr std::size_t kCapacity = 256;

    // Interface thread. False when the queue is full (the render loop has not
    // drained it); the entry is then kept by the caller.
    bool Push(StateModification&& entry) { return queue_.Push(std::move(entry)); }
    // Render loop. False when empty. Otherwise moves the front entry out; while
    // the next entry is of the same marquee or lasso kind and the same gesture
    // (serial), and the taken one neither commits nor cancels, the taken one's
    // flags are or-ed into the next, which is taken instead: updates of one edit
    // arrive as the newest carrying the older flags.
    bool Pop(StateModification& out);
    bool IsEmpty() const { return queue_.IsEmpty(); }

  private:
    BoundedEntryRing<StateModification, kCapacity> queue_;
};

}  // namespace tamborelle
