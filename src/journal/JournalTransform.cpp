/*
 * Runs a page's layer transform from opening through previews to commit or discard; the state
 * lives in the layer stack's TransformPreview, not here. Each entry point builds a PageEdit, locks
 * the page, then the stack, and asks whether the preview is active. Only the opening starts a
 * transform: a placement sent without one is refused, and an end without one counts as done.
 */
#include "journal/JournalTransform.h"

#include <cmath>

#include "gpu/GPUResources.h"
#include "journal/PageEdit.h"
#include "journal/TamborelleDocument.h"
#include "layers/LayerStack.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle {

namespace {

std::shared_ptr<GPUContext> TransformContextOf(const Journal& journal) {
    return journal.Hub() ? journal.Hub()->Device().ImmediateContext() : nullptr;
}

LongRect CoveringRect(const DoubleRect& area) {
    return LongRect{
        static_cast<std::int32_t>(std::floor(area.left)), static_cast<std::int32_t>(std::floor(area.top)),
        static_cast<std::int32_t>(std::ceil(area.right)), static_cast<std::int32_t>(std::ceil(area.bottom))};
}

}  // namespace

PageTransformOpening OpenPageTransform(Journal& journal, const Journal::PagePtr& page,
                                       std::int32_t filterCode, TransformGeometryHead& head) {
    const std::shared_ptr<GPUContext> context = TransformContextOf(journal);
    if (!context) {
        return PageTransformOpening::Busy;
    }
    PageEdit edit(journal, page, PageEdit::Locks::GPUAndJournal, PageEdit::Require::Editable);
    if (!edit) {
        return PageTransformOpening::Busy;
    }
    edit.LockPage();
    LayerStack* stack = edit.LockStack();
    if (!stack || stack->IsBusyLocked()) {
        return PageTransformOpening::Busy;
    }
    // An open transform is handed back through head before BeginTransform can be reached, so
    // opening twice starts no second one; filterCode goes unused on this path.
    if (stack->TransformPreview().IsActive()) {
        head = stack->TransformPreview().CurrentGeometry().Head();
        return PageTransformOpening::Resumed;
    }
    float opacity = 1.0f;
    std::int32_t blendMode = 0;
    if (!stack->BeginTransform(head, filterCode, context, opacity, blendMode,
                               edit.Page().GetUndoSupervisor())) {
        return PageTransformOpening::Nothing;
    }
    return PageTransformOpening::Opened;
}

bool PreviewPageTransform(Journal& journal, const Journal::PagePtr& page,
                          const TransformParameters& placement, std::int32_t filterCode, bool force) {
    PageEdit edit(journal, page, PageEdit::Locks::Journal, PageEdit::Require::Nothing);
    if (!edit) {
        return false;
    }
    edit.LockPage();
    LayerStack* stack = edit.LockStack();
    if (!stack || !stack->TransformPreview().IsActive()) {
        return false;
    }
    DoubleRect area;
    stack->TransformPreview().SetTransform(placement, filterCode, area, force);
    // An empty area adds no dirty rectangle, yet the redraw is still requested and the placement
    // counts as accepted.
    if (!area.IsEmpty()) {
        stack->AddDirtyRect(CoveringRect(area));
    }
    edit.RequestRedraw();
    return true;
}

namespace {

// Commit (keep) or discard the open transform; the journal is marked modified after the locks.
bool EndPageTransform(Journal& journal, const Journal::PagePtr& page, bool keep) {
    const std::shared_ptr<GPUContext> context = TransformContextOf(journal);
    {
        PageEdit edit(journal, page, PageEdit::Locks::GPUAndJournal, PageEdit::Require::Nothing);
        if (!edit || !context) {
            return false;
        }
        edit.LockPage();
        LayerStack* stack = edit.LockStack();
        // Without an active transform this succeeds and returns before MarkModified, so a repeated
        // commit or discard changes nothing.
        if (!stack || !stack->TransformPreview().IsActive()) {
            return true;
        }
        LayerTransformPreview& preview = stack->TransformPreview();
        if (!(keep ? preview.Commit(journal.Hub(), context)
                   : preview.Cancel(edit.Page().GetUndoSupervisor(), context))) {
            return false;
        }
        stack->MarkWholePageDirty();
        edit.RequestRedraw();
    }
    // Reached by a discard as well as a commit, once the block above has destroyed the PageEdit.
    journal.MarkModified();
    return true;
}

}  // namespace

bool CommitPageTransform(Journal& journal, const Journal::PagePtr& page) {
    return EndPageTransform(journal, page, true);
}

bool DiscardPageTransform(Journal& journal, const Journal::PagePtr& page) {
    return EndPageTransform(journal, page, false);
}

// False covers both a PageEdit that failed and a page without a transform. The PageEdit ends with
// the call, so the state may change before the caller acts on the answer.
bool PageTransformOpen(Journal& journal, const Journal::PagePtr& page) {
    PageEdit edit(journal, page, PageEdit::Locks::Journal, PageEdit::Require::Nothing);
    if (!edit) {
        return false;
    }
    edit.LockPage();
    LayerStack* stack = edit.LockStack();
    return stack && stack->TransformPreview().IsActive();
}

}  // namespace tamborelle
