// Driving the stroke's snapper from the pointer events.
#include "input/snapping/SnappingBrushEventConsumer.h"

#include <exception>

#include "input/BaseBrushEventConsumer.h"
#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle {

// Runs one stroke through a snapper into an inner consumer, with the events serialised by one
// lock. Each handler first hands on a held touch press, then snaps the new sample and keeps it raw
// for a later view change. The snapper's IsActive() tells whether the painted stroke is still
// open; if it is when the input ends, the last snapped sample is replayed as a release. That
// replay has to come before the snapper and the inner consumer are dropped, since it travels
// through both.
std::shared_ptr<SnappingBrushEventConsumer> SnappingBrushEventConsumer::Create(
    std::shared_ptr<SmoothingViewerLink> viewer, std::shared_ptr<StrokeCanvasViewLink> canvasView,
    std::shared_ptr<StrokeToolLink> tool, std::shared_ptr<StrokeApplicatorLink> applicator,
    PointerEventSnapperRef snapper, std::uint32_t pointerId, PointerDeviceKind deviceKind) {
    return std::make_shared<SnappingBrushEventConsumer>(Token{}, std::move(viewer), std::move(canvasView),
                                                        std::move(tool), std::move(applicator),
                                                        std::move(snapper), pointerId, deviceKind);
}

std::shared_ptr<SnappingBrushEventConsumer> SnappingBrushEventConsumer::CreateWithInner(
    std::shared_ptr<SmoothingViewerLink> viewer, std::shared_ptr<StrokeCanvasViewLink> canvasView,
    std::shared_ptr<StrokeToolLink> tool, PointerEventConsumerRef inner, PointerEventSnapperRef snapper,
    std::uint32_t pointerId, PointerDeviceKind deviceKind) {
    return std::make_shared<SnappingBrushEventConsumer>(Token{}, std::move(viewer), std::move(canvasView),
                                                        std::move(tool), std::move(inner), std::move(snapper),
                                                        pointerId, deviceKind);
}

// The links are copied, not moved, into the delegated constructor because the inner consumer needs
// them afterwards. Once that constructor has finished, the destructor runs even if creating the
// inner consumer throws, so the tool's retain is still paired with a release.
SnappingBrushEventConsumer::SnappingBrushEventConsumer(Token, std::shared_ptr<SmoothingViewerLink> viewer,
                                                       std::shared_ptr<StrokeCanvasViewLink> canvasView,
                                                       std::shared_ptr<StrokeToolLink> tool,
                                                       std::shared_ptr<StrokeApplicatorLink> applicator,
                                                       PointerEventSnapperRef snapper,
                                                       std::uint32_t pointerId, PointerDeviceKind deviceKind)
    : SnappingBrushEventConsumer(Token{}, viewer, canvasView, tool, PointerEventConsumerRef{},
                                 std::move(snapper), pointerId, deviceKind) {
    inner_ = BaseBrushEventConsumer::Create(std::move(viewer), std::move(canvasView), std::move(tool),
                                            std::move(applicator), pointerId, deviceKind);
}

SnappingBrushEventConsumer::SnappingBrushEventConsumer(Token, std::shared_ptr<SmoothingViewerLink> viewer,
                                                       std::shared_ptr<StrokeCanvasViewLink> canvasView,
                                                       std::shared_ptr<StrokeToolLink> tool,
                                                       PointerEventConsumerRef inner,
                                                       PointerEventSnapperRef snapper,
                                                       std::uint32_t pointerId, PointerDeviceKind deviceKind)
    : pointerId_(pointerId),
      deviceKind_(deviceKind),
      snapper_(std::move(snapper)),
      viewer_(std::move(viewer)),
      canvasView_(std::move(canvasView)),
      tool_(std::move(tool)),
      inner_(std::move(inner)) {
    // Paired with ReleaseStroke in the destructor; tool_ is not reassigned in between, so both
    // calls reach the same tool.
    if (tool_) {
        tool_->RetainStroke();
    }
}

