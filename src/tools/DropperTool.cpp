/*
 * Picks colours from the page under the pointer and writes them to a colour well. DropperTool
 * reads colours and starts a DropperToolEventConsumer on a press; that consumer samples on each
 * press, move and release, and holds the well's edit lock while it can get it. While the pointer
 * is over one canvas view, main or magnifier, the other may be made to follow it, and its
 * transform is put back on release. The lock, the loupe and the interacting state must be given up
 * however the contact ends, so the destructor repeats that part of the clean-up.
 */
#include "tools/DropperTool.h"

#include <atomic>
#include <mutex>

#include "core/color/ColorWell.h"
#include "core/color/THSLColor.h"
#include "gpu/GPUResources.h"
#include "journal/Journal.h"

namespace tamborelle {

namespace {

// Moving a followed view raises view-change events that reach the same
// consumer; the follow step does nothing while one is running.
std::atomic<bool> gFollowingStepRunning{false};

TRGBColor RGBOfWell(const ColorWell& well) {
    TRGBColor rgb;
    well.GetColor().ToRGB(rgb);
    return rgb;
}

// Exact, with no tolerance: it decides whether the well is written, so the smallest change counts.
bool SameColor(const TRGBColor& a, const TRGBColor& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

}  // namespace

DropperTool::DropperTool(std::shared_ptr<ToolViewerLink> viewer, std::shared_ptr<ToolGraphicsLink> graphics,
                         std::shared_ptr<OneShotViewerLink> oneShot, std::shared_ptr<GPUResources> gpu)
    : ImageTool(std::move(viewer), std::move(graphics)), oneShot_(std::move(oneShot)), gpu_(std::move(gpu)) {}

// The tool has to be owned by a shared_ptr, because CreatePointerEventConsumer calls
// shared_from_this.
std::shared_ptr<DropperTool> DropperTool::Make(std::shared_ptr<ToolViewerLink> viewer,
                                               std::shared_ptr<ToolGraphicsLink> graphics,
                                               std::shared_ptr<OneShotViewerLink> oneShot,
                                               std::shared_ptr<GPUResources> gpu) {
    return std::make_shared<DropperTool>(std::move(viewer), std::move(graphics), std::move(oneShot),
                                         std::move(gpu));
}

bool DropperTool::CreatePointerEventConsumer(const ToolContact& contact, PointerEventConsumerRef& out) {
    const PointerSample& sample = contact.sample;
    if (viewer_ && viewer_->IsToolBusy()) {
        return false;
    }
    // The left button is enough by itself; the right one counts just when the one-shot link exists
    // and allows it.
    if (!sample.Data.IsLeftButtonPressed &&
        !(sample.Data.IsRightButtonPressed && oneShot_ && oneShot_->RightClickDropperEnabled())) {
        return false;
    }
    SetInteracting(true);
    auto consumer = std::make_shared<DropperToolEventConsumer>(
        std::static_pointer_cast<DropperTool>(shared_from_this()),
        oneShot_ ? oneShot_->CurrentColorWell() : nullptr, sample.Data.PointerId, sample.Data.DeviceKind);
    // Handed out before the press is processed, as OnPressed receives the same reference.
    out = consumer;
    consumer->OnPressed(sample, out);
    return true;
}

void DropperTool::UpdateCursor(const PointerSample& sample) {
    if (!oneShot_) {
        return;
    }
    // The palette colour, or a default one, is what the loupe shows if neither view lies under the
    // pointer.
    TRGBColor color = viewer_ ? viewer_->PaletteColor().value_or(TRGBColor()) : TRGBColor();
    DoublePoint pagePoint;
    bool sampled = false;
    if (const auto main = oneShot_->MainCanvasView()) {
        sampled = SampleColorAt(*main, sample.Data.Position, color, pagePoint) != kNoCanvasView;
    }
    if (!sampled) {
        if (const auto magnifier = oneShot_->MagnifierCanvasView()) {
            SampleColorAt(*magnifier, sample.Data.Position, color, pagePoint);
        }
    }
    oneShot_->SetCrossCursor();
    oneShot_->ShowDropperLoupe(sample.Data.Position, color);
    RequestRedraw();
}

// Returns the view's id whenever the point lies inside the view, even if there is no journal, page
// or GPU to read from. In that case color keeps the caller's value, so callers fill it with a
// sensible fallback first. Outside the view neither output is changed.
int DropperTool::SampleColorAt(const StrokeCanvasViewLink& view, const DoublePoint& viewPoint,
                               TRGBColor& color, DoublePoint& pagePoint) const {
    if (!oneShot_ || !oneShot_->ViewContains(view, viewPoint)) {
        return kNoCanvasView;
    }
    const DoublePoint point = ViewPointToPage(view.GetViewTransform(), viewPoint);
    const std::shared_ptr<Journal> journal = oneShot_->CurrentJournal();
    if (journal && gpu_) {
        Journal::PagePtr page;
        {
            std::lock_guard lock(journal->Mutex());
            page = journal->GetPageById(oneShot_->CurrentPageId());
        }
        if (page) {
            journal->SampleColorAt(page, point, color, gpu_->Device().ImmediateContext());
        }
    }
    pagePoint = point;
    return view.ViewId();
}

void DropperTool::CountPick() const {
    const std::shared_ptr<Journal> journal = oneShot_ ? oneShot_->CurrentJournal() : nullptr;
    if (!journal) {
        return;
    }
    bool counted = false;
    {
        std::lock_guard lock(journal->Mutex());
        const Journal::PagePtr page = journal->GetPageById(oneShot_->CurrentPageId());
        // A pick is counted just when the journal is alive and not saving, importing or exporting,
        // and the page is not busy; otherwise it is dropped without retry. The journal is locked
        // before the page, and other code taking both must keep that order to avoid a deadlock.
        if (page && journal->IsAlive() && journal->SavingFlag() == 0 && journal->ImportState() == 0 &&
            journal->ExportState() == 0 && !page->IsBusy()) {
            std::lock_guard pageLock(page->Mutex());
            page->IncrementStatisticsCounter(8);
            page->IncrementStatisticsCounter(9);
            counted = true;
        }
        if (counted) {
            journal->MarkModified();
        }
    }
}

// ---- The consumer ----

DropperToolEventConsumer::DropperToolEventConsumer(std::shared_ptr<DropperTool> tool,
                                                   std::shared_ptr<ColorWell> well, std::uint32_t pointerId,
                                                   PointerDeviceKind deviceKind)
    : well_(std::move(well)), tool_(std::move(tool)), pointerId_(pointerId), deviceKind_(deviceKind) {
    // Starting from the well's colour means that sampling the same colour causes no write. If
    // another editor holds the well, heldLockBits_ is not set here and SamplingStep tries again on
    // each sample.
    if (well_) {
        currentColor_ = RGBOfWell(*well_);
        if (well_->TryBeginEdit(kLockBits)) {
            heldLockBits_ = kLockBits;
        }
    }
}

// Runs after a normal release too, so each step must bear being repeated. After a cancel this is
// where the interacting state is cleared, since OnCanceled leaves it alone.
DropperToolEventConsumer::~DropperToolEventConsumer() {
    const auto& oneShot = tool_->OneShot();
    if (oneShot) {
        oneShot->HideDropperLoupe();
        oneShot->RestoreUIAfterStroke();
    }
    if (tool_->IsInteracting()) {
        tool_->SetInteracting(false);
    }
    if (oneShot && oneShot->CurrentToolType() == ToolType::Eraser &&
        !(tool_->Viewer() && tool_->Viewer()->IsToolBusy())) {
        oneShot->SelectLastNonEraserPaintTool();
    }
    GiveBackLock();
}

void DropperToolEventConsumer::GiveBackLock() {
    // Given back once: a second call must not clear bits another editor took meanwhile.
    if (well_ && heldLockBits_ != 0) {
        well_->ReleaseEdit(heldLockBits_);
    }
    heldLockBits_ = 0;
}

void DropperToolEventConsumer::Unbind(PointerEventConsumerRef& next) {
    next.reset();
}

int DropperToolEventConsumer::SamplingStep(const DoublePoint& viewPoint) {
    // Starts as the current colour, so a sample that reads nothing compares equal below and leaves
    // the well as it is.
    TRGBColor candidate = currentColor_;
    int viewId = kNoCanvasView;
    const auto& oneShot = tool_->OneShot();
    if (oneShot) {
        if (const auto main = oneShot->MainCanvasView()) {
            viewId = tool_->SampleColorAt(*main, viewPoint, candidate, lastPagePoint_);
        }
        if (viewId == kNoCanvasView) {
            if (const auto magnifier = oneShot->MagnifierCanvasView()) {
                viewId = tool_->SampleColorAt(*magnifier, viewPoint, candidate, lastPagePoint_);
            }
        }
    }
    if (!well_) {
        return viewId;
    }
    // The claim is one compare-and-swap in the well: of two editors racing
    // for an idle well only one wins.
    if (heldLockBits_ == 0 && well_->TryBeginEdit(kLockBits)) {
        heldLockBits_ = kLockBits;
    }
    if (heldLockBits_ != 0 && !SameColor(candidate, currentColor_)) {
        THSLColor hsl;
        candidate.ToHSL(hsl);
        well_->SetColor(hsl);
        well_->NotifyColorChanged(nullptr, changeCode_);
        // Keeps the sampled RGB and not a value converted back from HSL, so that the next exact
        // comparison is not upset by rounding.
        currentColor_ = candidate;
    }
    return viewId;
}

// The transform is put back just if following had begun; a view that was merely noted was never
// moved and has no saved transform.
void DropperToolEventConsumer::StopFollowing() {
    if (followedView_ && following_) {
        followedView_->SetViewTransform(savedTransform_);
    }
    followedView_.reset();
    following_ = false;
}

// The view under the pointer stays still and the other one is moved. If the other is missing,
// invalid or suspended, or the view under the pointer is at or above the zoom limit, nothing
// moves.
void DropperToolEventConsumer::StartFollowing(int viewId) {
    const auto& oneShot = tool_->OneShot();
    const auto main = oneShot ? oneShot->MainCanvasView() : nullptr;
    const auto magnifier = oneShot ? oneShot->MagnifierCanvasView() : nullptr;
    const bool overMain = main && main->ViewId() == viewId;
    const std::shared_ptr<StrokeCanvasViewLink> under = overMain ? main : magnifier;
    const std::shared_ptr<StrokeCanvasViewLink> other = overMain ? magnifier : main;
    following_ = false;
    if (other && other->IsValid() && !other->IsSuspended()) {
        followedView_ = other;
        if (under && under->Zoom() < kFollowZoomLimit) {
            // Must be read before TrackPen moves the view, or StopFollowing would restore the
            // moved position.
            savedTransform_ = followedView_->GetViewTransform();
            followedView_->TrackPen();
            following_ = true;
        }
    }
    // This is the id of the view under the pointer, not of the one that moves. It is set even when
    // nothing follows, so later moves in the same view do not start over.
    followedViewId_ = viewId;
}

// Acts on the change since the last step: leaving stops, entering starts, crossing to the other
// view does both, and staying tracks the pointer again.
void DropperToolEventConsumer::FollowViewStep(int viewId, bool leaving) {
    // The exchange returns the previous value, so a call arriving during a running step goes away
    // without clearing the flag. The flag is shared by all consumers. A new early return further
    // down would have to clear it first.
    if (gFollowingStepRunning.exchange(true)) {
        return;
    }
    if (leaving || viewId == kNoCanvasView) {
        if (followedViewId_ != kNoCanvasView || followedView_) {
            StopFollowing();
            followedViewId_ = kNoCanvasView;
        }
    } else if (followedViewId_ == kNoCanvasView) {
        StartFollowing(viewId);
    } else if (viewId != followedViewId_) {
        StopFollowing();
        StartFollowing(viewId);
    } else if (following_ && followedView_) {
        followedView_->TrackPen();
    }
    gFollowingStepRunning.store(false);
}

bool DropperToolEventConsumer::OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) {
    (void)next;
    // A point far off the page, reported as the focus until a sample lands inside a view.
    lastPagePoint_ = DoublePoint{-100000.0, -100000.0};
    lastPointerPosition_ = sample.Data.Position;
    // Sampling comes first because the loupe shows currentColor_, which this call may update.
    const int viewId = SamplingStep(sample.Data.Position);
    if (const auto& oneShot = tool_->OneShot()) {
        oneShot->ShowDropperLoupe(sample.Data.Position, currentColor_);
    }
    FollowViewStep(viewId, false);
    focusValid_ = true;
    return true;
}

bool DropperToolEventConsumer::OnMoved(const PointerSample& sample, PointerEventConsumerRef& next) {
    (void)next;
    const int viewId = SamplingStep(sample.Data.Position);
    if (const auto& oneShot = tool_->OneShot()) {
        oneShot->ShowDropperLoupe(sample.Data.Position, currentColor_);
    }
    lastPointerPosition_ = sample.Data.Position;
    FollowViewStep(viewId, false);
    return true;
}

bool DropperToolEventConsumer::OnHoverMoved(const PointerSample& sample, PointerEventConsumerRef& next) {
    (void)sample;
    (void)next;
    return false;
}

bool DropperToolEventConsumer::OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef& next) {
    (void)samples;
    (void)next;
    // Batches are declined, and the focus point stops being valid; of these handlers just
    // OnPressed makes it valid again.
    focusValid_ = false;
    return false;
}

