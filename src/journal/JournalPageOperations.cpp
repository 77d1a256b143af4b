// The journal's page and layer operations: each takes the locks in the
// journal's order, refuses silently when the journal or page cannot do the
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

bool StackIdle(const std::shared_ptr<LayerStack>& stack) {
    return !stack || !stack->IsBusy();
}

// The page colour as bytes, each channel rounded to the nearest.
TRGB24Color ByteColor(const TRGBColor& color) {
    const auto channel = [](float c) { return static_cast<std::int32_t>(c * 255.0f + 0.5f); };
    return TRGB24Color(channel(color.red), channel(color.green), channel(color.blue));
}

void RaiseRedraw(const std::shared_ptr<GPUResources>& hub) {
    if (hub) {
        hub->RequestRedraw();
    }
}

}  // namespace

bool Journal::PageEditable(const PagePtr& page) {
    return page && IsAlive() && !WaitWhilePageBusy(page) && page->IsReadyForEditing();
}

// ---- Page parameters ----

namespace {

// Page records are copied whole: out of the page without a lock, in under the journal lock.
template <typename T>
T CopyOut(const Journal::PagePtr& page, const T& (TamborelleDocument::*get)() const) {
    return page ? ((*page).*get)() : T{};
}
template <typename T>
void CopyIn(Journal& journal, const Journal::PagePtr& page, void (TamborelleDocument::*set)(const T&),
            const T& value) {
    if (page) {
        std::lock_guard lock(journal.Mutex());
        ((*page).*set)(value);
    }
}

}  // namespace

SymmetryParams Journal::GetPageSymmetryParams(const PagePtr& page) {
    return CopyOut(page, &TamborelleDocument::GetSymmetryParams);
}
void Journal::SetPageSymmetryParams(const PagePtr& page, const SymmetryParams& params) {
    CopyIn(*this, page, &TamborelleDocument::SetSymmetryParams, params);
}
FrisketParams Journal::GetPageFrisketParams(const PagePtr& page) {
    return CopyOut(page, &TamborelleDocument::GetFrisketParams);
}
void Journal::SetPageFrisketParams(const PagePtr& page, const FrisketParams& params) {
    CopyIn(*this, page, &TamborelleDocument::SetFrisketParams, params);
}
StencilParams Journal::GetPageStencilParams(const PagePtr& page) {
    return CopyOut(page, &TamborelleDocument::GetStencilParams);
}
void Journal::SetPageStencilParams(const PagePtr& page, const StencilParams& params) {
    CopyIn(*this, page, &TamborelleDocument::SetStencilParams, params);
}
UserGridParams Journal::GetPageUserGridParams(const PagePtr& page) {
    return CopyOut(page, &TamborelleDocument::GetUserGridParams);
}
bool Journal::SetPageUserGridParams(const PagePtr& page, const UserGridParams& params) {
    if (!page) {
        return false;
    }
    std::lock_guard lock(journalLock_);
    if (!page->SetUserGridParams(params)) {
        return false;
    }
    MarkModified();
    return true;
}
bool Journal::SetPageViewState(const PagePtr& page, const PageViewState& state) {
    if (!page) {
        return false;
    }
    std::lock_guard lock(journalLock_);
    return page->SetViewState(state);
}

// ---- Page operations ----

void Journal::SetPageName(const PagePtr& page, const std::u16string& title) {
    if (!page) {
        return;
    }
    std::lock_guard lock(journalLock_);
    if (!IsAlive()) {
        return;
    }
    {
        std::lock_guard pageLock(page->Mutex());
        if (page->Title() != title) {
            page->SetTitle(title);
        }
    }
    MarkModified();
}

void Journal::SetPageTitleIfUntitled(const PagePtr& page, const std::u16string& title) {
    if (!page || !IsAlive()) {
        return;
    }
    std::lock_guard pageLock(page->Mutex());
    if (page->Title().empty() || page->Title() == u"untitled") {
        page->SetTitle(title);
    }
}

