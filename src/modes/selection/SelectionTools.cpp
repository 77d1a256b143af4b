// The selection tools: the contact checks, the gestures of the marquees and the
// lasso, the magic wand's seed fill, merge and undo step, and their maker.
#include "modes/selection/SelectionTools.h"

#include <mutex>

#include "core/geometry/DoubleRect.h"
#include "core/image/ImageRect.h"
#include "core/image/TAlpha8Image.h"
#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "journal/TamborelleDocument.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionEditGeometry.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"
#include "modes/selection/SelectionGestureConsumers.h"
#include "tools/OneShotPress.h"
#include "tools/SeedFillTools.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {

namespace {

// Of the selection operations, the wand handles these two values specially: replace builds a new
// mask, and subtract narrows the changed rectangle to the old selection. Other values pass through
// by number to SelectionModeRuleOf, which supplies the merge code and undo kind.
constexpr std::int32_t kReplace = 0;
constexpr std::int32_t kSubtract = 2;

}  // namespace

SelectionTool::SelectionTool(std::shared_ptr<ToolViewerLink> viewer,
                             std::shared_ptr<ToolGraphicsLink> graphics,
                             std::shared_ptr<OneShotViewerLink> oneShot, std::shared_ptr<GPUResources> gpu)
    : ImageTool(std::move(viewer), std::move(graphics)), oneShot_(std::move(oneShot)), gpu_(std::move(gpu)) {}

void SelectionTool::GetCursorCircle(const DoublePoint& point, DoublePoint& centre, float& radius,
                                    float scale) const {
    (void)scale;
    FillToolCursorCircle(RasterDpi(), point, centre, radius);
}

// Has three outcomes: false leaves the contact untaken, true with out filled swallows it, and true
// with out untouched lets a gesture start. StartGesture separates the last two by testing out, so
// the caller must pass it in empty; a filled one would be returned as if the contact had been
// swallowed.
bool SelectionTool::CheckContact(const ToolContact& contact, PointerEventConsumerRef& out) {
    const PointerSample& sample = contact.sample;
    // Runs first because the checks below dereference viewer_. With a link missing, the contact is
    // still taken, by a consumer that isn't a selection gesture.
    if (!viewer_ || !oneShot_ || !gpu_) {
        out = BlackHoleEventConsumer::Create(sample.Data.PointerId, sample.Data.DeviceKind);
        return true;
    }
    // Comes before the edit check, so a press without the left button stays untaken even when the
    // current layer can't be edited.
    if (viewer_->IsToolBusy() || !sample.Data.IsLeftButtonPressed) {
        return false;
    }
    if (!viewer_->CanEditCurrentLayer()) {
        out = BlackHoleEventConsumer::Create(sample.Data.PointerId, sample.Data.DeviceKind);
        return true;
    }
    return true;
}

// Shared by the marquee and lasso tools, which differ only in the consumer that make builds. The
// press is delivered here, so a new consumer has already seen its first sample when this returns.
bool SelectionTool::StartGesture(const ToolContact& contact, PointerEventConsumerRef& out,
                                 const GestureMaker& make) {
    if (!CheckContact(contact, out)) {
        return false;
    }
    if (out) {
        return true;
    }
    // Reached only once the contact has passed every check, so a refused or swallowed press never
    // marks the tool as interacting.
    SetInteracting(true);
    const PointerSample& press = contact.sample;
    // shared_from_this gives the gesture shared ownership of the tool, so the tool outlives a
    // switch to another one while the consumer still holds its links.
    const std::shared_ptr<SelectionGestureConsumer> consumer =
        make(SelectionGestureLinks{shared_from_this(), viewer_, oneShot_, graphics_, contact.view}, press);
    out = consumer;
    // OnPressed gets a copy of the reference: whatever it writes to next leaves out pointing at
    // the new consumer.
    PointerEventConsumerRef next = out;
    consumer->OnPressed(press, next);
    return true;
}

