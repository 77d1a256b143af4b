// The dial controller's stepping and the wheel and test sources.
#include "platform/input/PlatformDial.h"

#include <cmath>

namespace tamborelle::platform {

void PlatformDialController::Deliver(const PlatformDialEvent& event) {
    if (sink_ == nullptr) {
        return;
    }
    if (event.type != PlatformDialEventType::RotationChanged) {
        sink_->OnDialEvent(event);
        return;
    }
    pendingRotation_ += event.rotationDegrees;
    const double steps = std::trunc(pendingRotation_ / resolution_);
    if (steps == 0.0) {
        return;
    }
    pendingRotation_ -= steps * resolution_;
    PlatformDialEvent stepped = event;
    stepped.rotationDegrees = steps * resolution_;
    sink_->OnDialEvent(stepped);
}

void DialTestInjector::Rotate(double degrees, bool buttonPressed,
                              std::optional<PlatformDialContact> contact) {
    PlatformDialEvent event;
    event.type = PlatformDialEventType::RotationChanged;
    event.rotationDegrees = degrees;
    event.buttonPressed = buttonPressed;
    event.contact = contact;
    controller_.Deliver(event);
}

void DialTestInjector::Send(PlatformDialEventType type, std::optional<PlatformDialContact> contact) {
    PlatformDialEvent event;
    event.type = type;
    event.contact = contact;
    controller_.Deliver(event);
}

void WheelDialFilter::OnWheelEvent(const PlatformWheelEvent& wheel) {
    if (!wheel.alt) {
        next_.OnWheelEvent(wheel);
        return;
    }
    // Away from the user turns clockwise. Some window systems report a wheel
    // turned with Alt held as a horizontal one (Qt's xcb does): the sign is the same.
    PlatformDialEvent event;
    event.type = PlatformDialEventType::RotationChanged;
    event.rotationDegrees = static_cast<double>(wheel.delta) / 120.0 * kDegreesPerNotch;
    event.buttonPressed = wheel.shift;
    controller_.Deliver(event);
}

}  // namespace tamborelle::platform