void Journal::SetPageOpaque(const PagePtr& page, bool opaque) {
    if (!page) {
        return;
    }
    std::lock_guard lock(journalLock_);
    page->SetPageColorOpaque(opaque ? 1 : 0);
    if (page->GetLayerStack()) {
        std::lock_guard stackLock(page->GetLayerStack()->Mutex());
        page->GetLayerStack()->SetShowPageColor(opaque);
        page->GetLayerStack()->InvalidateWholePage();
    }
    MarkModified();
}

void Journal::InvalidatePageRect(const PagePtr& page, const DoubleRect& rect) {
    if (!page) {
        return;
    }
    std::lock_guard lock(journalLock_);
    if (IsAlive()) {
        page->InvalidateRect(rect);
    }
}

void Journal::CopyPagePaletteTo(const PagePtr& page, std::shared_ptr<ColorPalette>& palette) {
    if (!page) {
        return;
    }
    std::lock_guard lock(journalLock_);
    if (IsAlive()) {
        page->ApplyColorsToPalette(palette);
    }
}

void Journal::SetPagePalette(const PagePtr& page, const ColorPalette& palette) {
    if (!page) {
        return;
    }
    std::lock_guard lock(journalLock_);
    if (page->StoreColorsFromPalette(palette)) {
        MarkModified();
    }
}

void Journal::GetSelectionBounds(const PagePtr& page, bool& hasMask, bool& flag, LongRect& bounds) {
    if (!page) {
        return;
    }
    std::lock_guard lock(journalLock_);
    if (!ready_.load()) {
        return;
    }
    std::lock_guard pageLock(page->Mutex());
    if (!page->GetLayerStack()) {
        return;
    }
    std::lock_guard stackLock(page->GetLayerStack()->Mutex());
    const std::shared_ptr<SelectionMask>& mask = page->GetLayerStack()->GetSelectionMask();
    hasMask = mask != nullptr;
    flag = false;
    bounds = LongRect{0, 0, 0, 0};
    if (mask) {
        std::lock_guard maskLock(mask->Mutex());
        bounds = mask->VisibleBounds();
    }
}

std::shared_ptr<SelectionMask> Journal::MakeSelectionMask(const PagePtr& page) {
    if (!page) {
        return nullptr;
    }
    EditLock locks(*this);
    if (!IsAlive()) {
        return nullptr;
    }
    std::lock_guard pageLock(page->Mutex());
    SelectionMaskRecord record;
    record.maskId = page->GetLayerStack() ? page->GetLayerStack()->TakeNextMaskId() : 0;
    record.creationTime = clock_.unixSeconds();
    record.modificationTime = record.creationTime;
    return SelectionMask::Create(page->PageId(), static_cast<std::int32_t>(page->Width()),
                                 static_cast<std::int32_t>(page->Height()), page->MaskFormat(), record,
                                 page->Folder(), page->Hub());
}

bool Journal::PushStateModification(StateModification& state, const PagePtr& page) {
    if (!page) {
        return false;
    }
    std::lock_guard lock(journalLock_);
    if (!IsAlive()) {
        return false;
    }
    std::lock_guard pageLock(page->Mutex());
    if (!page->GetUndoSupervisor() || !page->GetLayerStack()) {
        return false;
    }
    std::lock_guard stackLock(page->GetLayerStack()->Mutex());
    return page->GetLayerStack()->StateModifications().Push(std::move(state));
}

std::shared_ptr<ColorProfile> Journal::GetPageColorProfile(const PagePtr& page) {
    if (!page) {
        return nullptr;
    }
    std::lock_guard lock(journalLock_);
    if (!IsAlive() || page->IsBusy()) {
        return nullptr;
    }
    return page->GetColorProfile();
}

