// The merging pop of queued selection edits.
#include "layers/StateModificationQueue.h"

namespace tamborelle {

void StateModification::Clear() {
    kind = kNone;
    std::vector<DoublePoint>().swap(points);
    record = StateModificationRecord{};
}

bool StateModificationQueue::Pop(StateModification& out) {
    StateModification* front = queue_.Front();
    if (front == nullptr) {
        return false;
    }
    out = std::move(*front);
    front->Clear();
    queue_.PopFront();
    for (;;) {
        if (out.kind != StateModification::kMarquee && out.kind != StateModification::kLasso) {
            break;
        }
        if ((out.record.flags & StateModificationRecord::kCommit) != 0) {
            break;
        }
        StateModification* next = queue_.Front();
        if (next == nullptr || next->kind != out.kind) {
            break;
        }
        next->record.flags |= out.record.flags;
        out = std::move(*next);
        next->Clear();
        queue_.PopFront();
    }
    return true;
}

}  // namespace tamborelle
