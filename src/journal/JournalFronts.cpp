// Journal's page-edit and save members: each hands the call to the part that
// does the work (JournalPageEditor, JournalSaver).
#include <utility>

#include "journal/Journal.h"
#include "journal/TamborelleDocument.h"
#include "layers/LayerStack.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle {

// ---- Saving ----

void Journal::AddMetadataSaveAction(CoroutineContextList& actions, bool waitForRunningSave) {
    // The actions go into the caller's list, which is of the type RunSaveContextsAsync takes, so
    // they can be gathered first and run later.
    saver_.AddMetadataSaveAction(actions, waitForRunningSave);
}

bool Journal::IsAutoSaveDue() {
    return saver_.IsAutoSaveDue();
}

void Journal::SavePage(const PagePtr& page, bool inPlace, bool option,
                       const std::shared_ptr<GPUContext>& context) {
    saver_.SavePage(page, inPlace, option, context);
}

bool Journal::WaitForRunningMetadataSave() {
    return saver_.WaitForRunningMetadataSave();
}

platform::Task<void> Journal::SaveAsync(bool flag, std::shared_ptr<GPUContext> context) {
    // Not a coroutine itself: the task handed back is the saver's own. The context came by value
    // and is moved on, which spares another change of its reference count.
    return saver_.SaveAsync(flag, std::move(context));
}

void Journal::SaveFireForget(std::shared_ptr<GPUContext> context) {
    // Gives the caller nothing to wait on; where the end of the save matters, SaveAsync returns a
    // task.
    saver_.SaveFireForget(std::move(context));
}

void Journal::AutoSaveFireForget(bool isCurrentJournal, std::int32_t viewerMode,
                                 std::shared_ptr<GPUContext> context) {
    // Whether this is the current journal, and the viewer's mode, come from the caller; neither is
    // looked up here.
    saver_.AutoSaveFireForget(isCurrentJournal, viewerMode, std::move(context));
}

void Journal::SaveOtherPagesFireForget(std::shared_ptr<GPUContext> context) {
    saver_.SaveOtherPagesFireForget(std::move(context));
}

platform::Task<void> Journal::RunSaveContextsAsync(CoroutineContextList pageActions,
                                                   CoroutineContextList commit) {
    // Both lists are taken by value and moved on. A caller that moves its lists in has given them
    // up, while one that passes them plainly keeps its own copies.
    return saver_.RunSaveContextsAsync(std::move(pageActions), std::move(commit));
}

platform::Task<void> Journal::RunInOneTransactionAsync(CoroutineContextList pageActions,
                                                       CoroutineContextList commit) {
    // Takes the same two lists as RunSaveContextsAsync, in the same order; since both have one
    // type, swapping them would still compile.
    return saver_.RunInOneTransactionAsync(std::move(pageActions), std::move(commit));
}

platform::Task<void> Journal::SaveAllJournalsAsync(std::vector<std::shared_ptr<Journal>> journals,
                                                   std::shared_ptr<GPUContext> context) {
    // Calls a static member rather than this journal's saver, because the work spans the journals
    // in the list.
    return JournalSaver::SaveAllJournalsAsync(std::move(journals), std::move(context));
}

void Journal::NoteSaveOutcome() {
    saver_.NoteSaveOutcome();
}

// ---- Page edits ----

SymmetryParams Journal::GetPageSymmetryParams(const PagePtr& page) {
    // Returned by value, so changing the result does nothing to the page until it is passed to
    // SetPageSymmetryParams. The frisket, stencil and grid getters work the same way. Like the
    // other plain fronts, this one does not check the page for null.
    return pageEditor_.GetPageSymmetryParams(page);
}

void Journal::SetPageSymmetryParams(const PagePtr& page, const SymmetryParams& params) {
    pageEditor_.SetPageSymmetryParams(page, params);
}

FrisketParams Journal::GetPageFrisketParams(const PagePtr& page) {
    return pageEditor_.GetPageFrisketParams(page);
}

void Journal::SetPageFrisketParams(const PagePtr& page, const FrisketParams& params) {
    pageEditor_.SetPageFrisketParams(page, params);
}

StencilParams Journal::GetPageStencilParams(const PagePtr& page) {
    return pageEditor_.GetPageStencilParams(page);
}

void Journal::SetPageStencilParams(const PagePtr& page, const StencilParams& params) {
    pageEditor_.SetPageStencilParams(page, params);
}

UserGridParams Journal::GetPageUserGridParams(const PagePtr& page) {
    return pageEditor_.GetPageUserGridParams(page);
}

bool Journal::SetPageUserGridParams(const PagePtr& page, const UserGridParams& params) {
    // Hands back a result, unlike the symmetry, frisket and stencil setters.
    return pageEditor_.SetPageUserGridParams(page, params);
}