SnappingBrushEventConsumer::~SnappingBrushEventConsumer() {
    // An exception leaving a destructor would terminate the program, so failures are logged here
    // instead.
    try {
        if (tool_) {
            tool_->ReleaseStroke();
        }
        inner_.reset();
        if (viewer_) {
            viewer_->RestoreUIAfterStroke();
        }
    } catch (const std::exception& e) {
        platform::DebugOutput::Printf("~SnappingBrushEventConsumer: %s\n", e.what());
    } catch (...) {
        platform::DebugOutput::Printf("~SnappingBrushEventConsumer: failed\n");
    }
}

bool SnappingBrushEventConsumer::HasSnapper() const {
    std::lock_guard guard(lock_);
    return snapper_ != nullptr;
}

bool SnappingBrushEventConsumer::IsPressHeld() const {
    std::lock_guard guard(lock_);
    return pressHeld_;
}

// Expects lock_ to be held. inner_ goes in by reference, so a rebinding made during the call stays
// in effect for the next sample.
void SnappingBrushEventConsumer::SnapSample(const PointerSample& sample) {
    if (!snapper_) {
        return;
    }
    PointerEventConsumerRef binding = inner_;
    snapper_->Snap(sample, inner_, binding);
}

// Gives the held touch press the motion values of the sample that follows it, while position and
// pressure stay those of the press. Does nothing when no press is held, so handlers can call it
// unconditionally.
void SnappingBrushEventConsumer::FeedHeldPress(const PointerSample& motionFrom) {
    if (!pressHeld_) {
        return;
    }
    heldPress_.Data.Speed = motionFrom.Data.Speed;
    heldPress_.Data.AverageSpeed = motionFrom.Data.AverageSpeed;
    heldPress_.Data.Velocity = motionFrom.Data.Velocity;
    heldPress_.Data.VelocityChange = motionFrom.Data.VelocityChange;
    // Cleared before snapping: a view change arriving from inside this call re-enters on the
    // recursive lock and would otherwise send the press a second time.
    pressHeld_ = false;
    SnapSample(heldPress_);
}

// Tells the inner consumer that the samples so far are through. A held press has not activated the
// snapper yet, so nothing is sent for it. The scratch reference keeps a rebinding here from
// replacing inner_.
void SnappingBrushEventConsumer::PressFiltered() {
    if (inner_ && snapper_ && snapper_->IsActive()) {
        PointerEventConsumerRef scratch = inner_;
        inner_->OnPressFiltered(scratch);
    }
}

// The caller must have checked snapper_. The last sample is copied because snapping the release
// overwrites it; its position is still in view pixels, as Snap expects.
void SnappingBrushEventConsumer::ReplayLastAsRelease() {
    PointerSample release = snapper_->LastSample();
    release.Data.Pressure = 0.0f;
    release.Data.IsInContact = false;
    release.Data.EventKind = PointerEventKind::Released;
    SnapSample(release);
}

// Leaves inner_ and the tool's interacting state alone, unlike EndStroke. With the snapper gone,
// later moves and releases end in Cut.
void SnappingBrushEventConsumer::DropSnapper() {
    if (snapper_) {
        snapper_->Deactivate();
        snapper_.reset();
    }
    if (viewer_) {
        viewer_->RestoreUIAfterStroke();
    }
}

void SnappingBrushEventConsumer::EndStroke() {
    if (snapper_) {
        snapper_->Deactivate();
        snapper_.reset();
    }
    inner_.reset();
    if (tool_) {
        tool_->SetInteracting(0);
    }
    if (viewer_) {
        viewer_->RestoreUIAfterStroke();
    }
}

// Ends the stroke without sending a release, so a caller with an open painted stroke has to replay
// one first. The emptied next and the false result give up the pointer.
bool SnappingBrushEventConsumer::Cut(PointerEventConsumerRef& next) {
    EndStroke();
    next.reset();
    return false;
}

bool SnappingBrushEventConsumer::OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) {
    std::lock_guard guard(lock_);
    if (viewer_) {
        viewer_->HideBrushCursor();
        viewer_->HideUIForStroke(sample.Data.Position);
    }
    if (snapper_) {
        if (sample.Data.DeviceKind == PointerDeviceKind::TouchScreen) {
            // A touch press waits here for its motion values; the next move, hover, release or
            // view change sends it on.
            heldPress_ = sample;
            pressHeld_ = true;
        } else {
            SnapSample(sample);
        }
        // Kept unsnapped, so that OnViewChanged can snap the pointer's real position afresh.
        lastSample_ = sample;
        // Tested after snapping, because the press may have emptied inner_ through the rebinding.
        if (inner_) {
            PressFiltered();
            return true;
        }
    }
    return Cut(next);
}

