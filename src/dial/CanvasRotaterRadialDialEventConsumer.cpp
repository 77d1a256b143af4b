/*
 * Applies dial turns to the main canvas view as zoom or rotation, and keeps the navigation ring
 * and the origin marker in step with the dial. Each turn goes through OnRotationChanged, which
 * gathers fractions in pending_ and lets the ring's mode choose between zooming and rotating. Ring
 * visibility is mostly settled in ShowRing, and the marker then follows in ApplyOriginVisibility.
 * That order matters, because the marker's visibility is derived from the ring's.
 */
#include "dial/CanvasRotaterRadialDialEventConsumer.h"

#include <algorithm>
#include <cmath>

#include "engine/JournalViewer.h"
#include "gpu/GPUResources.h"
#include "overlays/CanvasOriginOverlay.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/input/PlatformDial.h"
#include "view/CanvasView.h"

namespace tamborelle {

// The base takes a copy of the ring pointer before the member takes the original. Both refer to
// one ring; navigationRing_ keeps the derived type, which Mode and SwapMode are called through.
CanvasRotaterRadialDialEventConsumer::CanvasRotaterRadialDialEventConsumer(
    std::weak_ptr<JournalViewer> viewer, std::shared_ptr<ScaleRotateRadialMenuOverlay> ring,
    std::shared_ptr<ViewOverlay> origin, std::shared_ptr<CanvasOriginHost> originHost)
    : RingDialEventConsumer(std::move(viewer), ring),
      navigationRing_(std::move(ring)),
      origin_(std::move(origin)),
      originHost_(std::move(originHost)) {}

void CanvasRotaterRadialDialEventConsumer::ApplyOriginVisibility() {
    if (!origin_) {
        return;
    }
    // The marker knows whether the ring zooms or turns the page.
    if (const auto marker = std::dynamic_pointer_cast<CanvasOriginOverlay>(origin_);
        marker && marker->SetZoomFlag(navigationRing_->Mode() == kNavigationScale)) {
        marker->Refresh();
    }
    const bool show = ring_->Visible() && originHost_ && originHost_->ShouldShowDialTransformOrigin();
    // Acts only on a change, so the callers can run this on every contact move without laying the
    // marker out again.
    if (show != origin_->Visible()) {
        // Runs once, before the marker is first shown; later showings reuse what was loaded.
        if (show && !originPrepared_) {
            // The view gives its overlays images and device resources when it
            // makes its device, which may have been before the marker came.
            origin_->LoadImages();
            origin_->CreateDeviceResources();
            originPrepared_ = true;
        }
        origin_->SetVisible(show);
        origin_->Layout();
        platform::DebugOutput::Printf("CanvasOrigin: %s\n", show ? "shown" : "hidden");
    }
}

void CanvasRotaterRadialDialEventConsumer::UpdateOrigin() {
    ApplyOriginVisibility();
    if (!origin_ || !origin_->Visible() || !originHost_) {
        return;
    }
    const DoublePoint at = originHost_->UserPlacedOrigin();
    // Compares with the place last recorded here, so repeated calls with an unmoved origin cost no
    // layout.
    if (!(at == originLaidOutAt_)) {
        originLaidOutAt_ = at;
        origin_->Layout();
    }
}

void CanvasRotaterRadialDialEventConsumer::ShowRing(bool onScreen) {
    // Anchoring follows the actual contact, whatever onScreen says; onScreen only feeds the
    // decision whether the ring may show.
    ring_->SetAnchored(InContact());
    ring_->SetVisible(DialRingMayShow(onScreen));
    ApplyOriginVisibility();
}

bool CanvasRotaterRadialDialEventConsumer::OnButtonClicked() {
    if (!ring_->Visible()) {
        ring_->SetVisible(true);
    }
    navigationRing_->SwapMode();
    ring_->Refresh();
    // A fraction gathered in one mode must not count in the other: 0.6 of a degree left from
    // zooming would otherwise bring the first rotation step early.
    pending_ = 0.0;
    // Has to follow SwapMode, since the marker's zoom flag is read from the ring's new mode.
    ApplyOriginVisibility();
    PrepareForSelection();
    return true;
}

bool CanvasRotaterRadialDialEventConsumer::OnButtonHolding() {
    RingDialEventConsumer::OnButtonHolding();
    // The base handler may have changed the ring, so the marker is brought into line afterwards.
    ApplyOriginVisibility();
    return true;
}

void CanvasRotaterRadialDialEventConsumer::OnSelected() {
    RadialDialEventConsumer::OnSelected();
    ShowRing(InContact());
}

void CanvasRotaterRadialDialEventConsumer::RefreshRingVisibility() {
    ShowRing(false);
}

bool CanvasRotaterRadialDialEventConsumer::OnRotationChanged(double delta, bool,
                                                             platform::HapticsController*) {
    const auto viewer = viewer_.lock();
    const std::shared_ptr<CanvasView> view = viewer ? viewer->MainCanvasView() : nullptr;
    if (!view || !viewer->CurrentPage()) {
        // The turn counts as handled but is dropped: nothing is added to pending_, so it can't
        // take effect later on another page.
        return true;
    }
    // The view's, the marker's and the ring's frame requests go out together.
    const FrameRequestHold hold(viewer->Hub());
    // Whole degrees only: a finer dial's steps add up first.
    pending_ += delta;
    // Truncation towards zero treats both directions alike: 0.7 then 0.6 gives a step of 1 and
    // leaves 0.3, and the same turns backwards give -1 and leave -0.3.
    const double step = std::trunc(pending_);
    pending_ -= step;
    if (step != 0.0) {
        const ViewTransform& transform = view->Transform();
        if (navigationRing_->Mode() == kNavigationScale) {
            const double zoom = std::clamp(NavigationZoomAfter(transform.Zoom(), step),
                                           static_cast<double>(transform.MinZoom()),
                                           static_cast<double>(transform.MaxZoom()));
            view->ScaleAbsCanvasByAndAroundUserPlacedOrigin(static_cast<float>(zoom));
        } else {
            const double current = transform.Rotation();
            const double angle = NavigationRotationAfter(current, step);
            // The view takes a difference here, whereas zooming passes the absolute value;
            // subtracting current carries any snap into the amount turned.
            view->RotateCanvasByAndAroundUserPlacedOrigin(static_cast<float>(angle - current));
        }
    }
    ring_->Refresh();
    if (origin_) {
        origin_->Layout();
    }
    viewer->RequestRedraw();
    // Turning the dial away from the screen brings back a hidden ring, but only while this
    // consumer is the current one.
    if (IsCurrent() && !InContact() && !ring_->Visible()) {
        ShowRing(false);
    }
    return true;
}

bool CanvasRotaterRadialDialEventConsumer::OnRotationChangedWithContact(
    double delta, bool buttonPressed, const DoublePoint& position, const DoublePoint&,
    const DoubleRect& bounds, platform::HapticsController* haptics) {
    // Contact is recorded first because ShowRing reads InContact(). The ring is placed only while
    // this consumer is current, but the turn is applied either way.
    RadialDialEventConsumer::UpdateContact(true, position, bounds);
    if (IsCurrent()) {
        ring_->SetAnchored(true);
        PlaceOnDial(position, bounds);
        ShowRing(true);
    }
    return OnRotationChanged(delta, buttonPressed, haptics);
}

void CanvasRotaterRadialDialEventConsumer::OnScreenContactStarted(const DoublePoint& position,
                                                                  const DoubleRect& bounds) {
    ShowOnDial(position, bounds);
    ApplyOriginVisibility();
}

void CanvasRotaterRadialDialEventConsumer::OnScreenContactContinued(const DoublePoint& position,
                                                                    const DoublePoint&,
                                                                    const DoubleRect& bounds) {
    // Each move is handled like a fresh contact, so the ring follows the dial from its position
    // alone and the movement is not needed.
    OnScreenContactStarted(position, bounds);
}

void CanvasRotaterRadialDialEventConsumer::OnControlAcquired(bool contact, const DoublePoint& position,
                                                             const DoublePoint&, const DoubleRect& bounds) {
    // Must precede ShowRing, which anchors the ring according to the contact state.
    UpdateContact(contact, position, bounds);
    ShowRing(contact);
}

void CanvasRotaterRadialDialEventConsumer::OnControlLost() {
    RingDialEventConsumer::OnControlLost();
    if (origin_) {
        // Hidden outright, without asking whether the ring still shows or the host wants the
        // origin shown.
        origin_->SetVisible(false);
    }
}

}  // namespace tamborelle