bool DropperToolEventConsumer::OnMovedBatchWithData(const PointerSamples& samples, const PointerSample* data,
                                                    PointerEventConsumerRef& next) {
    (void)samples;
    (void)data;
    (void)next;
    focusValid_ = false;
    return false;
}

bool DropperToolEventConsumer::OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) {
    // Takes the last position while the lock is still held; after GiveBackLock the colour could no
    // longer be written.
    SamplingStep(sample.Data.Position);
    lastPointerPosition_ = sample.Data.Position;
    FollowViewStep(kNoCanvasView, true);
    const auto& oneShot = tool_->OneShot();
    if (oneShot) {
        oneShot->EndTemporaryTool();
        oneShot->HandlePointerHover(sample);
    }
    tool_->CountPick();
    if (oneShot) {
        oneShot->HideDropperLoupe();
    }
    GiveBackLock();
    tool_->SetInteracting(false);
    focusValid_ = false;
    Unbind(next);
    // Asked after EndTemporaryTool, so the test sees the tool type that is current once the
    // temporary one has ended.
    if (oneShot && oneShot->CurrentToolType() == ToolType::Eraser &&
        !(tool_->Viewer() && tool_->Viewer()->IsToolBusy())) {
        oneShot->SelectLastNonEraserPaintTool();
    }
    tool_->Redraw();
    return true;
}

