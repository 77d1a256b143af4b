/*
 * Forwards a contact's pointer events to an overlay in one of two ways.
 * OverlayPointerEventConsumer keeps no state of the gesture: the overlay's own answer and its
 * choice of next consumer go straight back to the caller. OverlayPointerMoveEventConsumer instead
 * runs a drag: the press records a position, moves report differences from it, and the release or
 * EndDrag tells the overlay that the drag is over. Both share ownership of the overlay, so it
 * stays alive as long as they do.
 */
#include "overlays/OverlayPointerConsumers.h"

#include "view/ViewOverlay.h"

namespace tamborelle {

std::shared_ptr<OverlayPointerEventConsumer> MakeOverlayPointerEventConsumer(
    const std::shared_ptr<ViewOverlay>& overlay, std::uint32_t pointerId, PointerDeviceKind deviceKind) {
    return std::make_shared<OverlayPointerEventConsumer>(overlay, pointerId, deviceKind);
}

std::shared_ptr<OverlayPointerMoveEventConsumer> MakeOverlayPointerMoveEventConsumer(
    const std::shared_ptr<ViewOverlay>& overlay, std::uint32_t pointerId, PointerDeviceKind deviceKind) {
    return std::make_shared<OverlayPointerMoveEventConsumer>(overlay, pointerId, deviceKind);
}

bool OverlayPointerEventConsumer::WantsIntermediatePoints() const {
    return overlay_->WantsIntermediatePoints();
}

bool OverlayPointerEventConsumer::OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) {
    return overlay_->OnPointerPressed(sample, next);
}

bool OverlayPointerEventConsumer::OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) {
    return overlay_->OnPointerReleased(sample, next);
}

bool OverlayPointerEventConsumer::OnMoved(const PointerSample& sample, PointerEventConsumerRef& next) {
    return overlay_->OnPointerMoved(sample, next);
}

bool OverlayPointerEventConsumer::OnHoverMoved(const PointerSample& sample, PointerEventConsumerRef& next) {
    return overlay_->OnPointerHoverMoved(sample, next);
}

bool OverlayPointerEventConsumer::OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef& next) {
    return overlay_->OnPointerMovedWithIntermediatePoints(samples, next);
}

bool OverlayPointerEventConsumer::OnCanceled(const PointerSample& sample, PointerEventConsumerRef& next) {
    return overlay_->OnPointerCanceled(sample, next);
}

bool OverlayPointerEventConsumer::OnCaptureLost(const PointerSample& sample, PointerEventConsumerRef& next) {
    return overlay_->OnPointerCaptureLost(sample, next);
}

bool OverlayPointerEventConsumer::OnExited(const PointerSample& sample, PointerEventConsumerRef& next) {
    return overlay_->OnPointerExited(sample, next);
}

// The start position is stored before the overlay is told, so LastPosition is already valid if the
// overlay reads it from the consumer it is handed.
bool OverlayPointerMoveEventConsumer::OnPressed(const PointerSample& sample, PointerEventConsumerRef&) {
    lastPosition_ = sample.Data.Position;
    overlay_->OnRepositionStarted(pointerId_, *this);
    return true;
}

// Reports steps, not the total: a press at (100, 50) followed by moves to (104, 50) and (110, 53)
// gives (4, 0) and then (6, 3). The overlay has to add them up itself.
bool OverlayPointerMoveEventConsumer::OnMoved(const PointerSample& sample, PointerEventConsumerRef&) {
    const DoublePoint position = sample.Data.Position;
    overlay_->OnRepositionMoved({position.x - lastPosition_.x, position.y - lastPosition_.y});
    lastPosition_ = position;
    return true;
}

// The release's own position is not read, so any distance since the last move goes unreported.
// shared_from_this needs a consumer owned by a shared pointer, as the maker function provides.
bool OverlayPointerMoveEventConsumer::OnReleased(const PointerSample&, PointerEventConsumerRef& next) {
    // The overlay may drop its last reference to this consumer here.
    const PointerEventConsumerRef keep = shared_from_this();
    overlay_->OnRepositionEnded(pointerId_);
    next.reset();
    return true;
}

// Resetting next may drop the last reference to this consumer, and overlay_ and pointerId_ are
// read after that, so keep must be taken first. Unlike a release, this returns false. The overlay
// gets the same OnRepositionEnded call in both cases, so that call alone does not tell it whether
// the drag was cut short.
bool OverlayPointerMoveEventConsumer::EndDrag(PointerEventConsumerRef& next) {
    const PointerEventConsumerRef keep = shared_from_this();
    next.reset();
    overlay_->OnRepositionEnded(pointerId_);
    return false;
}

bool OverlayPointerMoveEventConsumer::OnHoverMoved(const PointerSample&, PointerEventConsumerRef& next) {
    return EndDrag(next);
}

// The batch's points are not turned into movement; the overlay stays where the last single move
// took it.
bool OverlayPointerMoveEventConsumer::OnMovedBatch(const PointerSamples&, PointerEventConsumerRef& next) {
    return EndDrag(next);
}

bool OverlayPointerMoveEventConsumer::OnCanceled(const PointerSample&, PointerEventConsumerRef& next) {
    return EndDrag(next);
}

bool OverlayPointerMoveEventConsumer::OnCaptureLost(const PointerSample&, PointerEventConsumerRef& next) {
    return EndDrag(next);
}

bool OverlayPointerMoveEventConsumer::OnExited(const PointerSample&, PointerEventConsumerRef& next) {
    return EndDrag(next);
}

}  // namespace tamborelle