bool SnappingBrushEventConsumer::OnMoved(const PointerSample& sample, PointerEventConsumerRef& next) {
    std::lock_guard guard(lock_);
    if (!snapper_) {
        return Cut(next);
    }
    if (viewer_) {
        viewer_->HideUIForStroke(sample.Data.Position);
    }
    FeedHeldPress(sample);
    SnapSample(sample);
    lastSample_ = sample;
    PressFiltered();
    return true;
}

bool SnappingBrushEventConsumer::OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef& next) {
    std::lock_guard guard(lock_);
    if (!inner_ || !snapper_) {
        return Cut(next);
    }
    if (!samples.empty()) {
        // The first sample of the batch is the one nearest to the press, so its motion is used.
        FeedHeldPress(samples.front());
    }
    for (const PointerSample& sample : samples) {
        if (viewer_) {
            viewer_->HideUIForStroke(sample.Data.Position);
        }
        SnapSample(sample);
    }
    if (!samples.empty()) {
        lastSample_ = samples.back();
    }
    // Called once for the whole batch, not per sample.
    PressFiltered();
    return !samples.empty();
}

bool SnappingBrushEventConsumer::OnHoverMoved(const PointerSample& sample, PointerEventConsumerRef& next) {
    std::lock_guard guard(lock_);
    if (!snapper_) {
        return Cut(next);
    }
    FeedHeldPress(sample);
    SnapSample(sample);
    lastSample_ = sample;
    // A hover ends the consumer unless the snapper still has an open stroke, as it has when a held
    // press was just handed on and the hover sample did not release it.
    if (!snapper_->IsActive()) {
        if (tool_) {
            tool_->SetInteracting(0);
        }
        next.reset();
        inner_.reset();
        DropSnapper();
    }
    return true;
}

bool SnappingBrushEventConsumer::OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) {
    std::lock_guard guard(lock_);
    if (!snapper_) {
        return Cut(next);
    }
    // A tap without a move gets its press here, so the inner consumer sees the press before the
    // release.
    FeedHeldPress(sample);
    SnapSample(sample);
    lastSample_ = sample;
    // Still active means the sample was not of kind Released, so the snapper did not close the
    // stroke; the replay forces that kind.
    if (snapper_->IsActive()) {
        ReplayLastAsRelease();
    }
    if (!snapper_->IsActive()) {
        next.reset();
        DropSnapper();
    }
    return true;
}

bool SnappingBrushEventConsumer::OnCanceled(const PointerSample&, PointerEventConsumerRef& next) {
    std::lock_guard guard(lock_);
    // A touch press still held has not activated the snapper, so it gets no replay and Cut ends
    // the stroke with nothing painted.
    if (snapper_ && snapper_->IsActive()) {
        ReplayLastAsRelease();
        DropSnapper();
    }
    next.reset();
    return Cut(next);
}

bool SnappingBrushEventConsumer::OnCaptureLost(const PointerSample& sample, PointerEventConsumerRef& next) {
    return OnCanceled(sample, next);
}

bool SnappingBrushEventConsumer::OnExited(const PointerSample& sample, PointerEventConsumerRef& next) {
    return OnCanceled(sample, next);
}

void SnappingBrushEventConsumer::OnViewChanged(int viewId) {
    // Read before taking the lock; canvasView_ is set at construction and not reassigned.
    if (!canvasView_ || canvasView_->ViewId() != viewId) {
        return;
    }
    std::lock_guard guard(lock_);
    if (!snapper_) {
        return;
    }
    if (viewer_) {
        viewer_->HideUIForStroke(lastSample_.Data.Position);
    }
    FeedHeldPress(lastSample_);
    // The press has been handed on already: its position is sent again as a
    // move, never as a second press that would start another stroke.
    PointerSample again = lastSample_;
    if (again.Data.EventKind == PointerEventKind::Pressed) {
        again.Data.EventKind = PointerEventKind::ContactMove;
    }
    SnapSample(again);
    PressFiltered();
}

}  // namespace tamborelle
