/*
 * Keeps a ring in step with the dial: contact events anchor it round the dial or free it, and its
 * visibility follows the held button, ShowOnDial and the loss of control.
 */
#include "dial/RingDialEventConsumer.h"

#include "dial/RadialDialMenu.h"
#include "dial/RingCommonLayout.h"
#include "platform/input/PlatformDial.h"

namespace tamborelle {

bool DialRingMayShow(bool onScreen) {
    const RadialDialClassState& state = RadialDialMenu::ClassState();
    return state.DialActivitySeen && (onScreen || !state.RingsDismissed);
}

void RingDialEventConsumer::PlaceOnDial(const DoublePoint& position, const DoubleRect& bounds) {
    ring_->SetAnchorPosition(position, RingHoleRadiusForContact(bounds));
}

void RingDialEventConsumer::ShowOnDial(const DoublePoint& position, const DoubleRect& bounds) {
    // Called on the base by name, since this class's own UpdateContact would anchor the ring even
    // for an item that is not current.
    RadialDialEventConsumer::UpdateContact(true, position, bounds);
    if (IsCurrent()) {
        ring_->SetAnchored(true);
        PlaceOnDial(position, bounds);
        // Shown last, so the ring appears already placed round the dial.
        ring_->SetVisible(true);
    }
}

void RingDialEventConsumer::UpdateContact(bool inContact, const DoublePoint& position,
                                          const DoubleRect& bounds) {
    RadialDialEventConsumer::UpdateContact(inContact, position, bounds);
    ring_->SetAnchored(inContact);
    if (inContact) {
        PlaceOnDial(position, bounds);
    }
}

bool RingDialEventConsumer::OnButtonHolding() {
    if (!ring_->Visible()) {
        ring_->SetVisible(true);
    }
    PrepareForSelection();
    return true;
}

void RingDialEventConsumer::OnScreenContactEnded() {
    RadialDialEventConsumer::UpdateContact(false, {}, {});
    // Only frees the ring; its visibility is left as it was.
    ring_->SetAnchored(false);
}

void RingDialEventConsumer::OnControlLost() {
    RadialDialEventConsumer::OnControlLost();
    ring_->SetVisible(false);
}

void RingDialEventConsumer::PrepareForSelection() {
    // Without a controller, or once the viewer is gone, the haptics setting is left alone.
    if (Controller() != nullptr && !viewer_.expired()) {
        Controller()->SetUseAutomaticHapticFeedback(false);
    }
}

}  // namespace tamborelle