bool Journal::SetPageViewState(const PagePtr& page, const PageViewState& state) {
    return pageEditor_.SetPageViewState(page, state);
}

void Journal::SetPageName(const PagePtr& page, const std::u16string& title) {
    pageEditor_.SetPageName(page, title);
}

void Journal::SetPageTitleIfUntitled(const PagePtr& page, const std::u16string& title) {
    // The test for an existing title is left to the editor, so a caller need not read the name
    // first.
    pageEditor_.SetPageTitleIfUntitled(page, title);
}

void Journal::SetPageOpaque(const PagePtr& page, bool opaque) {
    pageEditor_.SetPageOpaque(page, opaque);
}

void Journal::InvalidatePageRect(const PagePtr& page, const DoubleRect& rect) {
    // The rectangle has fractional sides; no rounding to whole pixels happens here.
    pageEditor_.InvalidatePageRect(page, rect);
}

void Journal::CopyPagePaletteTo(const PagePtr& page, std::shared_ptr<ColorPalette>& palette) {
    // The palette pointer is passed by reference, so the editor can replace it as well as fill
    // what it points to. Do not keep a raw pointer to the old palette across the call.
    pageEditor_.CopyPagePaletteTo(page, palette);
}

void Journal::SetPagePalette(const PagePtr& page, const ColorPalette& palette) {
    pageEditor_.SetPagePalette(page, palette);
}

void Journal::GetSelectionBounds(const PagePtr& page, bool& hasMask, bool& flag, LongRect& bounds) {
    // All three answers come back through references, so the caller has to supply variables for
    // each, even when only the bounds are wanted.
    pageEditor_.GetSelectionBounds(page, hasMask, flag, bounds);
}

void Journal::ApplyQueuedSelectionEdits(const PagePtr& page, const std::shared_ptr<GPUContext>& context) {
    pageEditor_.ApplyQueuedSelectionEdits(page, context);
}

std::shared_ptr<SelectionMask> Journal::MakeSelectionMask(const PagePtr& page) {
    return pageEditor_.MakeSelectionMask(page);
}

bool Journal::PushStateModification(StateModification& state, const PagePtr& page) {
    // The state is passed by non-const reference and may come back changed.
    return pageEditor_.PushStateModification(state, page);
}

std::shared_ptr<ColorProfile> Journal::GetPageColorProfile(const PagePtr& page) {
    return pageEditor_.GetPageColorProfile(page);
}

std::shared_ptr<GPUTexture2D> Journal::GetPageTextureClone(const PagePtr& page, bool masked,
                                                           const std::shared_ptr<GPUContext>& context) {
    return pageEditor_.GetPageTextureClone(page, masked, context);
}

void Journal::GetCurrentLayer(const PagePtr& page, std::shared_ptr<PixelLayer>& layerOut,
                              std::shared_ptr<SelectionMask>& maskOut) {
    // Both results are shared pointers, so the caller keeps the layer and the mask alive even if
    // the page lets go of them afterwards.
    pageEditor_.GetCurrentLayer(page, layerOut, maskOut);
}

std::shared_ptr<VirtualCPUGPUImage> Journal::GetSamplingImage(const PagePtr& page,
                                                              const std::shared_ptr<GPUContext>& context,
                                                              bool readBack) {
    return pageEditor_.GetSamplingImage(page, context, readBack);
}

void Journal::RequestPageGPUResidency(const PagePtr& page, const std::shared_ptr<GPUContext>& context) {
    pageEditor_.RequestPageGPUResidency(page, context);
}

void Journal::PreparePageForEditing(const PagePtr& page, const std::shared_ptr<GPUContext>& context) {
    pageEditor_.PreparePageForEditing(page, context);
}

void Journal::PrepareAdjacentPages(const std::shared_ptr<GPUContext>& context) {
    // Takes no page: which ones count as adjacent is worked out by the editor.
    pageEditor_.PrepareAdjacentPages(context);
}

void Journal::SampleColorAt(const PagePtr& page, const DoublePoint& point, TRGBColor& color,
                            const std::shared_ptr<GPUContext>& context) {
    pageEditor_.SampleColorAt(page, point, color, context);
}

void Journal::GetUserGridGeometry(const PagePtr& page, UserGridGeometry& geometry) {
    pageEditor_.GetUserGridGeometry(page, geometry);
}

void Journal::CommitStroke(const PagePtr& page, const DirtyTileBitmap& tiles, std::int32_t kind,
                           UndoRecordKind undoKind, const std::shared_ptr<GPUContext>& context) {
    // The changed area is given as a bitmap of tiles, where CommitFill takes one rectangle.
    pageEditor_.CommitStroke(page, tiles, kind, undoKind, context);
}