std::shared_ptr<GPUTexture2D> Journal::GetPageTextureClone(const PagePtr& page, bool masked,
                                                           const std::shared_ptr<GPUContext>& context) {
    if (!page) {
        return nullptr;
    }
    std::lock_guard lock(journalLock_);
    if (!IsAlive() || WaitWhilePageBusy(page)) {
        return nullptr;
    }
    std::lock_guard pageLock(page->Mutex());
    return page->GetLayerStack() ? page->GetLayerStack()->GetCompositeTextureClone(masked, context) : nullptr;
}

void Journal::GetCurrentLayer(const PagePtr& page, std::shared_ptr<PixelLayer>& layerOut,
                              std::shared_ptr<SelectionMask>& maskOut) {
    if (!page) {
        return;
    }
    std::lock_guard lock(journalLock_);
    if (!IsAlive()) {
        return;
    }
    std::lock_guard pageLock(page->Mutex());
    if (!page->GetLayerStack()) {
        return;
    }
    std::lock_guard stackLock(page->GetLayerStack()->Mutex());
    maskOut = page->GetLayerStack()->GetSelectionMask();
    layerOut = page->GetLayerStack()->CurrentLayerLocked();
}

std::shared_ptr<VirtualCPUGPUImage> Journal::GetSamplingImage(const PagePtr& page,
                                                              const std::shared_ptr<GPUContext>& context,
                                                              bool readBack) {
    if (!page) {
        return nullptr;
    }
    EditLock locks(*this);
    if (!IsAlive()) {
        return nullptr;
    }
    std::lock_guard pageLock(page->Mutex());
    return page->GetLayerStack() ? page->GetLayerStack()->GetSamplingImage(context, readBack) : nullptr;
}

void Journal::RequestPageGPUResidency(const PagePtr& page, const std::shared_ptr<GPUContext>& context) {
    if (!page || !IsAlive()) {
        return;
    }
    EditLock locks(*this);
    page->RequestGPUResidency(context);
}

void Journal::PreparePageForEditing(const PagePtr& page, const std::shared_ptr<GPUContext>& context) {
    if (!page || !IsAlive()) {
        return;
    }
    EditLock locks(*this);
    if (!page->IsReadyForEditing()) {
        page->PrepareForEditing(context);
    }
}

void Journal::PrepareAdjacentPages(const std::shared_ptr<GPUContext>& context) {
    EditLock locks(*this);
    if (IsBusy()) {
        return;
    }
    const std::uint32_t current = currentPageId_.load();
    if (const PagePtr next = GetNextPage(current)) {
        next->RequestGPUResidency(context);
    }
    if (const PagePtr previous = GetPreviousPage(current)) {
        previous->RequestGPUResidency(context);
    }
}

void Journal::SampleColorAt(const PagePtr& page, const DoublePoint& point, TRGBColor& color,
                            const std::shared_ptr<GPUContext>& context) {
    if (!page) {
        return;
    }
    EditLock locks(*this);
    if (page->IsBusy() || !IsAlive()) {
        return;
    }
    std::lock_guard pageLock(page->Mutex());
    if (page->IsBlank() || !pageparts::UndoIdle(page->GetUndoSupervisor()) || !page->GetLayerStack() ||
        page->GetLayerStack()->IsBusy()) {
        color = TRGBColor(1.0f, 1.0f, 1.0f);
        return;
    }
    page->GetLayerStack()->GetColorAt(point, color, context);
}

void Journal::GetUserGridGeometry(const PagePtr& page, UserGridGeometry& geometry) {
    if (page) {
        geometry = ComputeUserGridGeometry(page->GetUserGridParams(), dpi_, width_);
    }
}

// ---- Commits of tool work ----

