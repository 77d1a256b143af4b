// The page editor's layer operations: each takes the locks in the journal's order
// (PageEdit), refuses silently when the journal or page cannot do the work now,
// forwards to the page, its layer stack or its undo supervisor and marks the
// journal modified.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/MatteDrawInputs.h"
#include "journal/Journal.h"
#include "journal/PageEdit.h"
#include "journal/PageParts.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/VirtualCPUGPUImage.h"

namespace tamborelle {
namespace {

// A missing stack counts as idle, so callers that go on to use the stack test it for null
// separately.
bool StackIdle(const std::shared_ptr<LayerStack>& stack) {
    return !stack || !stack->IsBusy();
}

// The page colour as bytes, each channel rounded to the nearest.
TRGB24Color ByteColor(const TRGBColor& color) {
    // The cast truncates, so adding 0.5 first makes it round: 0.5 gives 127.5 + 0.5 = 128, and 1.0
    // gives 255.5, cut to 255. Channels from 0 to 1 therefore land in 0 to 255.
    const auto channel = [](float c) { return static_cast<std::int32_t>(c * 255.0f + 0.5f); };
    return TRGB24Color(channel(color.red), channel(color.green), channel(color.blue));
}

}  // namespace

// ---- Layer queries ----

std::int64_t JournalPageEditor::GetCurrentLayerId(const PagePtr& page) {
    // The page is only dereferenced once the edit has been granted, so the grant also stands in
    // for a null check here. A refusal reads as id 0.
    PageEdit edit(journal_, page, PageEdit::Locks::Journal, PageEdit::Require::NotBusy);
    return edit ? page->GetCurrentLayerId() : 0;
}

// Returns the current layer's row counted from the top of the stack. A refused edit or a page
// without a stack also gives 0, the same value as the topmost row, so callers cannot tell these
// apart.
std::uint64_t JournalPageEditor::GetCurrentLayerListIndex(const PagePtr& page) {
    PageEdit edit(journal_, page, PageEdit::Locks::Journal, PageEdit::Require::NotBusy);
    LayerStack* stack = edit ? edit.LockStack() : nullptr;
    return stack ? stack->CurrentPositionFromTopLocked() : 0;
}

// Turns a position in the stack's own order into a row of the layers list, which runs the other
// way. With five layers, position 1 becomes row 5 - 1 - 1 = 3 and position 4 becomes row 0.
std::uint64_t JournalPageEditor::GetLayerListIndex(const PagePtr& page, std::uint64_t layerId) {
    PageEdit edit(journal_, page, PageEdit::Locks::Journal, PageEdit::Require::NotBusy);
    LayerStack* stack = edit ? edit.LockStack() : nullptr;
    if (!stack) {
        return 0;
    }
    const std::uint64_t count = stack->Layers().size();
    std::uint64_t position = 0;
    // An unknown id gets the row that position 0 would have, the last one. The test on count keeps
    // an empty stack from wrapping the unsigned subtraction round to a huge number.
    if (!stack->FindLayerLocked(layerId, &position)) {
        return count > 0 ? count - 1 : 0;
    }
    return count - position - 1;
}

// A refused edit gives 0.0, which is also the opacity of a fully transparent layer. A caller that
// has to tell the two apart needs another check.
float JournalPageEditor::GetLayerOpacity(std::uint64_t layerId, const PagePtr& page) {
    PageEdit edit(journal_, page, PageEdit::Locks::Journal, PageEdit::Require::Editable);
    return edit ? page->GetLayerOpacity(layerId) : 0.0f;
}

std::uint32_t JournalPageEditor::GetLayerBlendMode(std::uint64_t layerId, const PagePtr& page) {
    PageEdit edit(journal_, page, PageEdit::Locks::Journal, PageEdit::Require::Editable);
    return edit ? page->GetLayerBlendMode(layerId) : 0;
}

bool JournalPageEditor::CanAddLayer(const PagePtr& page) {
    // The pointers are tested before the edit is made because the edit below asks for nothing and
    // its result is not looked at. The hub is needed to work out the limit.
    if (!page || !page->GetLayerStack() || !page->Hub()) {
        return false;
    }
    PageEdit edit(journal_, page, PageEdit::Locks::Journal, PageEdit::Require::Nothing);
    std::uint32_t residentLimit = 0;
    // The limit depends on the page's size and layer format, so it belongs to this page and not to
    // the journal. Only the total limit decides here; the resident limit is received because the
    // call hands it back.
    const std::uint64_t limit =
        page->Hub()->LayerLimitsForImage(page->Width(), page->Height(), page->LayerFormat(), residentLimit);
    // The page lock comes after the journal lock, the order used throughout these methods. The
    // comparison is strict: with a limit of 10, nine layers allow one more and ten do not.
    edit.LockPage();
    return page->GetLayerStack()->LayerCount() < limit;
}

bool JournalPageEditor::CanDeleteLayer(const PagePtr& page) {
    PageEdit edit(journal_, page, PageEdit::Locks::Journal, PageEdit::Require::Editable);
    // A page keeps at least one layer, so two are needed before one may go. DeleteLayer makes the
    // same test again under the page lock, because the count can change after this answer is
    // given.
    return edit && page->GetLayerStack() && page->GetLayerStack()->LayerCount() > 1;
}

bool JournalPageEditor::GetPageLayerBudget(const PagePtr& page, std::int32_t& excess) {
    PageEdit edit(journal_, page, PageEdit::Locks::Journal, PageEdit::Require::Nothing);
    if (!edit) {
        return false;
    }
    // Cleared before the stack is asked, so a page without a stack returns false with an excess of
    // 0. A refused edit returns earlier and leaves the caller's value as it was.
    excess = 0;
    edit.LockPage();
    return page->GetLayerStack() && page->GetLayerStack()->FitsGPUBudget(excess);
}

// ---- Layer changes ----

bool JournalPageEditor::AddLayer(const PagePtr& page, std::uint64_t& layerIdOut,
                                 const std::u16string& layerName, std::uint64_t& positionOut,
                                 std::shared_ptr<const LayerThumbnail>* thumbnailOut,
                                 const std::shared_ptr<GPUContext>& context) {
    // CanAddLayer takes and releases its own journal lock before the edit below asks for the GPU
    // and journal locks together. Calling it inside that edit would change where the locks are
    // taken.
    if (!page || !CanAddLayer(page)) {
        return false;
    }
    PageEdit edit(journal_, page, PageEdit::Locks::GPUAndJournal, PageEdit::Require::Editable);
    if (!edit) {
        return false;
    }
    page->AddBlankLayer(static_cast<std::uint64_t>(journal_.Clock().unixSeconds()), layerIdOut, positionOut,
                        layerName);
    journal_.MarkModified();
    // The thumbnail is optional and is made while this edit still holds the GPU and journal locks,
    // so the new layer's id is used before another holder of those locks can step in.
    if (thumbnailOut) {
        *thumbnailOut = MakeLayerThumbnail(page, context, layerIdOut);
    }
    return true;
}

bool JournalPageEditor::DeleteLayer(std::uint64_t layerId, const PagePtr& page, std::uint64_t& positionOut,
                                    const std::shared_ptr<GPUContext>& context) {
    PageEdit edit(journal_, page, PageEdit::Locks::GPUAndJournal, PageEdit::Require::Editable);
    if (!edit) {
        return false;
    }
    edit.LockPage();
    // Returning here without UnlockPage is fine: the edit gives back what it still holds when it
    // goes out of scope. The other early returns in these methods rely on the same thing.
    if (!page->GetLayerStack() || page->GetLayerStack()->LayerCount() < 2) {
        return false;
    }
    if (pageparts::UndoIdle(page->GetUndoSupervisor()) && StackIdle(page->GetLayerStack())) {
        page->GetLayerStack()->DeleteLayer(layerId, positionOut, page->GetUndoSupervisor(), context,
                                           static_cast<std::uint64_t>(journal_.Clock().unixSeconds()));
        edit.RequestRedraw();
    }
    edit.UnlockPage();
    journal_.MarkModified();
    return true;
}

bool JournalPageEditor::DuplicateLayer(const PagePtr& page, std::uint64_t& layerIdInOut,
                                       std::uint64_t& positionOut,
                                       const std::shared_ptr<GPUContext>& context) {
    // A copy counts towards the layer limit just as a blank layer does, so both go through the
    // same test. On entry layerIdInOut names the layer to copy.
    if (!page || !CanAddLayer(page)) {
        return false;
    }
    PageEdit edit(journal_, page, PageEdit::Locks::GPUAndJournal, PageEdit::Require::Editable);
    if (!edit) {
        return false;
    }
    edit.LockPage();
    if (page->GetLayerStack() && pageparts::UndoIdle(page->GetUndoSupervisor()) &&
        StackIdle(page->GetLayerStack())) {
        page->GetLayerStack()->SetCurrentLayerByIdLocked(static_cast<std::int64_t>(layerIdInOut));
        page->GetLayerStack()->Duplicate(page->GetUndoSupervisor(), context,
                                         static_cast<std::uint64_t>(journal_.Clock().unixSeconds()),
                                         layerIdInOut, positionOut);
        edit.RequestRedraw();
    }
    edit.UnlockPage();
    journal_.MarkModified();
    return true;
}

bool JournalPageEditor::MergeLayers(Merge merge, const PagePtr& page, std::uint64_t& layerIdInOut,
                                    std::uint64_t& positionOut, const std::shared_ptr<GPUContext>& context,
                                    std::shared_ptr<const LayerThumbnail>* thumbnailOut) {
    PageEdit edit(journal_, page, PageEdit::Locks::GPUAndJournal, PageEdit::Require::Editable);
    if (!edit) {
        return false;
    }
    edit.LockPage();
    // Unlike the null stack, which StackIdle would let pass, a busy undo supervisor or stack is a
    // reason to give up before the selection is touched. The outputs then keep the caller's
    // values.
    if (!page->GetLayerStack() || !pageparts::UndoIdle(page->GetUndoSupervisor()) ||
        !StackIdle(page->GetLayerStack())) {
        return false;
    }
    LayerStack& stack = *page->GetLayerStack();
    {
        // The braces end the stack lock before the merge starts; only the selection runs under it.
        // The merge calls below are made with the page lock but without the stack's mutex held
        // here.
        std::lock_guard stackLock(stack.Mutex());
        stack.SetCurrentLayerByIdLocked(static_cast<std::int64_t>(layerIdInOut));
    }
    const auto time = static_cast<std::uint64_t>(journal_.Clock().unixSeconds());
    bool merged = false;
    switch (merge) {
        case Merge::Visible:
            merged = stack.MergeVisible(page->GetUndoSupervisor(), context, time, layerIdInOut, positionOut);
            break;
        case Merge::Up:
            merged = stack.MergeUp(page->GetUndoSupervisor(), context, time, layerIdInOut, positionOut);
            break;
        case Merge::Down:
            merged = stack.MergeDown(page->GetUndoSupervisor(), context, time, layerIdInOut, positionOut);
            break;
    }
    // The page lock goes first, while the edit keeps the GPU and journal locks until the method
    // returns. MakeLayerThumbnail then takes the page lock itself for the merged layer. A merge
    // that did nothing asks for no redraw, makes no thumbnail and leaves the journal unmarked.
    edit.UnlockPage();
    if (merged) {
        edit.RequestRedraw();
        if (thumbnailOut) {
            *thumbnailOut = MakeLayerThumbnail(page, context, layerIdInOut);
        }
        journal_.MarkModified();
    }
    return merged;
}

std::shared_ptr<const LayerThumbnail> JournalPageEditor::MakeLayerThumbnail(
    const PagePtr& page, const std::shared_ptr<GPUContext>& context, std::uint64_t layerId) {
    if (!page || !context) {
        return nullptr;
    }
    // Recursive: add and merge call this holding both already.
    PageEdit edit(journal_, page, PageEdit::Locks::GPUAndJournal, PageEdit::Require::Nothing);
    edit.LockPage();
    if (!page->GetLayerStack()) {
        return nullptr;
    }
    // Opaque black is the fallback. The page colour replaces it only while the journal is alive.
    TARGBColor background(1.0f, 0.0f, 0.0f, 0.0f);
    if (journal_.IsAlive()) {
        ByteColor(page->PageColor()).ToARGB(background);
    }
    // The layer's own thumbnail, the one the layers list reads later: an added
    // or merged layer looks the same now as after the page is opened again.
    std::shared_ptr<const LayerThumbnail> thumbnail;
    // LockStack can be dereferenced directly because the stack was tested above under the same
    // page lock. The shared pointer keeps the layer in existence while its thumbnail is made. An
    // id that is not in the stack leaves the result null.
    if (const std::shared_ptr<PixelLayer> layer = edit.LockStack()->FindLayerLocked(layerId)) {
        thumbnail =
            layer->GetThumbnail(Journal::kThumbnailWidth, Journal::kThumbnailHeight, background, context);
    }
    edit.UnlockPage();
    return thumbnail;
}

std::shared_ptr<const LayerThumbnail> JournalPageEditor::MakePageThumbnail(
    const PagePtr& page, const std::shared_ptr<GPUContext>& context, bool checkerboard) {
    if (!page || !context) {
        return nullptr;
    }
    PageEdit edit(journal_, page, PageEdit::Locks::GPUAndJournal, PageEdit::Require::Nothing);
    // Declared after the edit, so it is destroyed before it: this method's reference to a copied
    // texture is dropped while the GPU lock is still held. Moving it above the edit would reverse
    // that.
    std::shared_ptr<GPUTexture2D> image;
    MatteBackground background;
    background.checkerboard = checkerboard;
    edit.LockPage();
    if (!page->GetLayerStack()) {
        return nullptr;
    }
    if (journal_.IsAlive()) {
        background.color = ByteColor(page->PageColor());
    }
    // Read before anything is drawn: a change while the picture is made
    // leaves it kept at the older count, so the next asking draws again.
    const std::uint64_t changeCount = journal_.ChangeCount();
    const std::uint32_t pageId = page->PageId();
    // Read once and used twice. A page that is busy at this moment neither gets a kept picture nor
    // has its new one kept, even if it becomes idle while the picture is drawn.
    const bool idle = !page->IsBusy();
    if (idle) {
        if (std::shared_ptr<const LayerThumbnail> kept = KeptPicture(pageId, changeCount, background)) {
            return kept;
        }
    }
    LayerStack* stack = edit.LockStack();
    // A page that is not ready for editing is shown with whatever composite it already has. If it
    // has none, the result is null.
    if (page->IsReadyForEditing()) {
        stack->UpdateComposite(true, false, context);
    }
    const std::shared_ptr<VirtualCPUGPUImage>& composite = stack->Composite();
    if (!composite) {
        return nullptr;
    }
    // A composite on the GPU is drawn from where it is, the page held meanwhile
    // (a copy of it would cost a pass over the whole page); any other is
    // brought there as a copy of its own.
    std::shared_ptr<const LayerThumbnail> picture;
    // Both conditions must hold: a composite that says it is resident but hands out no texture
    // takes the copying path below.
    if (const std::shared_ptr<GPUTexture2D> resident =
            composite->IsResidentOnGPU() ? composite->GPUTexture() : nullptr) {
        picture = MakeThumbnailOfTexture(*resident, Journal::kPageThumbnailSide, Journal::kPageThumbnailSide,
                                         background, page->Hub(), *context);
    } else {
        image = composite->GetCloneOfGPUTexture(context);
        // The copy no longer depends on the page, so other work on the page can go on while it is
        // drawn. The composite, which is bound by reference, is not used after this point.
        edit.UnlockPage();
        if (!image) {
            return nullptr;
        }
        picture = MakeThumbnailOfTexture(*image, Journal::kPageThumbnailSide, Journal::kPageThumbnailSide,
                                         background, page->Hub(), *context);
    }
    if (idle && picture) {
        KeepPicture(pageId, changeCount, background, picture);
    }
    return picture;
}

std::shared_ptr<const LayerThumbnail> JournalPageEditor::KeptPicture(std::uint32_t pageId,
                                                                     std::uint64_t changeCount,
                                                                     const MatteBackground& background) {
    // A kept picture is given out only when page, change count, colour and checkerboard all match.
    // One kept at count 7 is not returned at count 8. The map has its own mutex, so it does not
    // rely on the callers' locks.
    std::lock_guard lock(keptPicturesMutex_);
    const auto found = keptPictures_.find(pageId);
    if (found == keptPictures_.end() || found->second.changeCount != changeCount ||
        !(found->second.background.color == background.color) ||
        found->second.background.checkerboard != background.checkerboard) {
        return nullptr;
    }
    return found->second.picture;
}

void JournalPageEditor::KeepPicture(std::uint32_t pageId, std::uint64_t changeCount,
                                    const MatteBackground& background,
                                    const std::shared_ptr<const LayerThumbnail>& picture) {
    std::lock_guard lock(keptPicturesMutex_);
    // Pictures kept at another count can never be given out again.
    std::erase_if(keptPictures_, [&](const auto& entry) { return entry.second.changeCount != changeCount; });
    // There is one entry per page, so asking for the same page by turns with and without the
    // checkerboard replaces it each time. After the sweep above, all entries share this change
    // count.
    keptPictures_[pageId] = KeptPagePicture{changeCount, background, picture};
}

bool JournalPageEditor::GetLayerItems(const PagePtr& page, std::vector<LayerRecord>& records,
                                      std::vector<std::shared_ptr<const LayerThumbnail>>& thumbnails,
                                      std::uint64_t& currentIndexOut,
                                      const std::shared_ptr<GPUContext>& context) {
    // The lists are emptied before any check, so a refused call leaves no rows from an earlier
    // page. The current index is written only on success and counts from the top.
    records.clear();
    thumbnails.clear();
    PageEdit edit(journal_, page, PageEdit::Locks::GPUAndJournal, PageEdit::Require::NotBusy);
    if (!edit) {
        return false;
    }
    edit.LockPage();
    if (!page->GetLayerStack()) {
        return false;
    }
    LayerStack& stack = *page->GetLayerStack();
    if (!stack.RequestLayerThumbnails(
            records, thumbnails, context, static_cast<std::int32_t>(Journal::kThumbnailWidth),
            static_cast<std::int32_t>(Journal::kThumbnailHeight), ByteColor(page->PageColor()))) {
        return false;
    }
    currentIndexOut = edit.LockStack()->CurrentPositionFromTopLocked();
    return true;
}

bool JournalPageEditor::InvalidateTransformBounds(const PagePtr& page, LongRect& bounds) {
    PageEdit edit(journal_, page, PageEdit::Locks::Journal, PageEdit::Require::Nothing);
    if (!edit) {
        return false;
    }
    edit.LockPage();
    if (!edit.LockStack()) {
        return false;
    }
    LayerStack& stack = *page->GetLayerStack();
    if (!stack.TransformPreview().IsActive()) {
        return false;
    }
    DoubleRect area;
    stack.TransformPreview().UpdateBounds(area);
    // Rounded outward so that partly covered pixels are included: a left edge of 10.6 becomes 10
    // and a right edge of 20.2 becomes 21. Plain truncation would cut the right and bottom edges
    // short.
    bounds = LongRect{
        static_cast<std::int32_t>(std::floor(area.left)), static_cast<std::int32_t>(std::floor(area.top)),
        static_cast<std::int32_t>(std::ceil(area.right)), static_cast<std::int32_t>(std::ceil(area.bottom))};
    stack.AddDirtyRect(bounds);
    return true;
}

namespace {

// The common frame of the attribute changes: J, the page checks, P, undo and
// stack idle, the change, redraw, then modified after P.
template <typename Change>
void ChangeLayer(Journal& journal, const Journal::PagePtr& page, bool redraw, bool needsIdle, Change change) {
    PageEdit edit(journal, page, PageEdit::Locks::Journal, PageEdit::Require::Editable);
    if (!edit) {
        return;
    }
    edit.LockPage();
    // With needsIdle false the idle test is left to the change itself, which lets ReorderLayers
    // report the outcome to its caller.
    if (!page->GetLayerStack() || (needsIdle && (!pageparts::UndoIdle(page->GetUndoSupervisor()) ||
                                                 !StackIdle(page->GetLayerStack())))) {
        return;
    }
    // The change runs under the journal and page locks but without the stack's mutex, so a change
    // that needs the mutex takes it itself, as SetLayerOpacity does.
    change(*page->GetLayerStack(), page->GetUndoSupervisor(),
           static_cast<std::uint64_t>(journal.Clock().unixSeconds()));
    if (redraw) {
        edit.RequestRedraw();
    }
    edit.UnlockPage();
    journal.MarkModified();
}

}  // namespace

void JournalPageEditor::SetLayerVisibilityWithUndo(std::uint64_t layerId, bool visible, const PagePtr& page) {
    ChangeLayer(journal_, page, true, true, [&](LayerStack& stack, const auto& undo, std::uint64_t time) {
        stack.SetVisible_CaptureUndo(layerId, visible, undo, time);
    });
}

void JournalPageEditor::SetLayerOpacity(std::uint64_t layerId, float opacity, const PagePtr& page) {
    ChangeLayer(journal_, page, false, true, [&](LayerStack& stack, const auto&, std::uint64_t) {
        // Out-of-range values are pulled in, so 1.3 is stored as 1.0. No undo step is recorded and
        // the common frame is told not to request a redraw; the whole page is invalidated instead,
        // under the stack's mutex.
        stack.SetOpacity(layerId, std::clamp(opacity, 0.0f, 1.0f));
        std::lock_guard stackLock(stack.Mutex());
        stack.InvalidateWholePage();
    });
}

void JournalPageEditor::SetLayerOpacityWithUndo(std::uint64_t layerId, float fromOpacity, float toOpacity,
                                                const PagePtr& page) {
    ChangeLayer(journal_, page, true, true, [&](LayerStack& stack, const auto& undo, std::uint64_t time) {
        // The starting opacity comes from the caller because SetLayerOpacity may already have
        // changed the layer without recording undo. Only the new value is clamped.
        stack.SetOpacity_CaptureUndo(layerId, fromOpacity, std::clamp(toOpacity, 0.0f, 1.0f), undo, time);
    });
}

void JournalPageEditor::SetLayerBlendMode(std::uint64_t layerId, std::uint32_t mode, const PagePtr& page) {
    // Changes the mode without handing over the undo supervisor; SetLayerBlendModeCaptureUndo is
    // the variant that does.
    ChangeLayer(journal_, page, true, true,
                [&](LayerStack& stack, const auto&, std::uint64_t) { stack.SetBlendMode(layerId, mode); });
}

void JournalPageEditor::SetLayerBlendModeCaptureUndo(std::uint64_t layerId, std::uint32_t mode,
                                                     const PagePtr& page) {
    ChangeLayer(journal_, page, true, true, [&](LayerStack& stack, const auto& undo, std::uint64_t time) {
        stack.SetBlendMode_CaptureUndo(layerId, mode, undo, time);
    });
}

bool JournalPageEditor::ReorderLayers(const std::vector<std::uint64_t>& layerIds, const PagePtr& page) {
    bool idle = false;
    ChangeLayer(journal_, page, false, false, [&](LayerStack& stack, const auto& undo, std::uint64_t time) {
        // Stays false when the frame refuses the edit, since this code then never runs. The return
        // value tells whether undo and stack were idle, not whether the order changed; only a
        // Reorder that returns true requests a redraw.
        idle = pageparts::UndoIdle(undo) && StackIdle(page->GetLayerStack());
        if (idle && stack.Reorder(layerIds, undo, time) && journal_.gpuResources_) {
            journal_.gpuResources_->RequestRedraw();
        }
    });
    return idle;
}

}  // namespace tamborelle
