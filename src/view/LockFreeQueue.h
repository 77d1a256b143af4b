// LockFreeQueue: hands whole snapshots from one producer thread (the interface
// thread) to one consumer thread (the render thread), newest wins.
//
// Three slots take turns: the one the producer fills next, the newest published
// one, and the one the consumer copied last. Push fills the producer's slot and
// swaps it with the published one in one atomic exchange; ReadNewest swaps the
// consumer's slot with the published one when it is new. So memory stays at three
// snapshots however many pushes the consumer misses (a stopped or paused render
// loop), nothing is allocated once each slot's members have grown to size, and
// there is no chain to free.
//
// Snapshot types may opt in to two rules:
// - a member `changeFlags` (an unsigned integer): the flags of a snapshot that
//   was replaced before the consumer read it are or-ed into the one replacing
//   it, so a change survives being skipped; `DrainNewest` also keeps the flags
//   of the render-side copy that its owner has not handled yet;
// - a member function `ReleaseHeldObjects()`: called on a snapshot as soon as a
//   newer one replaces it, and on the slot a read copied out of, so the device
//   objects a snapshot refers to live only as long as the newest unread one and
//   the consumer's own copy. It must leave changeFlags alone: the producer may
//   still be reading them in a slot the consumer has just taken.
#pragma once

#include <atomic>
#include <concepts>
#include <cstdint>

namespace tamborelle {

template <typename T>
concept SnapshotWithChangeFlags = requires(T& t) {
    { t.changeFlags } -> std::convertible_to<std::uint64_t>;
    t.changeFlags |= t.changeFlags;
};

template <typename T>
concept SnapshotHoldingObjects = requires(T& t) {
    t.ReleaseHeldObjects();
};

template <typename T>
class LockFreeQueue {
  public:
    LockFreeQueue() = default;
    LockFreeQueue(const LockFreeQueue&) = delete;
    LockFreeQueue& operator=(const LockFreeQueue&) = delete;

    // Producer only: publishes a copy of state.
    void Push(const T& state) {
        Slot& slot = slots_[filling_];
        slot.state = state;
        std::uint8_t published = published_.load(std::memory_order_acquire);
        if constexpr (SnapshotWithChangeFlags<T>) {
            const auto own = slot.state.changeFlags;
            for (;;) {
                if ((published & kFresh) != 0) {
                    // Unread: the consumer may be copying it too, which only reads.
                    slot.state.changeFlags |= slots_[published & kIndex].state.changeFlags;
                }
                if (published_.compare_exchange_strong(published, Fresh(filling_), std::memory_order_acq_rel,
                                                       std::memory_order_acquire)) {
                    break;
                }
                // The consumer took the unread one meanwhile: its flags reached it.
                slot.state.changeFlags = own;
            }
        } else {
            published = published_.exchange(Fresh(filling_), std::memory_order_acq_rel);
        }
        filling_ = published & kIndex;
        if constexpr (SnapshotHoldingObjects<T>) {
            slots_[filling_].state.ReleaseHeldObjects();
        }
    }

    // Consumer only: copies the newest snapshot pushed since the previous read into
    // out and returns true, or returns false (out untouched) when there is none.
    bool ReadNewest(T& out) {
        if ((published_.load(std::memory_order_relaxed) & kFresh) == 0) {
            return false;
        }
        const std::uint8_t published = published_.exchange(reading_, std::memory_order_acq_rel);
        reading_ = published & kIndex;
        out = slots_[reading_].state;
        if constexpr (SnapshotHoldingObjects<T>) {
            // out holds them now; the slot keeps no second reference.
            slots_[reading_].state.ReleaseHeldObjects();
        }
        return true;
    }

  private:
    static constexpr std::uint8_t kIndex = 0x3;
    static constexpr std::uint8_t kFresh = 0x4;
    static constexpr std::uint8_t Fresh(std::uint8_t index) {
        return static_cast<std::uint8_t>(index | kFresh);
    }

    // Each slot on its own cache lines, so the threads never write one line.
    struct alignas(64) Slot {
        T state{};
    };

    Slot slots_[3];
    // The published slot's index, with kFresh while the consumer has not read it.
    alignas(64) std::atomic<std::uint8_t> published_{0};
    // Producer only.
    alignas(64) std::uint8_t filling_ = 1;
    // Consumer only.
    alignas(64) std::uint8_t reading_ = 2;
};

// The owner's drain routine for snapshots with change flags: reads the newest
// snapshot into the render-side copy and keeps the flags that copy still had set
// (changes the render side has not handled yet). False when nothing new came.
template <SnapshotWithChangeFlags T>
bool DrainNewest(LockFreeQueue<T>& queue, T& renderCopy) {
    const auto pending = renderCopy.changeFlags;
    if (!queue.ReadNewest(renderCopy)) {
        return false;
    }
    renderCopy.changeFlags |= pending;
    return true;
}

}  // namespace tamborelle