namespace {

// The common frame of the tool commits: G+J, alive, P; the work when the page
// has its undo supervisor and layer stack; the kind counted on the page, and
// modified after P.
template <typename Work>
void CommitToolWork(Journal& journal, const Journal::PagePtr& page, std::int32_t kind, Work work) {
    if (!page) {
        return;
    }
    Journal::EditLock locks(journal);
    if (!journal.IsAlive()) {
        return;
    }
    {
        std::lock_guard pageLock(page->Mutex());
        if (page->GetUndoSupervisor() && page->GetLayerStack()) {
            work(*page->GetLayerStack(), page->GetUndoSupervisor(),
                 static_cast<std::uint64_t>(journal.Clock().unixSeconds()));
        }
        page->CountEdit(static_cast<std::uint32_t>(kind));
    }
    journal.MarkModified();
}

}  // namespace

void Journal::CommitStroke(const PagePtr& page, const DirtyTileBitmap& tiles, std::int32_t kind,
                           UndoRecordKind undoKind, const std::shared_ptr<GPUContext>& context) {
    CommitToolWork(*this, page, kind, [&](LayerStack& stack, const auto& undo, std::uint64_t time) {
        stack.CaptureCurrentLayerEdit(context, tiles, undo, time, kind, undoKind);
    });
}

void Journal::CommitSelectionChange(const PagePtr& page, std::shared_ptr<SelectionMask> mask,
                                    const LongRect& region, const std::shared_ptr<GPUContext>& context) {
    CommitToolWork(*this, page, kMagicWandKind, [&](LayerStack& stack, const auto& undo, std::uint64_t time) {
        std::shared_ptr<SelectionMask> before;
        {
            std::lock_guard stackLock(stack.Mutex());
            before = stack.GetSelectionMask();
        }
        stack.SetSelectionMaskCaptureUndo(std::move(before), std::move(mask), context, region, undo, time,
                                          kMagicWandKind, KindFromValue(kMagicWandKind));
    });
}

void Journal::CommitFill(const PagePtr& page, const LongRect& region, std::int32_t kind,
                         UndoRecordKind undoKind, const std::shared_ptr<GPUContext>& context) {
    if (!page) {
        return;
    }
    EditLock locks(*this);
    if (!IsAlive()) {
        return;
    }
    page->RecordLayerPixelChange(context, region, static_cast<std::uint64_t>(clock_.unixSeconds()), kind,
                                 undoKind);
    MarkModified();
}

void Journal::FillCurrentLayer(const TRGBColor& color, float opacity, const PagePtr& page,
                               const std::shared_ptr<GPUContext>& context) {
    if (!page) {
        return;
    }
    EditLock locks(*this);
    if (WaitWhilePageBusy(page) || !page->IsReadyForEditing()) {
        return;
    }
    {
        std::lock_guard pageLock(page->Mutex());
        if (page->GetLayerStack()) {
            page->GetLayerStack()->FillCurrentLayer_CaptureUndo(
                color, opacity, page->GetFrisketParams().visible, false, page->GetFrisketParams(),
                page->GetStencilParams(), page->GetUndoSupervisor(), context,
                static_cast<std::uint64_t>(clock_.unixSeconds()));
        }
        page->IncrementStatisticsCounter(kFillCounter);
    }
    RaiseRedraw(gpuResources_);
    MarkModified();
}

// ---- Images ----

DoubleRect Journal::FitImageIntoPage(double imageWidth, double imageHeight, double pageWidth,
                                     double pageHeight) {
    if (!(imageWidth > 0.0) || !(imageHeight > 0.0)) {
        return DoubleRect{0.0, 0.0, 0.0, 0.0};
    }
    const double scale = std::min({pageHeight / imageHeight, pageWidth / imageWidth, 1.0});
    const double left = (pageWidth - scale * imageWidth) / 2.0;
    const double top = (pageHeight - scale * imageHeight) / 2.0;
    return DoubleRect{left, top, left + scale * imageWidth, top + scale * imageHeight};
}