void Journal::CommitFill(const PagePtr& page, const LongRect& region, std::int32_t kind,
                         UndoRecordKind undoKind, const std::shared_ptr<GPUContext>& context) {
    pageEditor_.CommitFill(page, region, kind, undoKind, context);
}

void Journal::CommitSelectionChange(const PagePtr& page, std::shared_ptr<SelectionMask> mask,
                                    const LongRect& region, const std::shared_ptr<GPUContext>& context,
                                    UndoRecordKind undoKind) {
    // The mask's pointer is moved on, so a caller that still needs the mask has to keep its own.
    // Note that the undo kind comes last here, after the context, unlike in CommitStroke and
    // CommitFill.
    pageEditor_.CommitSelectionChange(page, std::move(mask), region, context, undoKind);
}

void Journal::FillCurrentLayer(const TRGBColor& color, float opacity, const PagePtr& page,
                               bool preserveTransparency, const std::shared_ptr<GPUContext>& context) {
    pageEditor_.FillCurrentLayer(color, opacity, page, preserveTransparency, context);
}

bool Journal::AddLayerFromImage(const std::shared_ptr<GPUCPUTexture2D>& image, const DoubleRect& placement,
                                const PagePtr& page, const std::shared_ptr<GPUContext>& context) {
    return pageEditor_.AddLayerFromImage(image, placement, page, context);
}

Journal::PagePtr Journal::AddPageFromImage(const std::shared_ptr<GPUCPUTexture2D>& image,
                                           const std::u16string& name, std::shared_ptr<ColorProfile> profile,
                                           const std::shared_ptr<GPUContext>& context) {
    // Returns the page itself rather than a yes or no as AddLayerFromImage does; the profile is
    // moved on to the editor.
    return pageEditor_.AddPageFromImage(image, name, std::move(profile), context);
}

std::int64_t Journal::GetCurrentLayerId(const PagePtr& page) {
    // The id is signed here, but the layer calls take it unsigned: a value of -1 passed on would
    // become 18446744073709551615. Look at the sign before using the result as a layer id.
    return pageEditor_.GetCurrentLayerId(page);
}

std::uint64_t Journal::GetCurrentLayerListIndex(const PagePtr& page) {
    return pageEditor_.GetCurrentLayerListIndex(page);
}

std::uint64_t Journal::GetLayerListIndex(const PagePtr& page, std::uint64_t layerId) {
    // The page comes first here, while the opacity and blend mode getters below take the layer id
    // first.
    return pageEditor_.GetLayerListIndex(page, layerId);
}

float Journal::GetLayerOpacity(std::uint64_t layerId, const PagePtr& page) {
    return pageEditor_.GetLayerOpacity(layerId, page);
}

std::uint32_t Journal::GetLayerBlendMode(std::uint64_t layerId, const PagePtr& page) {
    return pageEditor_.GetLayerBlendMode(layerId, page);
}

bool Journal::CanAddLayer(const PagePtr& page) {
    // The answer holds for the moment of the call. AddLayer returns a result of its own, and that
    // is the one to act on.
    return pageEditor_.CanAddLayer(page);
}

bool Journal::CanDeleteLayer(const PagePtr& page) {
    return pageEditor_.CanDeleteLayer(page);
}

bool Journal::GetPageLayerBudget(const PagePtr& page, std::int32_t& excess) {
    return pageEditor_.GetPageLayerBudget(page, excess);
}

bool Journal::AddLayer(const PagePtr& page, std::uint64_t& layerIdOut, const std::u16string& name,
                       std::uint64_t& positionOut, std::shared_ptr<const LayerThumbnail>* thumbnailOut,
                       const std::shared_ptr<GPUContext>& context) {
    // The thumbnail pointer is passed on as it came, null included, while the id and the position
    // are references and need real variables.
    return pageEditor_.AddLayer(page, layerIdOut, name, positionOut, thumbnailOut, context);
}

bool Journal::DeleteLayer(std::uint64_t layerId, const PagePtr& page, std::uint64_t& positionOut,
                          const std::shared_ptr<GPUContext>& context) {
    return pageEditor_.DeleteLayer(layerId, page, positionOut, context);
}

bool Journal::DuplicateLayer(const PagePtr& page, std::uint64_t& layerIdInOut, std::uint64_t& positionOut,
                             const std::shared_ptr<GPUContext>& context) {
    // The id is a reference that the editor can overwrite, so keep a copy if the source layer's id
    // is needed after the call.
    return pageEditor_.DuplicateLayer(page, layerIdInOut, positionOut, context);
}