// Ends the contact without a last sample and without counting a pick. Colours already written stay
// in the well.
bool DropperToolEventConsumer::OnCanceled(const PointerSample& sample, PointerEventConsumerRef& next) {
    (void)sample;
    if (const auto& oneShot = tool_->OneShot()) {
        oneShot->HideDropperLoupe();
    }
    Unbind(next);
    GiveBackLock();
    focusValid_ = false;
    return true;
}

bool DropperToolEventConsumer::OnCaptureLost(const PointerSample& sample, PointerEventConsumerRef& next) {
    return OnCanceled(sample, next);
}

bool DropperToolEventConsumer::OnExited(const PointerSample& sample, PointerEventConsumerRef& next) {
    return OnCanceled(sample, next);
}

// The page may have moved under a resting pointer, so the last position is sampled again. Events
// are ignored when no press is active or when they come from the view recorded as under the
// pointer.
void DropperToolEventConsumer::OnViewChanged(int viewId) {
    if (!focusValid_ || viewId == followedViewId_) {
        return;
    }
    const int sampledId = SamplingStep(lastPointerPosition_);
    if (sampledId == kNoCanvasView) {
        return;
    }
    if (const auto& oneShot = tool_->OneShot()) {
        oneShot->ShowDropperLoupe(lastPointerPosition_, currentColor_);
    }
    FollowViewStep(sampledId, false);
}

// Leaves point untouched when it returns false.
bool DropperToolEventConsumer::GetFocusPoint(DoublePoint& point) {
    if (focusValid_) {
        point = lastPagePoint_;
    }
    return focusValid_;
}

}  // namespace tamborelle