bool Journal::AddLayerFromImage(const std::shared_ptr<GPUCPUTexture2D>& image, const DoubleRect& placement,
                                const PagePtr& page, const std::shared_ptr<GPUContext>& context) {
    if (!image || !page || !CanAddLayer(page)) {
        return false;
    }
    EditLock locks(*this);
    if (!PageEditable(page)) {
        return false;
    }
    {
        std::lock_guard pageLock(page->Mutex());
        if (!page->GetLayerStack() ||
            (page->GetUndoSupervisor() && pageparts::UndoStoreLoadingOrSaving(*page->GetUndoSupervisor())) ||
            page->GetLayerStack()->IsLoadingOrSaving()) {
            return false;
        }
        page->GetLayerStack()->AddLayerFromTexture_CaptureUndo(
            image, context, placement, page->GetUndoSupervisor(),
            static_cast<std::uint64_t>(clock_.unixSeconds()), 0);
        page->IncrementStatisticsCounter(kImagePlacedCounter);
    }
    RaiseRedraw(gpuResources_);
    MarkModified();
    return true;
}

Journal::PagePtr Journal::AddPageFromImage(const std::shared_ptr<GPUCPUTexture2D>& image,
                                           const std::u16string& pageName,
                                           std::shared_ptr<ColorProfile> profile,
                                           const std::shared_ptr<GPUContext>& context) {
    EditLock locks(*this);
    // Checked again under the lock: another page may have been added meanwhile.
    if (pages_.size() >= kMaxPages || !IsAlive()) {
        return nullptr;
    }
    PagePtr page = MakePage(std::move(profile));
    {
        std::lock_guard pageLock(page->Mutex());
        if (image && page->GetLayerStack() &&
            !pageparts::UndoStoreLoadingOrSaving(*page->GetUndoSupervisor()) &&
            !page->GetLayerStack()->IsLoadingOrSaving()) {
            const DoubleRect placement = FitImageIntoPage(image->Width(), image->Height(),
                                                          double(page->Width()), double(page->Height()));
            page->GetLayerStack()->CompositeTextureIntoCurrentLayer(image, context, placement);
            page->IncrementStatisticsCounter(kImagePlacedCounter);
        }
        if (!pageName.empty()) {
            page->SetTitle(pageName);
        }
    }
    pages_.push_back(page);
    RebuildPageNumberMap();
    MarkModified();
    return page;
}

// ---- Layer queries ----

std::int64_t Journal::GetCurrentLayerId(const PagePtr& page) {
    if (!page) {
        return 0;
    }
    std::lock_guard lock(journalLock_);
    if (WaitWhilePageBusy(page)) {
        return 0;
    }
    return page->GetCurrentLayerId();
}

std::uint64_t Journal::GetCurrentLayerListIndex(const PagePtr& page) {
    if (!page) {
        return 0;
    }
    std::lock_guard lock(journalLock_);
    if (WaitWhilePageBusy(page) || !page->GetLayerStack()) {
        return 0;
    }
    std::lock_guard stackLock(page->GetLayerStack()->Mutex());
    return page->GetLayerStack()->CurrentPositionFromTopLocked();
}

std::uint64_t Journal::GetLayerListIndex(const PagePtr& page, std::uint64_t layerId) {
    if (!page) {
        return 0;
    }
    std::lock_guard lock(journalLock_);
    if (WaitWhilePageBusy(page) || !page->GetLayerStack()) {
        return 0;
    }
    LayerStack& stack = *page->GetLayerStack();
    std::lock_guard stackLock(stack.Mutex());
    const std::uint64_t count = stack.Layers().size();
    std::uint64_t position = 0;
    if (!stack.FindLayerLocked(layerId, &position)) {
        return count > 0 ? count - 1 : 0;
    }
    return count - position - 1;
}

float Journal::GetLayerOpacity(std::uint64_t layerId, const PagePtr& page) {
    if (!page) {
        return 0.0f;
    }
    std::lock_guard lock(journalLock_);
    if (!PageEditable(page)) {
        return 0.0f;
    }
    return page->GetLayerOpacity(layerId);
}

std::uint32_t Journal::GetLayerBlendMode(std::uint64_t layerId, const PagePtr& page) {
    if (!page) {
        return 0;
    }
    std::lock_guard lock(journalLock_);
    if (!PageEditable(page)) {
        return 0;
    }
    return page->GetLayerBlendMode(layerId);
}

