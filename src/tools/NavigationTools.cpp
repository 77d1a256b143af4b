/*
 * Turns drags with the left button into panning, zooming and rotating of a canvas view. A tool
 * accepts a contact, marks itself interacting and creates a consumer, which receives the press at
 * once and then moves the view on each event. A release ends in Finish, while an interrupted
 * gesture goes through Cancel and leaves the rest of the cleanup to the consumer's destructor.
 * Zoom and rotation send their changes through a gravity well that is also told the time since the
 * press, so ticks feed it while the pointer rests.
 */
#include "tools/NavigationTools.h"

#include <cmath>
#include <numbers>

#include "view/AngleWrap.h"
#include "view/CanvasView.h"
#include "view/CanvasViewInputLink.h"

namespace tamborelle {

// ---- Tools ----

bool NavigationTool::CreatePointerEventConsumer(const ToolContact& contact, PointerEventConsumerRef& out) {
    const std::shared_ptr<CanvasView>& view = contact.canvas;
    // A refused contact leaves both out and the interacting flag as they were. A view whose input
    // link reports a busy tool is refused too, so a second contact does not start a gesture beside
    // a running one.
    if (!view || view->InputLink().IsToolBusy() || !contact.sample.Data.IsLeftButtonPressed) {
        return false;
    }
    SetInteracting(true);
    PointerEventConsumerRef consumer = MakeConsumer(view, contact.sample);
    // Bound before the press is delivered, because OnPressed receives out as its next binding and
    // may change it; the local reference keeps the consumer alive meanwhile.
    out = consumer;
    consumer->OnPressed(contact.sample, out);
    return true;
}

void PanTool::Hover(CanvasView& view, const PointerSample& sample) {
    view.InputLink().ShowHandToolCursor(sample.Data.Position);
}

PointerEventConsumerRef PanTool::MakeConsumer(const std::shared_ptr<CanvasView>& view,
                                              const PointerSample& sample) {
    return std::make_shared<PanToolEventConsumer>(view, shared_from_this(), sample.Data.PointerId,
                                                  sample.Data.DeviceKind);
}

void ZoomTool::Hover(CanvasView& view, const PointerSample& sample) {
    // The flag asks for the zoom-out cursor: Alt gives true here, just as ShowCursor passes
    // !zoomIn_ during the gesture.
    view.InputLink().ShowZoomToolCursor(sample.Data.Position, sample.Alt);
}

PointerEventConsumerRef ZoomTool::MakeConsumer(const std::shared_ptr<CanvasView>& view,
                                               const PointerSample& sample) {
    return std::make_shared<ZoomToolEventConsumer>(view, shared_from_this(), sample.Data.PointerId,
                                                   sample.Data.DeviceKind);
}

void CanvasRotateTool::Hover(CanvasView& view, const PointerSample& sample) {
    view.InputLink().ShowRotateToolCursor(sample.Data.Position);
    RequestRedraw();
}

PointerEventConsumerRef CanvasRotateTool::MakeConsumer(const std::shared_ptr<CanvasView>& view,
                                                       const PointerSample& sample) {
    return std::make_shared<CanvasRotateToolEventConsumer>(view, shared_from_this(), sample.Data.PointerId,
                                                           sample.Data.DeviceKind);
}

// ---- Consumers: common part ----

NavigationToolEventConsumer::NavigationToolEventConsumer(std::shared_ptr<CanvasView> view,
                                                         std::shared_ptr<ImageTool> tool,
                                                         std::uint32_t pointerId, PointerDeviceKind kind)
    : view_(std::move(view)), tool_(std::move(tool)), pointerId_(pointerId), kind_(kind) {}

NavigationToolEventConsumer::~NavigationToolEventConsumer() {
    // A cancelled gesture must not leave the tool busy.
    if (tool_ && tool_->IsInteracting()) {
        // After a normal release Finish has already cleared the flag, and the test above avoids a
        // second call with its redraw request.
        tool_->SetInteracting(false);
    }
    if (view_) {
        view_->InputLink().RestoreUIAfterStroke();
    }
}

CanvasViewInputLink& NavigationToolEventConsumer::Input() const {
    return view_->InputLink();
}

// Each sample goes through OnMoved in order. The moves are relative to the previous sample, so a
// batch adds up to the same pan as its last sample alone would give.
bool NavigationToolEventConsumer::OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef& next) {
    for (const PointerSample& sample : samples) {
        OnMoved(sample, next);
    }
    return true;
}

void NavigationToolEventConsumer::Finish(const PointerSample& sample, PointerEventConsumerRef& next) {
    // Cleared first, so that ending the temporary tool and the hover handling that follows find
    // this tool idle.
    tool_->SetInteracting(false);
    Input().EndTemporaryTool();
    Input().HandlePointerHover(sample);
    next.reset();
    active_ = false;
}

