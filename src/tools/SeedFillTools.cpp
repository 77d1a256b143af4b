/*
 * Carries a press through to a filled or erased region of the current layer, with one code path
 * for both tools; a small kind record holds their differences. Press runs the shared one-shot
 * frame, which checks that the contact may be taken and then calls Fill. Fill turns the pointer
 * position into a seed pixel, builds a CPU mask from the sampled image, trims it to the selection,
 * composites it on the GPU and commits the undo step. The journal lock is taken only for short
 * lookups and the invalidation, while the GPU lock spans opening the edit and compositing.
 */
#include "tools/SeedFillTools.h"

#include <cmath>
#include <mutex>

#include "core/color/TARGBColor.h"
#include "core/image/ImageRect.h"
#include "core/image/TAlpha8Image.h"
#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"
#include "tools/OneShotPress.h"

namespace tamborelle {

// The kind is copied into the tool, so the reference need not outlive the constructor.
SeedFillTool::SeedFillTool(std::shared_ptr<ToolViewerLink> viewer, std::shared_ptr<ToolGraphicsLink> graphics,
                           std::shared_ptr<OneShotViewerLink> oneShot, std::shared_ptr<GPUResources> gpu,
                           const SeedFillToolKind& kind)
    : ImageTool(std::move(viewer), std::move(graphics)),
      oneShot_(std::move(oneShot)),
      gpu_(std::move(gpu)),
      kind_(kind) {}

std::shared_ptr<BucketTool> BucketTool::Make(std::shared_ptr<ToolViewerLink> viewer,
                                             std::shared_ptr<ToolGraphicsLink> graphics,
                                             std::shared_ptr<OneShotViewerLink> oneShot,
                                             std::shared_ptr<GPUResources> gpu) {
    return std::make_shared<BucketTool>(std::move(viewer), std::move(graphics), std::move(oneShot),
                                        std::move(gpu), kKind);
}

std::shared_ptr<MagicEraserTool> MagicEraserTool::Make(std::shared_ptr<ToolViewerLink> viewer,
                                                       std::shared_ptr<ToolGraphicsLink> graphics,
                                                       std::shared_ptr<OneShotViewerLink> oneShot,
                                                       std::shared_ptr<GPUResources> gpu) {
    return std::make_shared<MagicEraserTool>(std::move(viewer), std::move(graphics), std::move(oneShot),
                                             std::move(gpu), kKind);
}

void SeedFillTool::GetCursorCircle(const DoublePoint& point, DoublePoint& centre, float& radius,
                                   float scale) const {
    // The fill cursor is used only when the current layer alone is sampled; TracksHover follows
    // the same flag.
    if (sampleAllLayers_) {
        ImageTool::GetCursorCircle(point, centre, radius, scale);
        return;
    }
    FillToolCursorCircle(RasterDpi(), point, centre, radius);
}

bool SeedFillTool::TracksHover(const PointerSample& sample) const {
    (void)sample;
    return !sampleAllLayers_;
}

bool SeedFillTool::SeedPixel(const DoublePoint& pagePoint, std::int32_t width, std::int32_t height,
                             LongPoint& seed) {
    // Compared before truncating: -0.9 would otherwise become column 0.
    if (!(pagePoint.x >= 0.0 && pagePoint.y >= 0.0 && pagePoint.x < width && pagePoint.y < height)) {
        // The negated test also turns away NaN, for which each comparison is false. The far edge
        // is exclusive: with a width of 100, x = 99.9 gives column 99 and x = 100.0 is refused.
        return false;
    }
    seed = LongPoint{static_cast<std::int32_t>(pagePoint.x), static_cast<std::int32_t>(pagePoint.y)};
    return true;
}

bool SeedFillTool::CreatePointerEventConsumer(const ToolContact& contact, PointerEventConsumerRef& out) {
    // A swallowed press counts as taken too, so a tap outside the page still returns true with a
    // consumer bound.
    return Press(contact, out) != SeedFillOutcome::NotTaken;
}

SeedFillOutcome SeedFillTool::Press(const ToolContact& contact, PointerEventConsumerRef& out) {
    // The argument is evaluated before the frame tests its links, hence the null check on oneShot_
    // here. Preserve-transparency makes the tool decline the press, and the frame's empty result
    // becomes NotTaken.
    return RunOneShotPress(*this, viewer_.get(), oneShot_.get(), oneShot_ && oneShot_->PreserveTransparency(),
                           contact, out, SeedFillOutcome::Swallowed,
                           [&] {
                               const SeedFillOutcome outcome = Fill(contact);
                               RequestRedraw();
                               return outcome;
                           })
        .value_or(SeedFillOutcome::NotTaken);
}

SeedFillOutcome SeedFillTool::Fill(const ToolContact& contact) {
    const std::shared_ptr<Journal> journal = oneShot_->CurrentJournal();
    Journal::PagePtr page;
    {
        // The page is looked up again because the frame's own lookup ended with its lock; it may
        // be gone by now.
        std::lock_guard lock(journal->Mutex());
        page = journal->GetPageById(oneShot_->CurrentPageId());
    }
    if (!page || !gpu_) {
        return SeedFillOutcome::Swallowed;
    }
    const std::shared_ptr<GPUContext> context = gpu_->Device().ImmediateContext();

    DoublePoint pagePoint = contact.sample.Data.Position;
    if (contact.view) {
        // Without a view the position is taken as page pixels already. In a mirrored view x is
        // flipped: on a page 1000 wide, 200 becomes 800.
        pagePoint = ViewPointToPage(contact.view->GetViewTransform(), pagePoint);
    }
    LongPoint seed;
    if (!SeedPixel(pagePoint, journal->Width(), journal->Height(), seed)) {
        return SeedFillOutcome::Swallowed;
    }
    const LongRect fillRect{0, 0, journal->Width(), journal->Height()};
    const TRGBColor color = viewer_->PaletteColor().value_or(TRGBColor(0.0f, 0.0f, 0.0f));

    std::shared_ptr<PixelLayer> layer;
    std::shared_ptr<SelectionMask> selection;
    journal->GetCurrentLayer(page, layer, selection);

    std::shared_ptr<VirtualCPUGPUImage> target;
    {
        std::lock_guard lock(journal->Mutex());
        // A dead or busy journal leaves target null, which ends the press with nothing changed.
        if (journal->IsAlive() && !journal->IsBusy()) {
            target = page->GetCurrentLayerImage();
        }
    }
    if (!target) {
        return SeedFillOutcome::Swallowed;
    }
    // The region is found in sampled but painted into target; they are the same image unless all
    // layers are sampled.
    std::shared_ptr<VirtualCPUGPUImage> sampled = target;
    if (sampleAllLayers_) {
        // Both twins read the composite's CPU copy, so it is brought up to date
        // first: a stale copy would give the region of an older picture.
        sampled = journal->GetSamplingImage(page, context, true);
        if (!sampled) {
            return SeedFillOutcome::Swallowed;
        }
    }

    std::unique_ptr<TAlpha8Image> mask;
    LongRect changed;
    bool seedTransparent = false;
    if (!sampled->CreateMaskFromSeedFill(mask, seed, fillRect, changed, seedTransparent, colorTolerance_,
                                         alphaTolerance_, false, context) ||
        !mask) {
        return SeedFillOutcome::Swallowed;
    }
    if (smoothEdges_) {
        // Smoothing reads from a copy, so pixels already rewritten in the mask don't feed into
        // their neighbours.
        TGray8Image copy(mask->Bounds());
        copy.CopyRectFrom(*mask, LongPoint{0, 0}, mask->Bounds());
        copy.SmoothMaskEdgesInto(*mask, changed);
        // Smoothing can reach past the old bounds, so they grow by 2 and are clipped to the page:
        // on a 100 x 100 page, (0, 10, 50, 60) becomes (-2, 8, 52, 62), then (0, 8, 52, 62).
        changed = LongRect{changed.left - 2, changed.top - 2, changed.right + 2, changed.bottom + 2};
        IntersectRect(changed, fillRect);
    }

    bool composited = false;
    {
        std::lock_guard gpu(gpu_->Device().GPUMutex());
        // The layer's CPU copy must hold the picture before the fill for the
        // undo step to give it back exactly (with the composite sampled it may lag).
        if (!target->OpenEdit(context)) {
            return SeedFillOutcome::Swallowed;
        }
        std::shared_ptr<VirtualCPUGPUImage> selectionImage;
        bool inverted = false;
        // The mask lock is taken inside the GPU lock; code needing both must keep this order to
        // avoid a deadlock. With no selection the mask stays whole.
        if (selection) {
            std::lock_guard maskLock(selection->Mutex());
            selectionImage = selection->MaskImage();
            inverted = selection->IsInverted();
        }
        if (selectionImage) {
            selectionImage->ErasePixelsTo(*mask, LongPoint{changed.left, changed.top}, changed, inverted,
                                          context);
        }
        // The colour is passed with full alpha, as the strength comes from opacity_. Only the
        // magic eraser asks for smoothing here, and only with smooth edges on.
        composited = target->CompositeSeedFillMask(
            *mask, TARGBColor(1.0f, color.red, color.green, color.blue), changed, opacity_, grow_,
            kind_.smoothComposite && smoothEdges_, false, seedTransparent, kind_.erase, context);
    }
    if (!composited) {
        // Once OpenEdit has succeeded, the edit must be ended: abandoned here, or carried on to
        // CommitFill below.
        target->AbandonEdit();
        return SeedFillOutcome::Swallowed;
    }
    IntersectRect(changed, fillRect);
    {
        std::lock_guard lock(journal->Mutex());
        // Checked again because the journal was unlocked during the GPU work and may have been
        // closed meanwhile.
        if (journal->IsAlive()) {
            page->InvalidateRect(
                DoubleRect{static_cast<double>(changed.left), static_cast<double>(changed.top),
                           static_cast<double>(changed.right), static_cast<double>(changed.bottom)});
        }
    }
    RequestRedraw();
    // Called with both the journal and GPU locks released, and with the same clipped rectangle
    // that was invalidated.
    journal->CommitFill(page, changed, kind_.editKind, kind_.undoKind, context);
    oneShot_->UpdatePaletteIconStates();
    return SeedFillOutcome::Filled;
}

}  // namespace tamborelle