bool Journal::CanAddLayer(const PagePtr& page) {
    if (!page || !page->GetLayerStack() || !page->Hub()) {
        return false;
    }
    std::lock_guard lock(journalLock_);
    std::uint32_t residentLimit = 0;
    const std::uint64_t limit =
        page->Hub()->LayerLimitsForImage(page->Width(), page->Height(), page->LayerFormat(), residentLimit);
    std::lock_guard pageLock(page->Mutex());
    return page->GetLayerStack()->LayerCount() < limit;
}

bool Journal::CanDeleteLayer(const PagePtr& page) {
    if (!page) {
        return false;
    }
    std::lock_guard lock(journalLock_);
    if (!PageEditable(page) || !page->GetLayerStack()) {
        return false;
    }
    return page->GetLayerStack()->LayerCount() > 1;
}

bool Journal::GetPageLayerBudget(const PagePtr& page, std::int32_t& excess) {
    if (!page) {
        return false;
    }
    std::lock_guard lock(journalLock_);
    excess = 0;
    std::lock_guard pageLock(page->Mutex());
    return page->GetLayerStack() && page->GetLayerStack()->FitsGPUBudget(excess);
}

// ---- Layer changes ----

bool Journal::AddLayer(const PagePtr& page, std::uint64_t& layerIdOut, const std::u16string& layerName,
                       std::uint64_t& positionOut, std::shared_ptr<const LayerThumbnail>* thumbnailOut,
                       const std::shared_ptr<GPUContext>& context) {
    if (!page || !CanAddLayer(page)) {
        return false;
    }
    EditLock locks(*this);
    if (!PageEditable(page)) {
        return false;
    }
    page->AddBlankLayer(static_cast<std::uint64_t>(clock_.unixSeconds()), layerIdOut, positionOut, layerName);
    MarkModified();
    if (thumbnailOut) {
        *thumbnailOut = MakeLayerThumbnail(page, context, layerIdOut);
    }
    return true;
}

bool Journal::DeleteLayer(std::uint64_t layerId, const PagePtr& page, std::uint64_t& positionOut,
                          const std::shared_ptr<GPUContext>& context) {
    if (!page) {
        return false;
    }
    EditLock locks(*this);
    if (!PageEditable(page)) {
        return false;
    }
    {
        std::lock_guard pageLock(page->Mutex());
        if (!page->GetLayerStack() || page->GetLayerStack()->LayerCount() < 2) {
            return false;
        }
        if (pageparts::UndoIdle(page->GetUndoSupervisor()) && StackIdle(page->GetLayerStack())) {
            page->GetLayerStack()->DeleteLayer(layerId, positionOut, page->GetUndoSupervisor(), context,
                                               static_cast<std::uint64_t>(clock_.unixSeconds()));
            RaiseRedraw(gpuResources_);
        }
    }
    MarkModified();
    return true;
}

bool Journal::DuplicateLayer(const PagePtr& page, std::uint64_t& layerIdInOut, std::uint64_t& positionOut,
                             const std::shared_ptr<GPUContext>& context) {
    if (!page || !CanAddLayer(page)) {
        return false;
    }
    EditLock locks(*this);
    if (!PageEditable(page)) {
        return false;
    }
    {
        std::lock_guard pageLock(page->Mutex());
        if (page->GetLayerStack() && pageparts::UndoIdle(page->GetUndoSupervisor()) &&
            StackIdle(page->GetLayerStack())) {
            page->GetLayerStack()->SetCurrentLayerByIdLocked(static_cast<std::int64_t>(layerIdInOut));
            page->GetLayerStack()->Duplicate(page->GetUndoSupervisor(), context,
                                             static_cast<std::uint64_t>(clock_.unixSeconds()), layerIdInOut,
                                             positionOut);
            RaiseRedraw(gpuResources_);
        }
    }
    MarkModified();
    return true;
}

