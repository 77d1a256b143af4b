// Strokes begun while the current page still loads its layers or a tool is
// still at work: held by the tool that took the press, queued here once their
// contact has ended, and painted in their order as soon as the page can be
// edited and the tool is free.
#include "engine/JournalViewer.h"
#include "journal/Journal.h"
#include "journal/JournalSaveSupport.h"
#include "journal/TamborelleDocument.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/strings/LocalizedStrings.h"
#include "tools/HeldStroke.h"

namespace tamborelle {

bool JournalViewer::CurrentPageStillLoading() {
    const std::shared_ptr<Journal> journal = session_.CurrentJournal();
    const std::shared_ptr<TamborelleDocument> page = session_.CurrentPage();
    if (!journal || !page || CurrentViewMode() != ViewMode::PageEditing || !journal->IsAlive()) {
        return false;
    }
    if (!StartupResourcesSettled()) {
        return true;
    }
    // An archive import or export keeps the page from editing for its own reasons.
    {
        std::lock_guard lock(journal->Mutex());
        if (journal->ImportState() != 0 || journal->ExportState() != 0) {
            return false;
        }
        if (!page->IsReadyForEditing()) {
            return true;
        }
    }
    // Ready, but its layers are still being settled (the stack or the undo
    // store at work after the load).
    return !journal->IsCurrentLayerEditable(page);
}

void JournalViewer::HoldStroke(std::shared_ptr<HeldStroke> stroke) {
    if (!stroke) {
        return;
    }
    heldStrokes_.push_back(std::move(stroke));
    // The next frame asks for it to be painted, once the pointer handlers are
    // done with the contact's end.
    strokesHeld_.store(true);
    RequestRedraw();
}

void JournalViewer::PaintHeldStrokes() {
    heldStrokesPosted_.store(false);
    while (!heldStrokes_.empty()) {
        const std::shared_ptr<HeldStroke> stroke = heldStrokes_.front();
        PointerEventConsumerRef left;
        HeldStrokeStart outcome = stroke->Paint(left);
        if (outcome == HeldStrokeStart::NotYet) {
            if (stroke->HeldFor() < kHeldStrokeLimit) {
                break;  // the next frame tries again
            }
            outcome = HeldStrokeStart::Refused;
        }
        heldStrokes_.pop_front();
        if (outcome == HeldStrokeStart::Refused) {
            platform::DebugOutput::Printf("JournalViewer: a held stroke was not painted\n");
            PostJournalToast(platform::LocalizedStrings::Default().Get(u"Warning_Cpp"),
                             u"A stroke drawn while the page was busy could not be painted");
        }
    }
    strokesHeld_.store(!heldStrokes_.empty());
    RequestRedraw();
}

}  // namespace tamborelle
