/*
 * Takes one pointer's stroke events and runs the samples through the filter chain, which passes
 * its results to an inner brush consumer. OnPressed opens the stroke, moves feed it, and a
 * release, a cancel or an ended chain takes it apart. A touch screen press is held back until a
 * following event can lend it motion. The view and the last sample are kept between events, so
 * that a view change can replay the resting point. The event handlers work under lock_, and
 * helpers such as Feed and EndStroke rely on it being held.
 */
#include "input/SmoothingBrushEventConsumer.h"

#include <cmath>

#include "input/BaseBrushEventConsumer.h"

namespace tamborelle {

// The signed turn in degrees, from -180 to 180: from 350 to 10 the remainder -340 becomes 20. fmod
// drops whole turns first, so one correction is enough.
double ShortestRotation(double from, double to) {
    double d = std::fmod(to - from, 360.0);
    if (d > 180.0) {
        d -= 360.0;
    } else if (d < -180.0) {
        d += 360.0;
    }
    return d;
}

// The object must be owned by a shared_ptr, because OnPressed hands it on with shared_from_this,
// which throws without an owner.
std::shared_ptr<SmoothingBrushEventConsumer> SmoothingBrushEventConsumer::Create(
    std::shared_ptr<SmoothingViewerLink> viewer, std::shared_ptr<SmoothingCanvasViewLink> canvasView,
    std::shared_ptr<StrokeToolLink> tool, std::shared_ptr<StrokeApplicatorLink> applicator,
    std::shared_ptr<PointerEventFilterProcessor> chain, std::uint32_t pointerId, PointerDeviceKind deviceKind,
    std::uint16_t toolType) {
    return std::make_shared<SmoothingBrushEventConsumer>(Token{}, std::move(viewer), std::move(canvasView),
                                                         std::move(tool), std::move(applicator),
                                                         std::move(chain), pointerId, deviceKind, toolType);
}

SmoothingBrushEventConsumer::SmoothingBrushEventConsumer(Token, std::shared_ptr<SmoothingViewerLink> viewer,
                                                         std::shared_ptr<SmoothingCanvasViewLink> canvasView,
                                                         std::shared_ptr<StrokeToolLink> tool,
                                                         std::shared_ptr<StrokeApplicatorLink> applicator,
                                                         std::shared_ptr<PointerEventFilterProcessor> chain,
                                                         std::uint32_t pointerId,
                                                         PointerDeviceKind deviceKind, std::uint16_t toolType)
    : pointerId_(pointerId),
      deviceKind_(deviceKind),
      chain_(std::move(chain)),
      canvasView_(std::move(canvasView)),
      viewer_(std::move(viewer)),
      tool_(std::move(tool)),
      toolType_(toolType) {
    // Paired with ReleaseStroke in the destructor, so the tool stays retained until this object
    // goes, even if the stroke ends earlier.
    if (tool_) {
        tool_->RetainStroke();
    }
    // Reads the members, because the parameters were moved into them and are now empty.
    inner_ = BaseBrushEventConsumer::Create(viewer_, canvasView_, tool_, std::move(applicator), pointerId,
                                            deviceKind);
    if (canvasView_) {
        const StrokeViewTransform t = canvasView_->GetViewTransform();
        mirrored_ = t.mirrored;
        pageWidth_ = static_cast<int>(std::lround(t.pageWidth));
    }
}

SmoothingBrushEventConsumer::~SmoothingBrushEventConsumer() {
    if (tool_) {
        tool_->ReleaseStroke();
    }
    inner_.reset();
    if (viewer_) {
        viewer_->RestoreUIAfterStroke();
    }
}

bool SmoothingBrushEventConsumer::HasChain() const {
    std::lock_guard guard(lock_);
    return chain_ != nullptr;
}

bool SmoothingBrushEventConsumer::IsPressHeld() const {
    std::lock_guard guard(lock_);
    return pressHeld_;
}

// Returns the present view without storing it, so the stored one can still serve as the previous
// view until Store is called. Only mirrored_ changes at once. Without a canvas view the stored
// values are returned.
SmoothingBrushEventConsumer::View SmoothingBrushEventConsumer::ReadView() {
    if (!canvasView_) {
        return {viewMatrix_, rotation_};
    }
    const StrokeViewTransform t = canvasView_->GetViewTransform();
    mirrored_ = t.mirrored;
    return {t.viewToPage, t.rotation};
}

void SmoothingBrushEventConsumer::Store(const View& view) {
    viewMatrix_ = view.matrix;
    rotation_ = view.rotation;
}

// inner_ and chainNext_ go in by reference, so the chain can replace or clear them; handlers
// therefore test inner_ again afterwards. t is the sample's place between the two views; single
// samples pass the same view twice with t = 0.
bool SmoothingBrushEventConsumer::Feed(const PointerSample& sample, const View& previous, const View& current,
                                       float t, bool* inside) {
    if (!chain_) {
        return false;
    }
    StrokeFilterContext context;
    context.previousViewToPage = previous.matrix;
    context.currentViewToPage = current.matrix;
    context.previousRotation = previous.rotation;
    context.currentRotation = current.rotation;
    context.rotationDifference = ShortestRotation(previous.rotation, current.rotation);
    context.pageWidth = pageWidth_;
    context.mirrored = mirrored_;
    bool ignored = false;
    return chain_->ProcessSample(sample, inner_, chainNext_, context, inside ? inside : &ignored, t);
}

// The press keeps its own position and time but takes its motion from the given sample. Call this
// before feeding that sample, so the chain sees the press first, and before Store, so the press is
// fed under the view it was made in.
void SmoothingBrushEventConsumer::FeedHeldPress(const PointerSample& motionFrom) {
    if (!pressHeld_) {
        return;
    }
    heldPress_.Data.Speed = motionFrom.Data.Speed;
    heldPress_.Data.AverageSpeed = motionFrom.Data.AverageSpeed;
    heldPress_.Data.Velocity = motionFrom.Data.Velocity;
    heldPress_.Data.VelocityChange = motionFrom.Data.VelocityChange;
    const View stored{viewMatrix_, rotation_};
    Feed(heldPress_, stored, stored, 0.0f);
    pressHeld_ = false;
}

void SmoothingBrushEventConsumer::CursorCondition(const PointerSample& sample) {
    if (!viewer_) {
        return;
    }
    const auto& d = sample.Data;
    const bool pen = d.DeviceKind == PointerDeviceKind::Pen || d.DeviceKind == PointerDeviceKind::PenEraser;
    // A pen on an integrated device needs both viewer switches, other devices only the first. A
    // brush cursor already shown on the canvas is updated whatever they say.
    const bool visible = viewer_->BrushCursorVisibleWhilePainting() &&
                         (!d.IsIntegratedDevice || !pen || viewer_->BrushCursorVisibleForIntegratedStylus());
    if (visible || (canvasView_ && canvasView_->IsBrushCursorShown())) {
        viewer_->HandlePointerHover(sample);
    }
}

// feedbackOn_ remembers the last state, so only a change of inside triggers haptics, not each
// sample on the same side.
void SmoothingBrushEventConsumer::UpdateHaptics(bool inside) {
    if (!canvasHaptics_ || !viewer_) {
        return;
    }
    if (inside && !feedbackOn_) {
        viewer_->PlayCanvasHaptics(heldPress_.Data.PointerId, 0.2f);
        feedbackOn_ = true;
    } else if (!inside && feedbackOn_) {
        if (viewer_->HapticsActiveType() < 2) {
            viewer_->PlayHaptics(pointerId_, toolType_, viewer_->CanvasHapticsStrength());
        }
        feedbackOn_ = false;
    }
}

void SmoothingBrushEventConsumer::DropChain() {
    if (chain_) {
        chain_->Reset();
        chain_.reset();
    }
}

// An empty chain_ marks the stroke as over: later press, move and release events find it so and
// leave through Abort. The steps accept members already cleared, so this can run more than once.
void SmoothingBrushEventConsumer::EndStroke() {
    DropChain();
    inner_.reset();
    if (tool_) {
        tool_->SetInteracting(0);
    }
    if (viewer_) {
        viewer_->RestoreUIAfterStroke();
    }
}

bool SmoothingBrushEventConsumer::Abort(PointerEventConsumerRef& next) {
    next.reset();
    EndStroke();
    return false;
}

bool SmoothingBrushEventConsumer::OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) {
    std::lock_guard guard(lock_);
    View view{viewMatrix_, rotation_};
    if (canvasView_ && viewer_) {
        viewer_->HideBrushCursor();
        viewer_->HideUIForStroke(sample.Data.Position);
        view = ReadView();
    }
    const auto kind = sample.Data.DeviceKind;
    if ((kind == PointerDeviceKind::Pen || kind == PointerDeviceKind::PenEraser) && viewer_) {
        const int type = viewer_->HapticsActiveType();
        // At most one kind is chosen. Below type 2 a visible user grid takes the haptics,
        // otherwise the canvas does; from type 2 up neither does.
        if (viewer_->IsUserGridVisible() && type < 2) {
            gridHaptics_ = true;
            canvasHaptics_ = false;
        } else {
            gridHaptics_ = false;
            canvasHaptics_ = type <= 1;
        }
    }
    CursorCondition(sample);
    if (!chain_) {
        return Abort(next);
    }
    if (chain_->HasStarted()) {
        // A previous stroke still runs in the chain: finish it and refuse this one.
        chain_->Finish(inner_, chainNext_);
        inner_.reset();
        DropChain();
        next.reset();
        return false;
    }
    // The press is neither fed nor followed by AfterSample here; FeedHeldPress delivers it later.
    if (kind == PointerDeviceKind::TouchScreen) {
        heldPress_ = sample;
        pressHeld_ = true;
    } else {
        Feed(sample, view, view, 0.0f);
        chain_->AfterSample();
    }
    Store(view);
    lastSample_ = sample;
    if (inner_) {
        chain_->ForwardDrawingNotice(inner_, chainNext_);
        next = shared_from_this();
        return true;
    }
    return Abort(next);
}

