/*
 * Sits between the navigator and the shared gesture recognizer: pointer samples and wheel events
 * go down to the recognizer, and its callbacks return as navigator calls, with platform events
 * unpacked into points and float scales. Configure registers this object as the receiver of those
 * callbacks. The release position is the only gesture data kept here, stored by ProcessUp for
 * EndCanvasGesture.
 */
#include "view/JournalNavigatorGestureRouter.h"

#include "view/JournalNavigatorView.h"

namespace tamborelle {

JournalNavigatorGestureRouter::JournalNavigatorGestureRouter(JournalNavigatorView* navigator,
                                                             platform::GestureClock clock)
    : navigator_(navigator), router_(std::move(clock)) {}

// Builds the options afresh on each call, so nothing carries over from an earlier one; options not
// named here keep their defaults.
void JournalNavigatorGestureRouter::Configure(bool rotate) {
    CanvasViewGestureRouter::Options options;
    options.tap = true;
    options.translate = true;
    options.scale = true;
    options.rotate = rotate;
    options.inertia = true;
    options.rightTap = true;
    router_.Configure(this, options);
}

// Derived from what the router is configured with now, so there is no second copy to keep in step.
std::uint32_t JournalNavigatorGestureRouter::Settings() const {
    return GestureSettingsFor(router_.Configured());
}

void JournalNavigatorGestureRouter::ProcessDown(const PointerSample& sample) {
    router_.ProcessDown(sample);
}

void JournalNavigatorGestureRouter::ProcessMove(const PointerSample& sample) {
    router_.ProcessMove(sample);
}

// The position is stored before the sample is forwarded, so an EndCanvasGesture raised during that
// call already sees this release. With several contacts, the latest release wins.
void JournalNavigatorGestureRouter::ProcessUp(const PointerSample& sample) {
    // The contact ends where it was released once the recognizer goes idle.
    releasePosition_ = sample.Data.Position;
    router_.ProcessUp(sample);
}

void JournalNavigatorGestureRouter::ProcessMouseWheel(const platform::PlatformWheelEvent& wheel) {
    router_.ProcessMouseWheel(wheel);
}

bool JournalNavigatorGestureRouter::GestureInContactMode() const {
    // A fling never carries on scrolling the covers.
    return navigator_->Scrolling();
}

bool JournalNavigatorGestureRouter::CanvasGestureActive() const {
    return navigator_->ContactActive();
}

void JournalNavigatorGestureRouter::EndCanvasGesture() {
    navigator_->FinishManipulation(releasePosition_);
}

void JournalNavigatorGestureRouter::OnCanvasManipulationStarted(const platform::ManipulationStartedEvent& e) {
    navigator_->OnManipulationStarted({e.positionX, e.positionY});
}

void JournalNavigatorGestureRouter::OnCanvasManipulationUpdated(const platform::ManipulationUpdate& e,
                                                                int contactCount, bool inertial) {
    JournalNavigatorView::ManipulationStep step;
    step.position = {e.positionX, e.positionY};
    step.cumulativeTranslation = {e.cumulative.translationX, e.cumulative.translationY};
    step.cumulativeScale = static_cast<float>(e.cumulative.scale);
    step.deltaTranslation = {e.delta.translationX, e.delta.translationY};
    step.deltaScale = static_cast<float>(e.delta.scale);
    // An active wheel overrides two fields below: even if the recognizer reports one contact, the
    // step carries 0 contacts and plainTouch is true whatever the device type.
    const bool wheel = router_.WheelActive();
    step.touchWithoutContactRect = router_.TouchKind5();
    // The wheel's zoom steps come with no contact down.
    step.contacts = wheel ? 0 : contactCount;
    step.plainTouch = e.deviceType == platform::PointerDeviceType::Touch || wheel;
    step.inertial = inertial;
    navigator_->OnManipulationUpdated(step);
}

// Only the end position and the total scale are passed on; the navigator gets translation through
// the update steps.
void JournalNavigatorGestureRouter::OnCanvasManipulationCompleted(
    const platform::ManipulationCompletedEvent& e) {
    navigator_->OnManipulationCompleted({e.positionX, e.positionY}, static_cast<float>(e.cumulative.scale));
}

void JournalNavigatorGestureRouter::OnCanvasTapped(const platform::TappedEvent& e) {
    navigator_->OnTapped({e.positionX, e.positionY});
}

}  // namespace tamborelle