// Nothing is rolled back: the view stays where the gesture has brought it. The interacting flag is
// left to the destructor, and the temporary tool is not ended here as it is in Finish.
bool NavigationToolEventConsumer::Cancel(PointerEventConsumerRef& next) {
    next.reset();
    active_ = false;
    return false;
}

bool NavigationToolEventConsumer::OnCanceled(const PointerSample&, PointerEventConsumerRef& next) {
    return Cancel(next);
}

bool NavigationToolEventConsumer::OnCaptureLost(const PointerSample&, PointerEventConsumerRef& next) {
    return Cancel(next);
}

bool NavigationToolEventConsumer::OnExited(const PointerSample&, PointerEventConsumerRef& next) {
    return Cancel(next);
}

// Two clocks start here: sample timestamps time the moves, and the view's gesture clock times the
// ticks, which come without a sample. Times from one must not be subtracted from the other.
void NavigationToolEventConsumer::StartTiming(const PointerSample& press) {
    pressTimestamp_ = lastTimestamp_ = press.Data.Timestamp;
    startTime_ = lastEventTime_ = view_->GestureNowSeconds();
}

double NavigationToolEventConsumer::SinceSamplePress(const PointerSample& sample) const {
    // Scales the timestamp difference to seconds: 250000 becomes 0.25.
    return static_cast<double>(sample.Data.Timestamp - pressTimestamp_) * 1e-6;
}

// Lets time pass in the well while the pointer is held still after a drag has begun; change is the
// neutral value, 1 for a zoom factor and 0 for an angle. With the last move at 2.0 s, a tick at
// 2.4 s does nothing and one at 2.6 s feeds the well, after which the next feed waits until past
// 3.1 s.
void NavigationToolEventConsumer::RefeedRestingWell(GravityWell& well, float current, float change) {
    const double now = view_->GestureNowSeconds();
    if (moved_ && active_ && now - lastEventTime_ > 0.5) {
        if (well.Apply(current, change, now - startTime_)) {
            Input().PlayCanvasHaptics(pointerId_, 1.0f);
        }
        lastEventTime_ = now;
    }
}

void NavigationToolEventConsumer::NoteMove(const PointerSample& sample) {
    lastTimestamp_ = sample.Data.Timestamp;
    // Restarts the half-second rest that RefeedRestingWell waits for.
    lastEventTime_ = view_->GestureNowSeconds();
}

bool NavigationToolEventConsumer::GetFocusPoint(DoublePoint& point) {
    if (!active_) {
        return false;
    }
    point = focus_;
    return true;
}

// ---- Pan ----

bool PanToolEventConsumer::OnPressed(const PointerSample& sample, PointerEventConsumerRef&) {
    last_ = sample.Data.Position;
    Input().ShowHandToolCursor(last_);
    SetFocus(View().Transform().ViewToPagePoint(last_));
    Activate();
    return true;
}

bool PanToolEventConsumer::OnMoved(const PointerSample& sample, PointerEventConsumerRef&) {
    const DoublePoint at = sample.Data.Position;
    Input().ShowHandToolCursor(at);
    View().PanBy({at.x - last_.x, at.y - last_.y});
    // Converted after PanBy, so the focus is the page point under the pointer in the moved view.
    SetFocus(View().Transform().ViewToPagePoint(at));
    last_ = at;
    return true;
}

bool PanToolEventConsumer::OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) {
    const DoublePoint at = sample.Data.Position;
    Input().ShowHandToolCursor(at);
    // The release may lie beyond the last reported move; the remaining distance is panned here.
    if (at != last_) {
        View().PanBy({at.x - last_.x, at.y - last_.y});
        last_ = at;
    }
    Finish(sample, next);
    return true;
}

// ---- Zoom ----

ZoomToolEventConsumer::ZoomToolEventConsumer(std::shared_ptr<CanvasView> view,
                                             std::shared_ptr<ImageTool> tool, std::uint32_t pointerId,
                                             PointerDeviceKind kind)
    : NavigationToolEventConsumer(view, std::move(tool), pointerId, kind), well_(*view) {}

void ZoomToolEventConsumer::ShowCursor(const DoublePoint& at) {
    Input().ShowZoomToolCursor(at, !zoomIn_);
}

bool ZoomToolEventConsumer::OnPressed(const PointerSample& sample, PointerEventConsumerRef&) {
    // Alt is read at the press only, so changing the key later does not alter the direction of a
    // click. A drag ignores it and takes its direction from the horizontal movement.
    zoomIn_ = !sample.Alt;
    StartTiming(sample);
    press_ = last_ = sample.Data.Position;
    well_.Begin(press_, Input().ScaleGestureGravityWellStrength(), sample.Shift);
    ShowCursor(press_);
    SetFocus(View().Transform().ViewToPagePoint(press_));
    Activate();
    return true;
}