bool SmoothingBrushEventConsumer::OnMoved(const PointerSample& sample, PointerEventConsumerRef& next) {
    std::lock_guard guard(lock_);
    if (!chain_) {
        return Abort(next);
    }
    View view{viewMatrix_, rotation_};
    if (viewer_) {
        viewer_->HideUIForStroke(sample.Data.Position);
        view = ReadView();
        if (gridHaptics_ && canvasView_) {
            canvasView_->PlayGridCellHaptics(sample);
        }
        CursorCondition(sample);
    }
    FeedHeldPress(sample);
    bool inside = false;
    Feed(sample, view, view, 0.0f, &inside);
    Store(view);
    lastSample_ = sample;
    if (!chain_) {
        return Abort(next);
    }
    chain_->AfterSample();
    if (inner_) {
        chain_->ForwardNewestPoint(inner_);
    }
    UpdateHaptics(inside);
    return true;
}

bool SmoothingBrushEventConsumer::OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef& next) {
    std::lock_guard guard(lock_);
    if (!inner_ || !chain_) {
        return Abort(next);
    }
    const View previous{viewMatrix_, rotation_};
    // Read before anything is stored, so the batch spans from the view of the last event to the
    // present one.
    const View current = ReadView();
    if (!samples.empty()) {
        CursorCondition(samples.back());
        FeedHeldPress(samples.front());
    }
    bool any = false;
    bool inside = false;
    const auto n = samples.size();
    for (std::size_t i = 0; i < n && chain_; ++i) {
        if (viewer_) {
            viewer_->HideUIForStroke(samples[i].Data.Position);
        }
        // Four samples get 0.25, 0.5, 0.75 and 1, so the last one lies fully in the current view.
        const float t = static_cast<float>(i + 1) / static_cast<float>(n);
        // Feed must stand left of the ||: with any first, one true result would skip Feed for the
        // rest of the batch.
        any = Feed(samples[i], previous, current, t, &inside) || any;
    }
    if (inner_ && chain_) {
        chain_->ForwardNewestPoint(inner_);
    }
    Store(current);
    if (!samples.empty()) {
        lastSample_ = samples.back();
    }
    UpdateHaptics(inside);
    return any;
}