bool MarqueeTool::CreatePointerEventConsumer(const ToolContact& contact, PointerEventConsumerRef& out) {
    // StartGesture calls the maker before it returns and doesn't keep it, so capturing the bare
    // this is enough.
    return StartGesture(contact, out, [this](SelectionGestureLinks links, const PointerSample& press) {
        return std::make_shared<MarqueeEventConsumer>(std::move(links), press.Data.Position,
                                                      press.Data.PointerId, press.Data.DeviceKind,
                                                      static_cast<std::int32_t>(GetToolType()), Shape());
    });
}

bool LassoTool::CreatePointerEventConsumer(const ToolContact& contact, PointerEventConsumerRef& out) {
    return StartGesture(contact, out, [this](SelectionGestureLinks links, const PointerSample& press) {
        return std::make_shared<FreehandLassoEventConsumer>(std::move(links), press.Data.Position,
                                                            press.Data.PointerId, press.Data.DeviceKind,
                                                            static_cast<std::int32_t>(GetToolType()));
    });
}

bool PolyLassoTool::CreatePointerEventConsumer(const ToolContact& contact, PointerEventConsumerRef& out) {
    out = BlackHoleEventConsumer::Create(contact.sample.Data.PointerId, contact.sample.Data.DeviceKind);
    return true;
}

// ---- Magic wand ----

void MagicWandTool::GetCursorCircle(const DoublePoint& point, DoublePoint& centre, float& radius,
                                    float scale) const {
    if (sampleAllLayers_) {
        ImageTool::GetCursorCircle(point, centre, radius, scale);
        return;
    }
    SelectionTool::GetCursorCircle(point, centre, radius, scale);
}

// Follows the same flag as GetCursorCircle: hover is tracked only while the wand shows the fill
// tools' cursor circle, not the base tool's.
bool MagicWandTool::TracksHover(const PointerSample&) const {
    return !sampleAllLayers_;
}

// Gives the rectangle a merge can alter. With fill {10,10,30,30} and selection {20,20,60,60},
// replace gives the fill, subtract gives the selection, since pixels outside it are already clear,
// and the others give {10,10,60,60}.
LongRect MagicWandTool::ChangedRect(std::int32_t operation, const LongRect& fill, const LongRect& selection) {
    if (operation == kReplace) {
        return fill;
    }
    if (operation == kSubtract) {
        return selection;
    }
    // Intersect and outside deselect outside the fill as well: the old
    // selection's rectangle belongs to the step like the fill's.
    return UnionOfRects(fill, selection);
}

// A swallowed press counts as taken although it selected nothing; only NotTaken leaves the contact
// to others.
bool MagicWandTool::CreatePointerEventConsumer(const ToolContact& contact, PointerEventConsumerRef& out) {
    return Press(contact, out) != MagicWandOutcome::NotTaken;
}

MagicWandOutcome MagicWandTool::Press(const ToolContact& contact, PointerEventConsumerRef& out) {
    // Select dereferences gpu_ without a test of its own, so it must be ruled out here.
    if (!gpu_) {
        return MagicWandOutcome::NotTaken;
    }
    return RunOneShotPress(*this, viewer_.get(), oneShot_.get(), oneShot_ && oneShot_->LayerLocked(), contact,
                           out, MagicWandOutcome::Swallowed,
                           [&] {
                               // The outcome is kept until after the redraw request, so a press
                               // that selected nothing asks for a redraw too.
                               const MagicWandOutcome outcome = Select(contact);
                               RequestRedraw();
                               return outcome;
                           })
        .value_or(MagicWandOutcome::NotTaken);
}