bool Journal::MergeLayers(Merge merge, const PagePtr& page, std::uint64_t& layerIdInOut,
                          std::uint64_t& positionOut, const std::shared_ptr<GPUContext>& context,
                          std::shared_ptr<const LayerThumbnail>* thumbnailOut) {
    if (!page) {
        return false;
    }
    EditLock locks(*this);
    if (!PageEditable(page)) {
        return false;
    }
    bool merged = false;
    {
        std::lock_guard pageLock(page->Mutex());
        if (!page->GetLayerStack() || !pageparts::UndoIdle(page->GetUndoSupervisor()) ||
            !StackIdle(page->GetLayerStack())) {
            return false;
        }
        LayerStack& stack = *page->GetLayerStack();
        {
            std::lock_guard stackLock(stack.Mutex());
            stack.SetCurrentLayerByIdLocked(static_cast<std::int64_t>(layerIdInOut));
        }
        const auto time = static_cast<std::uint64_t>(clock_.unixSeconds());
        switch (merge) {
            case Merge::Visible:
                merged =
                    stack.MergeVisible(page->GetUndoSupervisor(), context, time, layerIdInOut, positionOut);
                break;
            case Merge::Up:
                merged = stack.MergeUp(page->GetUndoSupervisor(), context, time, layerIdInOut, positionOut);
                break;
            case Merge::Down:
                merged = stack.MergeDown(page->GetUndoSupervisor(), context, time, layerIdInOut, positionOut);
                break;
        }
        if (merged) {
            RaiseRedraw(gpuResources_);
        }
    }
    if (merged) {
        if (thumbnailOut) {
            *thumbnailOut = MakeLayerThumbnail(page, context, layerIdInOut);
        }
        MarkModified();
    }
    return merged;
}

std::shared_ptr<const LayerThumbnail> Journal::MakeLayerThumbnail(const PagePtr& page,
                                                                  const std::shared_ptr<GPUContext>& context,
                                                                  std::uint64_t layerId) {
    if (!page || !context) {
        return nullptr;
    }
    // Recursive: add and merge call this holding both already.
    EditLock locks(*this);
    std::shared_ptr<GPUTexture2D> image;
    MatteBackground background;
    {
        std::lock_guard pageLock(page->Mutex());
        if (!page->GetLayerStack()) {
            return nullptr;
        }
        if (IsAlive()) {
            background.color = ByteColor(page->PageColor());
        }
        std::lock_guard stackLock(page->GetLayerStack()->Mutex());
        const std::shared_ptr<PixelLayer> layer = page->GetLayerStack()->FindLayerLocked(layerId);
        if (!layer) {
            return nullptr;
        }
        std::lock_guard layerLock(layer->Mutex());
        if (layer->Image()) {
            image = layer->Image()->GetCloneOfGPUTexture(context);
        }
    }
    if (!image) {
        return nullptr;
    }
    return MakeThumbnailOfTexture(*image, kThumbnailWidth, kThumbnailHeight, background, page->Hub(),
                                  *context);
}

bool Journal::GetLayerItems(const PagePtr& page, std::vector<LayerRecord>& records,
                            std::vector<std::shared_ptr<const LayerThumbnail>>& thumbnails,
                            std::uint64_t& currentIndexOut, const std::shared_ptr<GPUContext>& context) {
    records.clear();
    thumbnails.clear();
    if (!page) {
        return false;
    }
    EditLock locks(*this);
    if (WaitWhilePageBusy(page)) {
        return false;
    }
    std::lock_guard pageLock(page->Mutex());
    if (!page->GetLayerStack()) {
        return false;
    }
    LayerStack& stack = *page->GetLayerStack();
    if (!stack.RequestLayerThumbnails(
            records, thumbnails, context, static_cast<std::int32_t>(kThumbnailWidth),
            static_cast<std::int32_t>(kThumbnailHeight), ByteColor(page->PageColor()))) {
        return false;
    }
    std::lock_guard stackLock(stack.Mutex());
    currentIndexOut = stack.CurrentPositionFromTopLocked();
    return true;
}