bool SmoothingBrushEventConsumer::OnHoverMoved(const PointerSample& sample, PointerEventConsumerRef& next) {
    std::lock_guard guard(lock_);
    if (!chain_) {
        return Abort(next);
    }
    const View view = ReadView();
    FeedHeldPress(sample);
    const bool result = Feed(sample, view, view, 0.0f);
    Store(view);
    lastSample_ = sample;
    // The chain can also end on a hover sample, and then the stroke is taken down here without a
    // release.
    if (chain_ && chain_->IsEnded()) {
        if (tool_) {
            tool_->SetInteracting(0);
        }
        next.reset();
        inner_.reset();
        DropChain();
        if (viewer_) {
            viewer_->RestoreUIAfterStroke();
        }
    }
    return result;
}

bool SmoothingBrushEventConsumer::OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) {
    std::lock_guard guard(lock_);
    if (!chain_) {
        return Abort(next);
    }
    const View view = ReadView();
    FeedHeldPress(sample);
    Feed(sample, view, view, 0.0f);
    Store(view);
    lastSample_ = sample;
    if (chain_->NeedsFlush()) {
        chain_->Finish(inner_, chainNext_);
    } else {
        chain_->AfterSample();
    }
    // Asked again, because Finish may change the answer. While the chain still needs a flush,
    // next, inner_ and chain_ stay in place for later events.
    if (!chain_->NeedsFlush()) {
        next.reset();
        inner_.reset();
        DropChain();
        if (viewer_) {
            if (canvasView_) {
                // The cursor goes where the stroke ended on the page's view.
                const StrokeViewTransform t = canvasView_->GetViewTransform();
                PointerSample mapped = sample;
                DoublePoint p = sample.Data.Position;
                // In a mirrored view x is reflected before the transform: with a page width of
                // 800, 100 becomes 700.
                if (t.mirrored) {
                    p.x = t.pageWidth - p.x;
                }
                mapped.Data.Position = t.viewToPage.TransformPoint(p);
                CursorCondition(mapped);
            }
            viewer_->RestoreUIAfterStroke();
        }
    }
    if (viewer_) {
        viewer_->StopPenHaptics(sample.Data.PointerId);
    }
    return true;
}