// Works in order: find page and seed, sample, fill, write the mask, record the undo step. Each
// failure returns Swallowed before CommitSelectionChange, so no undo step is recorded for it.
// Locks are held for short stretches; the one nesting here is the GPU mutex first, then the
// mask's, and new code should keep that order.
MagicWandOutcome MagicWandTool::Select(const ToolContact& contact) {
    const std::shared_ptr<Journal> journal = oneShot_->CurrentJournal();
    Journal::PagePtr page;
    {
        std::lock_guard lock(journal->Mutex());
        page = journal->GetPageById(oneShot_->CurrentPageId());
    }
    if (!page) {
        return MagicWandOutcome::Swallowed;
    }
    const std::shared_ptr<GPUContext> context = gpu_->Device().ImmediateContext();
    // Without a view the contact position is used as the page point unchanged.
    DoublePoint pagePoint = contact.sample.Data.Position;
    if (contact.view) {
        pagePoint = ViewPointToPage(contact.view->GetViewTransform(), pagePoint);
    }
    LongPoint seed;
    if (!SeedFillTool::SeedPixel(pagePoint, journal->Width(), journal->Height(), seed)) {
        return MagicWandOutcome::Swallowed;
    }
    const LongRect area{0, 0, journal->Width(), journal->Height()};

    std::shared_ptr<PixelLayer> layer;
    std::shared_ptr<SelectionMask> current;
    journal->GetCurrentLayer(page, layer, current);
    std::shared_ptr<VirtualCPUGPUImage> maskImage;
    bool inverted = false;
    LongRect selectionBounds;
    if (current) {
        std::lock_guard maskLock(current->Mutex());
        maskImage = current->MaskImage();
        inverted = current->IsInverted();
    }
    // The mask lock has been released by now, so the GPU mutex is never requested while holding
    // it.
    if (maskImage) {
        std::lock_guard gpu(gpu_->Device().GPUMutex());
        current->GetBounds(selectionBounds, context);
    }
    // Without a mask there is nothing to combine with, so even a chosen subtract (2) runs as
    // replace (0). The merge branch below relies on this: any other operation means current and
    // maskImage are both set.
    const std::int32_t operation = maskImage ? oneShot_->CurrentSelectionOperation() : kReplace;

    std::shared_ptr<VirtualCPUGPUImage> sampled;
    {
        std::lock_guard lock(journal->Mutex());
        // Also the gate for sampling all layers: a dead or busy journal, or a page without a
        // current layer image, leaves sampled null and ends the press before the sampling image is
        // requested.
        if (journal->IsAlive() && !journal->IsBusy()) {
            sampled = page->GetCurrentLayerImage();
        }
    }
    if (!sampled) {
        return MagicWandOutcome::Swallowed;
    }
    if (sampleAllLayers_) {
        sampled = journal->GetSamplingImage(page, context, true);
        if (!sampled) {
            return MagicWandOutcome::Swallowed;
        }
    }
    std::unique_ptr<TAlpha8Image> fill;
    LongRect fillBounds;
    bool seedTransparent = false;
    if (!sampled->CreateMaskFromSeedFill(fill, seed, area, fillBounds, seedTransparent, colorTolerance_,
                                         alphaTolerance_, false, context) ||
        !fill) {
        return MagicWandOutcome::Swallowed;
    }
    if (smoothEdges_) {
        // Smoothing reads from this copy while it writes into fill, so softened pixels don't feed
        // into their neighbours.
        TGray8Image copy(fill->Bounds());
        copy.CopyRectFrom(*fill, LongPoint{0, 0}, fill->Bounds());
        copy.SmoothMaskEdgesInto(*fill, fillBounds);
        // Leaves a two pixel rim for the softened edge, then cuts it to the page. On a 100 by 80
        // page {0,10,50,40} becomes {-2,8,52,42}, then {0,8,52,42}.
        fillBounds =
            LongRect{fillBounds.left - 2, fillBounds.top - 2, fillBounds.right + 2, fillBounds.bottom + 2};
        IntersectRect(fillBounds, area);
    }

    std::shared_ptr<SelectionMask> target = current;
    LongRect changed;
    if (operation == kReplace) {
        target = journal->MakeSelectionMask(page);
        if (!target) {
            return MagicWandOutcome::Swallowed;
        }
        std::shared_ptr<VirtualCPUGPUImage> image;
        {
            std::lock_guard maskLock(target->Mutex());
            target->SetSoftEdges(smoothEdges_);
            // The bounds are known from the fill, so they are stored with the mask; the merge
            // branch can't do this and marks them stale.
            target->SetBoundsState(SelectionMask::kBoundsKnown);
            target->SetVisibleBounds(fillBounds);
            image = target->MaskImage();
        }
        std::lock_guard gpu(gpu_->Device().GPUMutex());
        // Copies the whole page area rather than fillBounds, so the new mask's pixels outside the
        // fill are written as well.
        if (!image || !image->CopyPixelsFrom(*fill, LongPoint{0, 0}, area, context)) {
            return MagicWandOutcome::Swallowed;
        }
        changed = fillBounds;
    } else {
        {
            std::lock_guard maskLock(current->Mutex());
            // Softness only accumulates: a hard-edged fill merged into a soft selection leaves it
            // soft.
            current->SetSoftEdges(current->SoftEdges() || smoothEdges_);
        }
        changed = ChangedRect(operation, fillBounds, selectionBounds);
        std::lock_guard gpu(gpu_->Device().GPUMutex());
        // The CPU copy stays the picture before the merge for the undo step.
        if (!maskImage->OpenEdit(context)) {
            return MagicWandOutcome::Swallowed;
        }
        if (!maskImage->MergeCPUMask(*fill, mergeStrength_, inverted, inverted,
                                     SelectionModeRuleOf(operation).mergeCode, context)) {
            // Closes the edit opened above, so a failed merge doesn't leave it pending on the mask
            // image.
            maskImage->AbandonEdit();
            return MagicWandOutcome::Swallowed;
        }
        std::lock_guard maskLock(current->Mutex());
        // A merge may shrink or grow the selection in ways the two rectangles don't tell, so the
        // stored bounds no longer hold.
        current->SetBoundsState(SelectionMask::kBoundsStale);
        if (inverted) {
            changed = area;  // stored inverted, the merge changes pixels outside the fill too
        }
    }
    {
        std::lock_guard lock(journal->Mutex());
        // The journal lock was released during the fill, so whether the journal is alive is asked
        // again before the page is touched.
        if (journal->IsAlive()) {
            page->InvalidateRect(
                DoubleRect{static_cast<double>(changed.left), static_cast<double>(changed.top),
                           static_cast<double>(changed.right), static_cast<double>(changed.bottom)});
        }
    }
    // Called with no lock held and after the mask pixels are written. The undo kind comes from the
    // same rule table as the merge code, so both follow the operation actually run, including a
    // forced replace.
    journal->CommitSelectionChange(page, target, changed, context,
                                   KindFromValue(SelectionModeRuleOf(operation).undoKind));
    oneShot_->UpdatePaletteIconStates();
    return MagicWandOutcome::Selected;
}

// ---- The maker ----

std::shared_ptr<ImageTool> MakeSelectionTool(ToolType type, const ToolMakerLinks& links) {
    // A type other than these five yields nullptr, which callers must expect.
    switch (type) {
        case ToolType::Marquee:
            return std::make_shared<MarqueeTool>(links.viewer, links.graphics, links.oneShot, links.gpu);
        case ToolType::EllipticalMarquee:
            return std::make_shared<EllipticalMarqueeTool>(links.viewer, links.graphics, links.oneShot,
                                                           links.gpu);
        case ToolType::Lasso:
            return std::make_shared<LassoTool>(links.viewer, links.graphics, links.oneShot, links.gpu);
        case ToolType::PolyLasso:
            return std::make_shared<PolyLassoTool>(links.viewer, links.graphics, links.oneShot, links.gpu);
        case ToolType::MagicWand:
            return std::make_shared<MagicWandTool>(links.viewer, links.graphics, links.oneShot, links.gpu);
        default:
            return nullptr;
    }
}

// Must run before the broker is asked for one of these tools, since this hands it their maker.
void RegisterSelectionTools() {
    ToolStateBroker::RegisterToolMaker(MakeSelectionTool);
}

}  // namespace tamborelle