bool Journal::InvalidateTransformBounds(const PagePtr& page, LongRect& bounds) {
    if (!page) {
        return false;
    }
    std::lock_guard lock(journalLock_);
    std::lock_guard pageLock(page->Mutex());
    if (!page->GetLayerStack()) {
        return false;
    }
    LayerStack& stack = *page->GetLayerStack();
    std::lock_guard stackLock(stack.Mutex());
    if (!stack.TransformPreview().IsActive()) {
        return false;
    }
    DoubleRect area;
    stack.TransformPreview().UpdateBounds(area);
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
    if (!page) {
        return;
    }
    std::lock_guard lock(journal.Mutex());
    if (!page || !journal.IsAlive() || journal.WaitWhilePageBusy(page) || !page->IsReadyForEditing()) {
        return;
    }
    {
        std::lock_guard pageLock(page->Mutex());
        if (!page->GetLayerStack() || (needsIdle && (!pageparts::UndoIdle(page->GetUndoSupervisor()) ||
                                                     !StackIdle(page->GetLayerStack())))) {
            return;
        }
        change(*page->GetLayerStack(), page->GetUndoSupervisor(),
               static_cast<std::uint64_t>(journal.Clock().unixSeconds()));
        if (redraw) {
            RaiseRedraw(journal.Hub());
        }
    }
    journal.MarkModified();
}

}  // namespace

void Journal::SetLayerVisibility(std::uint64_t layerId, bool visible, const PagePtr& page) {
    ChangeLayer(*this, page, true, true, [&](LayerStack& stack, const auto& undo, std::uint64_t time) {
        stack.SetVisible_CaptureUndo(layerId, visible, undo, time);
    });
}

void Journal::SetLayerOpacity(std::uint64_t layerId, float opacity, const PagePtr& page) {
    ChangeLayer(*this, page, false, true, [&](LayerStack& stack, const auto&, std::uint64_t) {
        stack.SetOpacity(layerId, std::clamp(opacity, 0.0f, 1.0f));
        std::lock_guard stackLock(stack.Mutex());
        stack.InvalidateWholePage();
    });
}

void Journal::SetLayerOpacityCaptureUndo(std::uint64_t layerId, float fromOpacity, float toOpacity,
                                         const PagePtr& page) {
    ChangeLayer(*this, page, true, true, [&](LayerStack& stack, const auto& undo, std::uint64_t time) {
        stack.SetOpacity_CaptureUndo(layerId, fromOpacity, std::clamp(toOpacity, 0.0f, 1.0f), undo, time);
    });
}

void Journal::SetLayerBlendMode(std::uint64_t layerId, std::uint32_t mode, const PagePtr& page) {
    ChangeLayer(*this, page, true, true,
                [&](LayerStack& stack, const auto&, std::uint64_t) { stack.SetBlendMode(layerId, mode); });
}

void Journal::SetLayerBlendModeCaptureUndo(std::uint64_t layerId, std::uint32_t mode, const PagePtr& page) {
    ChangeLayer(*this, page, true, true, [&](LayerStack& stack, const auto& undo, std::uint64_t time) {
        stack.SetBlendMode_CaptureUndo(layerId, mode, undo, time);
    });
}

bool Journal::ReorderLayers(const std::vector<std::uint64_t>& layerIds, const PagePtr& page) {
    bool idle = false;
    ChangeLayer(*this, page, false, false, [&](LayerStack& stack, const auto& undo, std::uint64_t time) {
        idle = pageparts::UndoIdle(undo) && StackIdle(page->GetLayerStack());
        if (idle && stack.Reorder(layerIds, undo, time)) {
            RaiseRedraw(gpuResources_);
        }
    });
    return idle;
}

}  // namespace tamborelle
