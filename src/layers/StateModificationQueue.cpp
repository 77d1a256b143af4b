// The merging pop of queued selection edits.
#include "layers/StateModificationQueue.h"

#include <atomic>

namespace tamborelle {

// fetch_add gives the value before the addition, so the first serial is 1 and 0 remains the
// record's default.
std::uint64_t NextStateModificationSerial() {
    static std::atomic<std::uint64_t> serial{0};
    return serial.fetch_add(1) + 1;
}

StateModification MakeSelectionCommand(std::int32_t command, std::int32_t editKind, std::int32_t value,
                                       std::uint64_t time) {
    StateModification state;
    state.kind = StateModification::kSelectionCommand;
    state.record.editStamp = time;
    state.record.editSerial = NextStateModificationSerial();
    state.record.commandCode = command;
    state.record.editKind = editKind;
    state.record.value = value;
    return state;
}

void StateModification::Clear() {
    kind = kNone;
    // Swapping with an empty vector gives the memory back; clear() would leave the capacity
    // allocated in the ring's slot.
    std::vector<DoublePoint>().swap(points);
    record = StateModificationRecord{};
}

// Three queued updates of one gesture with flags 1, 2 and 4 come out as one entry: 2 becomes 3,
// then 4 becomes 7, and the commit bit ends the loop.
bool StateModificationQueue::Pop(StateModification& out) {
    StateModification* front = queue_.Front();
    if (front == nullptr) {
        return false;
    }
    out = std::move(*front);
    // The slot is emptied before PopFront, because after it the producer may fill the slot again.
    front->Clear();
    queue_.PopFront();
    for (;;) {
        if (out.kind != StateModification::kMarquee && out.kind != StateModification::kLasso) {
            break;
        }
        // An entry that ends its gesture (commit or cancel) closes the run: a
        // gesture begun after a cancel must keep its own begin.
        if ((out.record.flags & (StateModificationRecord::kCommit | StateModificationRecord::kCancel)) != 0) {
            break;
        }
        StateModification* next = queue_.Front();
        if (next == nullptr || next->kind != out.kind || next->record.editSerial != out.record.editSerial) {
            break;
        }
        // Only the flags survive from the older entry; its points and corners are dropped, so an
        // update has to carry the whole shape.
        next->record.flags |= out.record.flags;
        out = std::move(*next);
        next->Clear();
        queue_.PopFront();
    }
    return true;
}

}  // namespace tamborelle