bool SmoothingBrushEventConsumer::OnCanceled(const PointerSample& sample, PointerEventConsumerRef& next) {
    (void)sample;
    std::lock_guard guard(lock_);
    // A chain with work left is finished, not just dropped, and this comes before inner_ is
    // cleared because Finish is given it as the sink. A press still held is not fed, so it never
    // reaches the chain.
    if (chain_ && chain_->NeedsFlush()) {
        chain_->Finish(inner_, chainNext_);
        DropChain();
        if (viewer_) {
            viewer_->RestoreUIAfterStroke();
        }
    }
    next.reset();
    inner_.reset();
    EndStroke();
    return false;
}

bool SmoothingBrushEventConsumer::OnCaptureLost(const PointerSample& sample, PointerEventConsumerRef& next) {
    return OnCanceled(sample, next);
}

bool SmoothingBrushEventConsumer::OnExited(const PointerSample& sample, PointerEventConsumerRef& next) {
    return OnCanceled(sample, next);
}

void SmoothingBrushEventConsumer::OnViewChanged(int viewId) {
    // The id is fixed for the consumer's life: test it before taking the lock,
    // so that notices for other views never wait on a running event.
    if (!canvasView_ || viewId != canvasView_->ViewId()) {
        return;
    }
    std::lock_guard guard(lock_);
    if (!chain_ || !chain_->NeedsFlush()) {
        return;
    }
    // Feeding the last sample again under the new view carries the stroke to the page point now
    // below the resting pointer.
    const View view = ReadView();
    FeedHeldPress(lastSample_);
    PointerSample again = lastSample_;
    // Changes a copy, so the chain does not get a second press for the same stroke; FeedHeldPress
    // has just delivered one that was still held.
    if (again.Data.EventKind == PointerEventKind::Pressed) {
        again.Data.EventKind = PointerEventKind::ContactMove;
    }
    Feed(again, view, view, 0.0f);
    Store(view);
    if (inner_ && chain_) {
        chain_->ForwardDrawingNotice(inner_, chainNext_);
    }
}

void SmoothingBrushEventConsumer::OnFrameStarted() {
    // The lock keeps another handler from clearing inner_ between the test and the call.
    std::lock_guard guard(lock_);
    if (inner_) {
        inner_->OnFrameStarted();
    }
}

}  // namespace tamborelle
