// The page editor's page operations: each takes the locks in the journal's order
// (PageEdit), refuses silently when the journal or page cannot do the
// work now, forwards to the page, its layer stack or its undo supervisor,
// counts the edit and marks the journal modified.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/color/ColorPalette.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/MatteDrawInputs.h"
#include "journal/Journal.h"
#include "journal/PageEdit.h"
#include "journal/PageParts.h"
#include "layers/DirtyTileBitmap.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"

namespace tamborelle {
namespace {

// The edit counters a journal operation adds to directly.
constexpr std::uint32_t kFillCounter = 15;
// An image placed on a page (counted directly, not through the kind table).
constexpr std::size_t kImagePlacedCounter = 14;
// The magic wand's edit kind: its selection changes are counted and recorded with it.
constexpr std::int32_t kMagicWandKind = 19;

}  // namespace

// ---- Page parameters ----

namespace {

// Page records are copied whole: out of the page without a lock, in under the journal lock.
template <typename T>
T CopyOut(const Journal::PagePtr& page, const T& (TamborelleDocument::*get)() const) {
    // A null page gives a default-constructed record, so the getters built on this need no check
    // of their own.
    return page ? ((*page).*get)() : T{};
}
// The edit object lives as long as the if statement, so the setter runs while the journal lock is
// held. Nothing here marks the journal modified; a setter that needs the mark has to do it itself,
// as SetPageUserGridParams does.
template <typename T>
void CopyIn(Journal& journal, const Journal::PagePtr& page, void (TamborelleDocument::*set)(const T&),
            const T& value) {
    if (PageEdit edit(journal, page, PageEdit::Locks::Journal, PageEdit::Require::Nothing); edit) {
        ((*page).*set)(value);
    }
}

}  // namespace

// The caller gets its own copy: changing it has no effect on the page until it is handed back
// through the matching setter.
SymmetryParams JournalPageEditor::GetPageSymmetryParams(const PagePtr& page) {
    return CopyOut(page, &TamborelleDocument::GetSymmetryParams);
}
void JournalPageEditor::SetPageSymmetryParams(const PagePtr& page, const SymmetryParams& params) {
    CopyIn(journal_, page, &TamborelleDocument::SetSymmetryParams, params);
}
FrisketParams JournalPageEditor::GetPageFrisketParams(const PagePtr& page) {
    return CopyOut(page, &TamborelleDocument::GetFrisketParams);
}
// FillCurrentLayer reads this record and the stencil's from the page at the moment it fills, so a
// value set here applies from the next fill on.
void JournalPageEditor::SetPageFrisketParams(const PagePtr& page, const FrisketParams& params) {
    CopyIn(journal_, page, &TamborelleDocument::SetFrisketParams, params);
}
StencilParams JournalPageEditor::GetPageStencilParams(const PagePtr& page) {
    return CopyOut(page, &TamborelleDocument::GetStencilParams);
}
void JournalPageEditor::SetPageStencilParams(const PagePtr& page, const StencilParams& params) {
    CopyIn(journal_, page, &TamborelleDocument::SetStencilParams, params);
}
UserGridParams JournalPageEditor::GetPageUserGridParams(const PagePtr& page) {
    return CopyOut(page, &TamborelleDocument::GetUserGridParams);
}
// The page is touched only once the edit is granted, and its own answer decides the rest: when it
// returns false the journal is not marked modified and the caller gets false.
bool JournalPageEditor::SetPageUserGridParams(const PagePtr& page, const UserGridParams& params) {
    PageEdit edit(journal_, page, PageEdit::Locks::Journal, PageEdit::Require::Nothing);
    if (!edit || !page->SetUserGridParams(params)) {
        return false;
    }
    journal_.MarkModified();
    return true;
}
// Returns the page's answer but, unlike the grid setter above, does not mark the journal modified.
bool JournalPageEditor::SetPageViewState(const PagePtr& page, const PageViewState& state) {
    PageEdit edit(journal_, page, PageEdit::Locks::Journal, PageEdit::Require::Nothing);
    return edit && page->SetViewState(state);
}

// ---- Page operations ----

void JournalPageEditor::SetPageName(const PagePtr& page, const std::u16string& title) {
    PageEdit edit(journal_, page, PageEdit::Locks::Journal, PageEdit::Require::Alive);
    if (!edit) {
        return;
    }
    // The title is compared and replaced under the page lock, the same lock SetPageTitleIfUntitled
    // uses, so the two cannot interleave. It is released before the journal is marked.
    edit.LockPage();
    if (page->Title() != title) {
        page->SetTitle(title);
    }
    edit.UnlockPage();
    journal_.MarkModified();
}

// Takes the page lock without the journal lock and leaves the journal's modified mark alone.
void JournalPageEditor::SetPageTitleIfUntitled(const PagePtr& page, const std::u16string& title) {
    if (!page || !journal_.IsAlive()) {
        return;
    }
    std::lock_guard pageLock(page->Mutex());
    // Test and write share one lock, so a title given through SetPageName in between cannot be
    // overwritten. The match is exact: "Untitled" with a capital counts as a real title and stays.
    if (page->Title().empty() || page->Title() == u"untitled") {
        page->SetTitle(title);
    }
}

void JournalPageEditor::SetPageOpaque(const PagePtr& page, bool opaque) {
    PageEdit edit(journal_, page, PageEdit::Locks::Journal, PageEdit::Require::Nothing);
    if (!edit) {
        return;
    }
    page->SetPageColorOpaque(opaque ? 1 : 0);
    // The stack has its own setting for showing the page colour, so page and stack must be changed
    // together or they would disagree. The background can show anywhere on the page, hence the
    // whole page is invalidated.
    if (LayerStack* stack = edit.LockStack()) {
        stack->SetShowPageColor(opaque);
        stack->InvalidateWholePage();
    }
    edit.UnlockPage();
    journal_.MarkModified();
}

void JournalPageEditor::InvalidatePageRect(const PagePtr& page, const DoubleRect& rect) {
    if (PageEdit edit(journal_, page, PageEdit::Locks::Journal, PageEdit::Require::Alive); edit) {
        page->InvalidateRect(rect);
    }
}

void JournalPageEditor::CopyPagePaletteTo(const PagePtr& page, std::shared_ptr<ColorPalette>& palette) {
    if (PageEdit edit(journal_, page, PageEdit::Locks::Journal, PageEdit::Require::Alive); edit) {
        page->ApplyColorsToPalette(palette);
    }
}

void JournalPageEditor::SetPagePalette(const PagePtr& page, const ColorPalette& palette) {
    PageEdit edit(journal_, page, PageEdit::Locks::Journal, PageEdit::Require::Nothing);
    // StoreColorsFromPalette reports whether the journal has to be marked; on false it keeps its
    // modified state.
    if (edit && page->StoreColorsFromPalette(palette)) {
        journal_.MarkModified();
    }
}

// When the edit is refused or the page has no layer stack, all three outputs keep the caller's
// values, so they should be initialised before the call. Otherwise flag is false, and bounds is
// the zero rectangle if there is no mask.
void JournalPageEditor::GetSelectionBounds(const PagePtr& page, bool& hasMask, bool& flag, LongRect& bounds) {
    PageEdit edit(journal_, page, PageEdit::Locks::Journal, PageEdit::Require::Ready);
    if (!edit) {
        return;
    }
    edit.LockPage();
    LayerStack* stack = edit.LockStack();
    if (!stack) {
        return;
    }
    const std::shared_ptr<SelectionMask>& mask = stack->GetSelectionMask();
    hasMask = mask != nullptr;
    flag = false;
    bounds = LongRect{0, 0, 0, 0};
    if (mask) {
        // The mask has a mutex of its own, taken last, after the page's and the stack's. Code that
        // needs several of them must keep that order or risk a deadlock.
        std::lock_guard maskLock(mask->Mutex());
        bounds = mask->VisibleBounds();
    }
}

// Only builds a mask of the page's size and format; the page's selection stays as it is until the
// mask is passed to CommitSelectionChange.
std::shared_ptr<SelectionMask> JournalPageEditor::MakeSelectionMask(const PagePtr& page) {
    PageEdit edit(journal_, page, PageEdit::Locks::GPUAndJournal, PageEdit::Require::Alive);
    if (!edit) {
        return nullptr;
    }
    edit.LockPage();
    SelectionMaskRecord record;
    // Taking the id uses it up on the stack, so this happens under the page lock. A page without a
    // stack gives the mask id 0.
    record.maskId = page->GetLayerStack() ? page->GetLayerStack()->TakeNextMaskId() : 0;
    record.creationTime = journal_.Clock().unixSeconds();
    record.modificationTime = record.creationTime;
    return SelectionMask::Create(page->PageId(), static_cast<std::int32_t>(page->Width()),
                                 static_cast<std::int32_t>(page->Height()), page->MaskFormat(), record,
                                 page->Folder(), page->Hub());
}

bool JournalPageEditor::PushStateModification(StateModification& state, const PagePtr& page) {
    PageEdit edit(journal_, page, PageEdit::Locks::Journal, PageEdit::Require::Alive);
    if (!edit) {
        return false;
    }
    edit.LockPage();
    // Queued edits are later applied with the page's undo supervisor (see
    // ApplyQueuedSelectionEdits), so a page without one refuses them here.
    if (!page->GetUndoSupervisor()) {
        return false;
    }
    LayerStack* stack = edit.LockStack();
    // std::move is only a cast and is not reached when stack is null, so a refusal up to this
    // point leaves the caller's state whole.
    return stack && stack->StateModifications().Push(std::move(state));
}

std::shared_ptr<ColorProfile> JournalPageEditor::GetPageColorProfile(const PagePtr& page) {
    PageEdit edit(journal_, page, PageEdit::Locks::Journal, PageEdit::Require::AliveIdle);
    return edit ? page->GetColorProfile() : nullptr;
}

std::shared_ptr<GPUTexture2D> JournalPageEditor::GetPageTextureClone(
    const PagePtr& page, bool masked, const std::shared_ptr<GPUContext>& context) {
    PageEdit edit(journal_, page, PageEdit::Locks::Journal, PageEdit::Require::AliveNotBusy);
    if (!edit) {
        return nullptr;
    }
    edit.LockPage();
    return page->GetLayerStack() ? page->GetLayerStack()->GetCompositeTextureClone(masked, context) : nullptr;
}

// Mask and layer are read under one hold of the stack lock, so they belong to the same moment. A
// refusal leaves both outputs as they were.
void JournalPageEditor::GetCurrentLayer(const PagePtr& page, std::shared_ptr<PixelLayer>& layerOut,
                                        std::shared_ptr<SelectionMask>& maskOut) {
    PageEdit edit(journal_, page, PageEdit::Locks::Journal, PageEdit::Require::Alive);
    if (!edit) {
        return;
    }
    edit.LockPage();
    if (LayerStack* stack = edit.LockStack()) {
        maskOut = stack->GetSelectionMask();
        layerOut = stack->CurrentLayerLocked();
    }
}

void JournalPageEditor::ApplyQueuedSelectionEdits(const PagePtr& page,
                                                  const std::shared_ptr<GPUContext>& context) {
    // Checked before any lock is taken, so a call without a context costs nothing and the queue
    // waits for the next draw.
    if (!context) {
        return;
    }
    PageEdit edit(journal_, page, PageEdit::Locks::GPUAndJournal, PageEdit::Require::Alive);
    if (!edit) {
        return;
    }
    edit.LockPage();
    if (LayerStack* stack = edit.LockStack()) {
        // As a page draw does: the edits record their undo steps with the page's history.
        stack->ApplyStateModifications(context, page->GetUndoSupervisor());
    }
}

std::shared_ptr<VirtualCPUGPUImage> JournalPageEditor::GetSamplingImage(
    const PagePtr& page, const std::shared_ptr<GPUContext>& context, bool readBack) {
    PageEdit edit(journal_, page, PageEdit::Locks::GPUAndJournal, PageEdit::Require::Alive);
    if (!edit) {
        return nullptr;
    }
    edit.LockPage();
    return page->GetLayerStack() ? page->GetLayerStack()->GetSamplingImage(context, readBack) : nullptr;
}

void JournalPageEditor::RequestPageGPUResidency(const PagePtr& page,
                                                const std::shared_ptr<GPUContext>& context) {
    // A cheap first test that avoids waiting for the GPU and journal locks when the work is
    // pointless. PageEdit is told to require the same again, since the journal may be deleted
    // while this thread waits.
    if (!page || !journal_.IsAlive()) {
        return;
    }
    if (PageEdit edit(journal_, page, PageEdit::Locks::GPUAndJournal, PageEdit::Require::Alive); edit) {
        page->RequestGPUResidency(context);
    }
}

void JournalPageEditor::PreparePageForEditing(const PagePtr& page,
                                              const std::shared_ptr<GPUContext>& context) {
    if (!page || !journal_.IsAlive()) {
        return;
    }
    PageEdit edit(journal_, page, PageEdit::Locks::GPUAndJournal, PageEdit::Require::Alive);
    // Asked under the locks, so of two threads preparing the same page the second finds it ready
    // and does not repeat the work.
    if (edit && !page->IsReadyForEditing()) {
        page->PrepareForEditing(context);
    }
}

// Two pages are involved, so the journal's locks are taken directly instead of through the
// one-page PageEdit. These are the same neighbours that ReleasePagesLeftBehind spares when told to
// keep those around the current page.
void JournalPageEditor::PrepareAdjacentPages(const std::shared_ptr<GPUContext>& context) {
    Journal::EditLock locks(journal_);
    if (journal_.IsBusy()) {
        return;
    }
    const std::uint32_t current = journal_.CurrentPageId();
    // At the last page there is no next one and at the first no previous one; the null pointer
    // then skips the request.
    if (const PagePtr next = journal_.GetNextPage(current)) {
        next->RequestGPUResidency(context);
    }
    if (const PagePtr previous = journal_.GetPreviousPage(current)) {
        previous->RequestGPUResidency(context);
    }
}

void JournalPageEditor::SampleColorAt(const PagePtr& page, const DoublePoint& point, TRGBColor& color,
                                      const std::shared_ptr<GPUContext>& context) {
    PageEdit edit(journal_, page, PageEdit::Locks::GPUAndJournal, PageEdit::Require::AliveIdle);
    if (!edit) {
        return;
    }
    edit.LockPage();
    // A blank page, or one whose undo or layers are busy, reads as white instead of making the
    // caller wait. This differs from a refused edit above, which leaves color untouched.
    if (page->IsBlank() || !pageparts::UndoIdle(page->GetUndoSupervisor()) || !page->GetLayerStack() ||
        page->GetLayerStack()->IsBusy()) {
        color = TRGBColor(1.0f, 1.0f, 1.0f);
        return;
    }
    page->GetLayerStack()->GetColorAt(point, color, context);
}

// Computed afresh from the page's grid record and the journal's resolution and width on each call,
// without taking a lock here; nothing is stored.
void JournalPageEditor::GetUserGridGeometry(const PagePtr& page, UserGridGeometry& geometry) {
    if (page) {
        geometry = ComputeUserGridGeometry(page->GetUserGridParams(), journal_.Dpi(), journal_.Width());
    }
}

// ---- Commits of tool work ----

namespace {

// The common frame of the tool commits: G+J, alive, P; the work when the page
// has its undo supervisor and layer stack; the kind counted on the page, and
// modified after P.
template <typename Work>
void CommitToolWork(Journal& journal, const Journal::PagePtr& page, std::int32_t kind, Work work) {
    // GPU and journal locks come first and the page lock after them, the order the other edits
    // here follow too.
    PageEdit edit(journal, page, PageEdit::Locks::GPUAndJournal, PageEdit::Require::Alive);
    if (!edit) {
        return;
    }
    edit.LockPage();
    // Without both parts the work is left out, yet the edit is still counted and the journal still
    // marked. The time is read once, in whole seconds, and passed to the work for its undo record.
    if (page->GetUndoSupervisor() && page->GetLayerStack()) {
        work(*page->GetLayerStack(), page->GetUndoSupervisor(),
             static_cast<std::uint64_t>(journal.Clock().unixSeconds()));
    }
    page->CountEdit(static_cast<std::uint32_t>(kind));
    edit.UnlockPage();
    journal.MarkModified();
}

}  // namespace

void JournalPageEditor::CommitStroke(const PagePtr& page, const DirtyTileBitmap& tiles, std::int32_t kind,
                                     UndoRecordKind undoKind, const std::shared_ptr<GPUContext>& context) {
    // Capturing by reference is sound because CommitToolWork runs the work before it returns and
    // does not keep it.
    CommitToolWork(journal_, page, kind, [&](LayerStack& stack, const auto& undo, std::uint64_t time) {
        stack.CaptureCurrentLayerEdit(context, tiles, undo, time, kind, undoKind);
    });
}

void JournalPageEditor::CommitSelectionChange(const PagePtr& page, std::shared_ptr<SelectionMask> mask,
                                              const LongRect& region,
                                              const std::shared_ptr<GPUContext>& context,
                                              UndoRecordKind undoKind) {
    CommitToolWork(journal_, page, kMagicWandKind,
                   [&](LayerStack& stack, const auto& undo, std::uint64_t time) {
                       // The old mask has to be fetched before the new one replaces it, since the
                       // undo step needs both. The shared pointer keeps it alive after the stack
                       // has let it go.
                       std::shared_ptr<SelectionMask> before;
                       {
                           // The stack lock covers only this read and is released before
                           // SetSelectionMaskCaptureUndo is called.
                           std::lock_guard stackLock(stack.Mutex());
                           before = stack.GetSelectionMask();
                       }
                       // mask is moved out of the captured parameter, so this work may run only
                       // once; CommitToolWork calls it at most once.
                       stack.SetSelectionMaskCaptureUndo(std::move(before), std::move(mask), context, region,
                                                         undo, time, kMagicWandKind, undoKind);
                   });
}

// Does not use CommitToolWork: the page records the change itself, and this method neither takes
// the page lock nor counts the edit. A caller's kind and undoKind go through unchanged.
void JournalPageEditor::CommitFill(const PagePtr& page, const LongRect& region, std::int32_t kind,
                                   UndoRecordKind undoKind, const std::shared_ptr<GPUContext>& context) {
    PageEdit edit(journal_, page, PageEdit::Locks::GPUAndJournal, PageEdit::Require::Alive);
    if (!edit) {
        return;
    }
    page->RecordLayerPixelChange(context, region, static_cast<std::uint64_t>(journal_.Clock().unixSeconds()),
                                 kind, undoKind);
    journal_.MarkModified();
}

void JournalPageEditor::FillCurrentLayer(const TRGBColor& color, float opacity, const PagePtr& page,
                                         bool preserveTransparency,
                                         const std::shared_ptr<GPUContext>& context) {
    PageEdit edit(journal_, page, PageEdit::Locks::GPUAndJournal, PageEdit::Require::Editable);
    if (!edit) {
        return;
    }
    edit.LockPage();
    if (page->GetLayerStack()) {
        // The frisket and stencil records are read from the page under its lock, so the fill works
        // with the values in force now. The frisket's visible flag is also passed separately,
        // beside the whole record.
        page->GetLayerStack()->FillCurrentLayer_CaptureUndo(
            color, opacity, page->GetFrisketParams().visible, preserveTransparency, page->GetFrisketParams(),
            page->GetStencilParams(), page->GetUndoSupervisor(), context,
            static_cast<std::uint64_t>(journal_.Clock().unixSeconds()));
    }
    page->IncrementStatisticsCounter(kFillCounter);
    // The page lock is dropped before the redraw is requested and the journal marked, so neither
    // happens while the page is held.
    edit.UnlockPage();
    edit.RequestRedraw();
    journal_.MarkModified();
}

// ---- Images ----

DoubleRect Journal::FitImageIntoPage(double imageWidth, double imageHeight, double pageWidth,
                                     double pageHeight) {
    // Written as a negated comparison so that NaN is caught too: NaN > 0.0 is false. Such sizes,
    // like zero and negative ones, give an empty rectangle and never reach the divisions below.
    if (!(imageWidth > 0.0) || !(imageHeight > 0.0)) {
        return DoubleRect{0.0, 0.0, 0.0, 0.0};
    }
    // The smaller ratio makes the whole image fit, and the limit of 1.0 prevents enlarging. A 4000
    // by 3000 image on a 2000 by 2000 page gets min(0.667, 0.5, 1.0) = 0.5, so it becomes 2000 by
    // 1500 at left 0, top 250. A 500 by 400 image keeps its size and is centred at left 750, top
    // 800.
    const double scale = std::min({pageHeight / imageHeight, pageWidth / imageWidth, 1.0});
    const double left = (pageWidth - scale * imageWidth) / 2.0;
    const double top = (pageHeight - scale * imageHeight) / 2.0;
    return DoubleRect{left, top, left + scale * imageWidth, top + scale * imageHeight};
}

bool JournalPageEditor::AddLayerFromImage(const std::shared_ptr<GPUCPUTexture2D>& image,
                                          const DoubleRect& placement, const PagePtr& page,
                                          const std::shared_ptr<GPUContext>& context) {
    // The layer limit is asked about before this method takes its own locks. The loading and
    // saving states are tested further down, under the locks, because they can change until then.
    if (!image || !page || !CanAddLayer(page)) {
        return false;
    }
    PageEdit edit(journal_, page, PageEdit::Locks::GPUAndJournal, PageEdit::Require::Editable);
    if (!edit) {
        return false;
    }
    edit.LockPage();
    // The order matters: the stack is known to exist before the last test uses it, and a page
    // without an undo supervisor skips the undo store test. Leaving here changes nothing on the
    // page, and the edit is not counted.
    if (!page->GetLayerStack() ||
        (page->GetUndoSupervisor() && pageparts::UndoStoreLoadingOrSaving(*page->GetUndoSupervisor())) ||
        page->GetLayerStack()->IsLoadingOrSaving()) {
        return false;
    }
    page->GetLayerStack()->AddLayerFromTexture_CaptureUndo(
        image, context, placement, page->GetUndoSupervisor(),
        static_cast<std::uint64_t>(journal_.Clock().unixSeconds()), 0);
    page->IncrementStatisticsCounter(kImagePlacedCounter);
    edit.UnlockPage();
    edit.RequestRedraw();
    journal_.MarkModified();
    return true;
}

JournalPageEditor::PagePtr JournalPageEditor::AddPageFromImage(const std::shared_ptr<GPUCPUTexture2D>& image,
                                                               const std::u16string& pageName,
                                                               std::shared_ptr<ColorProfile> profile,
                                                               const std::shared_ptr<GPUContext>& context) {
    // Held until the method returns, so no other edit can add a page between the limit check and
    // push_back, which would take the journal past kMaxPages.
    Journal::EditLock locks(journal_);
    // Checked again under the lock: another page may have been added meanwhile.
    if (journal_.pages_.size() >= Journal::kMaxPages || !journal_.IsAlive()) {
        return nullptr;
    }
    // The new page is not in pages_ yet, so a failure before push_back leaves the journal's page
    // list as it was.
    PagePtr page = journal_.MakePage(std::move(profile));
    {
        std::lock_guard pageLock(page->Mutex());
        // A null image, a missing stack or a store that is loading or saving only leaves out the
        // picture; the page is still added and returned.
        if (image && page->GetLayerStack() &&
            !pageparts::UndoStoreLoadingOrSaving(*page->GetUndoSupervisor()) &&
            !page->GetLayerStack()->IsLoadingOrSaving()) {
            const DoubleRect placement = journal_.FitImageIntoPage(
                image->Width(), image->Height(), double(page->Width()), double(page->Height()));
            // The picture goes into the layer the new page already has, and no undo supervisor is
            // passed, unlike in AddLayerFromImage, which adds a layer with an undo step.
            page->GetLayerStack()->CompositeTextureIntoCurrentLayer(image, context, placement);
            page->IncrementStatisticsCounter(kImagePlacedCounter);
        }
        // An empty name leaves the title the page was made with.
        if (!pageName.empty()) {
            page->SetTitle(pageName);
        }
    }
    // The page must be in the list before the map is rebuilt, or its id would have no number.
    // Numbers are one more than the index: a page added to three others has index 3 and number 4.
    // ReleasePagesLeftBehindLocked looks up the current page there to find the neighbours to keep.
    journal_.pages_.push_back(page);
    journal_.RebuildPageNumberMap();
    journal_.MarkModified();
    return page;
}

}  // namespace tamborelle