bool Journal::MergeLayers(Merge merge, const PagePtr& page, std::uint64_t& layerIdInOut,
                          std::uint64_t& positionOut, const std::shared_ptr<GPUContext>& context,
                          std::shared_ptr<const LayerThumbnail>* thumbnailOut) {
    // As in DuplicateLayer, the id passed in can be overwritten. The thumbnail comes after the
    // context here, the other way round from AddLayer.
    return pageEditor_.MergeLayers(merge, page, layerIdInOut, positionOut, context, thumbnailOut);
}

void Journal::SetLayerVisibilityWithUndo(std::uint64_t layerId, bool visible, const PagePtr& page) {
    pageEditor_.SetLayerVisibilityWithUndo(layerId, visible, page);
}

void Journal::SetLayerOpacity(std::uint64_t layerId, float opacity, const PagePtr& page) {
    pageEditor_.SetLayerOpacity(layerId, opacity, page);
}

void Journal::SetLayerOpacityWithUndo(std::uint64_t layerId, float fromOpacity, float toOpacity,
                                      const PagePtr& page) {
    // The caller gives the starting value because the layer may already show a newer one: a drag
    // from 1.0 through 0.7 to 0.4 can set each value with SetLayerOpacity and then be recorded as
    // one step from 1.0 to 0.4.
    pageEditor_.SetLayerOpacityWithUndo(layerId, fromOpacity, toOpacity, page);
}

void Journal::SetLayerBlendMode(std::uint64_t layerId, std::uint32_t mode, const PagePtr& page) {
    pageEditor_.SetLayerBlendMode(layerId, mode, page);
}

void Journal::SetLayerBlendModeCaptureUndo(std::uint64_t layerId, std::uint32_t mode, const PagePtr& page) {
    // Unlike the opacity call, this one is given no earlier value. Use it in place of
    // SetLayerBlendMode, not after it.
    pageEditor_.SetLayerBlendModeCaptureUndo(layerId, mode, page);
}

bool Journal::ReorderLayers(const std::vector<std::uint64_t>& layerIds, const PagePtr& page) {
    // The list is passed on unchecked, doubled or unknown ids included, so look at the result.
    return pageEditor_.ReorderLayers(layerIds, page);
}

std::shared_ptr<const LayerThumbnail> Journal::MakeLayerThumbnail(const PagePtr& page,
                                                                  const std::shared_ptr<GPUContext>& context,
                                                                  std::uint64_t layerId) {
    // The thumbnail is shared and const: holders can keep it as long as they like, but cannot
    // change it through this pointer.
    return pageEditor_.MakeLayerThumbnail(page, context, layerId);
}

std::shared_ptr<const LayerThumbnail> Journal::MakePageThumbnail(const PagePtr& page,
                                                                 const std::shared_ptr<GPUContext>& context,
                                                                 bool checkerboard) {
    return pageEditor_.MakePageThumbnail(page, context, checkerboard);
}

bool Journal::GetLayerItems(const PagePtr& page, std::vector<LayerRecord>& records,
                            std::vector<std::shared_ptr<const LayerThumbnail>>& thumbnails,
                            std::uint64_t& currentIndexOut, const std::shared_ptr<GPUContext>& context) {
    // The vectors belong to the caller and are filled through references; the thumbnails in them
    // are shared, not copied.
    return pageEditor_.GetLayerItems(page, records, thumbnails, currentIndexOut, context);
}

bool Journal::InvalidateTransformBounds(const PagePtr& page, LongRect& bounds) {
    // The bounds are a reference that the editor can change, so keep a copy if the old ones are
    // still needed.
    return pageEditor_.InvalidateTransformBounds(page, bounds);
}

// Clears the undo load failure and has the layer stack repair its lost pixels. Only a null page
// gives false; true means that the repair ran, not that anything was lost.
bool Journal::RepairPage(const PagePtr& page) {
    if (!page) {
        return false;
    }
    {
        // The journal's mutex is taken before the page's. Code that holds both has to keep this
        // order, or two threads could each wait for the other.
        std::lock_guard journalLock(Mutex());
        std::lock_guard pageLock(page->Mutex());
        // A page may be without an undo supervisor or a layer stack; each part is handled by
        // itself, so lacking one does not stop the other's repair.
        if (const std::shared_ptr<UndoSupervisor>& undo = page->GetUndoSupervisor()) {
            undo->ClearLoadFailure();
        }
        if (const std::shared_ptr<LayerStack>& stack = page->GetLayerStack()) {
            stack->RepairLostPixels();
        }
    }
    // Called after the inner scope has released both locks. The journal is marked even when there
    // was nothing to repair.
    MarkModified();
    return true;
}

}  // namespace tamborelle
