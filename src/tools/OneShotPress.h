// The frame of a press that does all its work at once (the seed fills, the
// magic wand).
#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "input/PointerEventConsumer.h"
#include "journal/Journal.h"
#include "tools/ImageTool.h"
#include "tools/OneShotToolLinks.h"

namespace tamborelle {

// Declined (nothing) without the links, while a tool is busy, without the left
// button or when refused. Otherwise a swallowing consumer is bound for the rest
// of the contact and gets the press; work runs first, with the tool interacting
// until it returns, when the viewer's current page exists and its current layer
// is editable; swallowed when it does not run.
template <class Outcome, class Work>
std::optional<Outcome> RunOneShotPress(ImageTool& tool, const ToolViewerLink* viewer,
                                       const OneShotViewerLink* oneShot, bool refused,
                                       const ToolContact& contact, PointerEventConsumerRef& out,
                                       Outcome swallowed, Work work) {
    const PointerSample& sample = contact.sample;
    if (!viewer || !oneShot || !sample.Data.IsLeftButtonPressed || viewer->IsToolBusy() || refused) {
        return std::nullopt;
    }
    const std::shared_ptr<BlackHoleEventConsumer> hole =
        BlackHoleEventConsumer::Create(sample.Data.PointerId, sample.Data.DeviceKind);
    out = hole;
    const std::shared_ptr<Journal> journal = oneShot->CurrentJournal();
    Journal::PagePtr page;
    if (journal) {
        std::lock_guard lock(journal->Mutex());
        page = journal->GetPageById(oneShot->CurrentPageId());
    }
    if (!journal || !page || !journal->IsCurrentLayerEditable(page)) {
        return swallowed;
    }
    Outcome outcome = swallowed;
    {
        ClearToolInteractingOnExit clear(&tool);
        tool.SetInteracting(true);
        outcome = work();
    }
    PointerEventConsumerRef next = out;
    hole->OnPressed(sample, next);
    return outcome;
}

}  // namespace tamborelle
