// The process-wide countdown of the simulated tile entry failure.
#include "undo/UndoCaptureFaults.h"

#include <atomic>
#include <new>

namespace tamborelle {
namespace {

std::atomic<std::int64_t>& EntriesBeforeFailure() {
    static std::atomic<std::int64_t> entries{-1};
    return entries;
}

}  // namespace

void SetTileEntryFailure(std::int64_t enteredFirst) {
    EntriesBeforeFailure().store(enteredFirst < 0 ? -1 : enteredFirst);
}

namespace detail {

void CheckTileEntryFailure() {
    std::atomic<std::int64_t>& entries = EntriesBeforeFailure();
    std::int64_t left = entries.load(std::memory_order_relaxed);
    while (left >= 0) {
        // Zero left: this entry fails, and the failure is spent.
        const std::int64_t next = left == 0 ? -1 : left - 1;
        if (entries.compare_exchange_weak(left, next)) {
            if (left == 0) {
                throw std::bad_alloc();
            }
            return;
        }
    }
}

}  // namespace detail
}  // namespace tamborelle