bool ZoomToolEventConsumer::OnMoved(const PointerSample& sample, PointerEventConsumerRef&) {
    const DoublePoint at = sample.Data.Position;
    if (!Moved()) {
        // Only horizontal distance starts a drag. Once set, the state stays, so coming back to the
        // press point does not turn the drag into a click again.
        SetMoved(std::abs(at.x - press_.x) >= kDragDistance);
        ShowCursor(at);
    }
    if (Moved()) {
        Input().ShowZoomToolDragCursor(at);
        // An exponential makes the steps independent of how the drag is split: 30 and then 70 to
        // the right multiply to the same factor as 100 at once, and the same way back to the left
        // undoes it. On the first step last_ is still the press point, so the distance covered
        // before the threshold counts too.
        const float factor = static_cast<float>(std::pow(kZoomPerHundred, (at.x - last_.x) / 100.0));
        if (well_.Apply(View().CanvasZoom(), factor, SinceSamplePress(sample))) {
            Input().PlayCanvasHaptics(PointerId(), 1.0f);
        }
        last_ = at;
    }
    NoteMove(sample);
    return true;
}

void ZoomToolEventConsumer::OnTick() {
    RefeedRestingWell(well_, View().CanvasZoom(), 1.0f);
}

bool ZoomToolEventConsumer::OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) {
    ShowCursor(sample.Data.Position);
    if (!Moved()) {
        // A press without a drag is a click: it doubles or halves the zoom around the press point,
        // not the release point. After a drag the release adds no further zoom.
        View().ZoomByAroundPoint(zoomIn_ ? 2.0f : 0.5f, press_);
    }
    Finish(sample, next);
    return true;
}

// ---- Rotate ----

double CanvasRotateToolEventConsumer::AngleAbout(const DoublePoint& p, const DoublePoint& c) {
    // A point on the centre has no direction, so it counts as 0.
    if (p == c) {
        return 0.0;
    }
    // The added 90 puts zero towards smaller y: before wrapping, a point at greater x than the
    // centre gives 90 and one at greater y gives 180.
    const double degrees = std::atan2(p.y - c.y, p.x - c.x) * 180.0 / std::numbers::pi + 90.0;
    return WrapDegrees(static_cast<float>(degrees));
}

CanvasRotateToolEventConsumer::CanvasRotateToolEventConsumer(std::shared_ptr<CanvasView> view,
                                                             std::shared_ptr<ImageTool> tool,
                                                             std::uint32_t pointerId, PointerDeviceKind kind)
    : NavigationToolEventConsumer(view, std::move(tool), pointerId, kind), well_(*view) {}

bool CanvasRotateToolEventConsumer::OnPressed(const PointerSample& sample, PointerEventConsumerRef&) {
    // Taken once and kept for the whole gesture, so that all angles are measured about the same
    // point.
    pivot_ = View().RotationPivot();
    SetFocus(View().Transform().ViewToPagePoint(pivot_));
    StartTiming(sample);
    well_.Begin(pivot_, Input().RotationGestureGravityWellStrength(), Input().CanvasRotationSnappingAngle(),
                sample.Shift);
    press_ = last_ = sample.Data.Position;
    Input().ShowRotateToolCursor(press_);
    Activate();
    return true;
}

bool CanvasRotateToolEventConsumer::OnMoved(const PointerSample& sample, PointerEventConsumerRef&) {
    const DoublePoint at = sample.Data.Position;
    NoteMove(sample);
    if (!Moved()) {
        SetMoved(std::abs(at.x - press_.x) >= kDragDistance);
    }
    if (Moved()) {
        // Wrapping the difference removes the jump of a whole turn where the angle itself wraps:
        // from 350 to 10 the raw difference is -340, which becomes 20.
        const float delta =
            WrapDegrees(static_cast<float>(AngleAbout(at, pivot_) - AngleAbout(last_, pivot_)));
        if (well_.Apply(View().CanvasRotation(), delta, SinceSamplePress(sample))) {
            Input().PlayCanvasHaptics(PointerId(), 1.0f);
        }
        // Moves on only while dragging, so the first delta covers the whole turn since the press.
        last_ = at;
    }
    Input().ShowRotateToolCursor(at);
    return true;
}

void CanvasRotateToolEventConsumer::OnTick() {
    RefeedRestingWell(well_, View().CanvasRotation(), 0.0f);
}

// The release position is not applied to the rotation, and a click without a drag leaves the
// canvas as it was.
bool CanvasRotateToolEventConsumer::OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) {
    Input().ShowRotateToolCursor(sample.Data.Position);
    Finish(sample, next);
    return true;
}

}  // namespace tamborelle
