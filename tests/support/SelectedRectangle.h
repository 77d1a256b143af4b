// A committed rectangle selection on a page, as the marquee makes one: pushed
// as the marquee's state change and applied, so that the page's layer stack
// holds a selection mask.
#pragma once

#include <cstdint>
#include <memory>

#include "journal/Journal.h"
#include "layers/StateModification.h"

namespace tamborelle::test {

// True when the journal took the marquee.
inline bool SelectRectangle(Journal& journal, const Journal::PagePtr& page,
                            const std::shared_ptr<GPUContext>& context, std::int32_t x0, std::int32_t y0,
                            std::int32_t x1, std::int32_t y1) {
    StateModification marquee;
    marquee.kind = StateModification::kMarquee;
    marquee.record.editStamp = 2000;
    marquee.record.x0 = x0;
    marquee.record.y0 = y0;
    marquee.record.x1 = x1;
    marquee.record.y1 = y1;
    marquee.record.editKind = 20;
    marquee.record.flags = StateModificationRecord::kBegin | StateModificationRecord::kCommit;
    if (!journal.PushStateModification(marquee, page)) {
        return false;
    }
    journal.ApplyQueuedSelectionEdits(page, context);
    return true;
}

}  // namespace tamborelle::test
