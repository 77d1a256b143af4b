// The recognizer's state machine: idle, pressed (contacts down, no movement
// yet), manipulating, inertia. Each step measures the contacts against the
// positions of the previous step, so a contact that joins or leaves never makes
// the manipulation jump.
#include "platform/input/GestureRecognizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace tamborelle::platform {
namespace {

// Tracks contacts by pointer id and turns their down, move and up points into taps, holds, right
// taps and manipulations, reported through the handlers. A press stays a candidate for a tap or
// hold until movement starts a manipulation; when the last contact lifts, FinishPress or
// BeginInertia decides what follows. Wheel steps form a manipulation of their own through the same
// EmitUpdate and Complete. Handlers may re-enter, so code that calls one midway compares
// generation_, which Reset bumps, before it goes on. A hold under a motionless contact, the steps
// of inertia and the end of wheel input depend on repeated ProcessInertia calls.
double WrapDegrees(double degrees) {
    // fmod keeps the sign and leaves a value between -360 and 360, so one correction is enough.
    // The result lies above -180 and up to 180: 350 becomes -10, and -180 becomes 180.
    degrees = std::fmod(degrees, 360.0);
    if (degrees > 180.0) {
        degrees -= 360.0;
    } else if (degrees <= -180.0) {
        degrees += 360.0;
    }
    return degrees;
}

double AngleDegrees(double x, double y) {
    return std::atan2(y, x) * 180.0 / std::numbers::pi;
}

// Distance covered after t ms by a speed v that falls by d per ms until it stops.
double Decelerated(double v, double d, double t) {
    const double speed = std::abs(v);
    if (speed == 0.0) {
        return 0.0;
    }
    // Without a deceleration the speed stays constant and the distance has no limit.
    if (d <= 0.0) {
        return v * t;
    }
    // Time is capped at the stop, because past it the parabola would run backwards. With v = 1 and
    // d = 0.005 the stop is at 200 ms, and any later time gives 200 - 100 = 100.
    const double stop = speed / d;
    const double u = std::min(t, stop);
    return std::copysign(speed * u - 0.5 * d * u * u, v);
}

double StopTime(double v, double d) {
    // A component without a deceleration adds no running time of its own to the inertia.
    return d > 0.0 ? std::abs(v) / d : 0.0;
}

}  // namespace

GestureRecognizer::GestureRecognizer(GestureClock clock) : clock_(std::move(clock)) {}

void GestureRecognizer::SetTapContactCounts(int minimum, int maximum) {
    // Keeps 1 <= minimum <= maximum by raising values: (0, 0) becomes (1, 1) and (3, 2) becomes
    // (3, 3).
    tapMinContacts_ = std::max(1, minimum);
    tapMaxContacts_ = std::max(tapMinContacts_, maximum);
}

bool GestureRecognizer::IsActive() const {
    return phase_ != Phase::Idle || wheelManipulation_;
}

// The radius is the mean distance from the centre: contacts at (0, 0) and (100, 0) give centre
// (50, 0) and radius 50. A single contact has radius 0, and no contacts give an all-zero shape.
GestureRecognizer::Shape GestureRecognizer::CurrentShape() const {
    Shape shape;
    if (contacts_.empty()) {
        return shape;
    }
    for (const auto& [id, c] : contacts_) {
        shape.x += c.x;
        shape.y += c.y;
    }
    const double n = static_cast<double>(contacts_.size());
    shape.x /= n;
    shape.y /= n;
    for (const auto& [id, c] : contacts_) {
        shape.radius += std::hypot(c.x - shape.x, c.y - shape.y);
    }
    shape.radius /= n;
    return shape;
}

// Makes the present positions the start of the next step. It has to follow each change to the set
// of contacts during a manipulation, or the shift of the centre would be reported as movement.
void GestureRecognizer::Rebase() {
    reference_ = contacts_;
    referenceShape_ = CurrentShape();
}

// Replaces what the settings forbid with the neutral value: 0 for movement and rotation, 1 for
// scale, since scales are multiplied.
ManipulationTransform GestureRecognizer::Filtered(ManipulationTransform delta) const {
    if (!Allows(GestureSettings::ManipulationTranslateX)) {
        delta.translationX = 0.0;
    }
    if (!Allows(GestureSettings::ManipulationTranslateY)) {
        delta.translationY = 0.0;
    }
    if (!Allows(GestureSettings::ManipulationScale)) {
        delta.scale = 1.0;
    }
    if (!Allows(GestureSettings::ManipulationRotate)) {
        delta.rotation = 0.0;
    }
    return delta;
}

void GestureRecognizer::ProcessDownEvent(const PlatformPointerPoint& point) {
    const std::uint64_t now = clock_();
    if (wheelManipulation_ || phase_ == Phase::Inertia) {
        // A new press catches a fling (and ends wheel zooming) where it is.
        CompleteGesture();
    }
    // A point without a device counts as touch.
    const PointerDeviceType type = point.device ? point.device->type : PointerDeviceType::Touch;
    Contact contact{
        point.x,
        point.y,
        point.x,
        point.y,
        type,
        type == PointerDeviceType::Mouse && point.isRightButtonPressed && !point.isLeftButtonPressed};
    // Read before the insertion below, which would make the map non-empty. A repeated down for a
    // known id replaces that contact, its down position included, without starting a new press.
    const bool fresh = contacts_.empty();
    contacts_[point.pointerId] = contact;
    if (fresh && phase_ == Phase::Idle) {
        phase_ = Phase::Pressed;
        deviceType_ = type;
        pressTime_ = now;
        maxContacts_ = 0;
        movedBeyondTap_ = false;
        holding_ = false;
        rightButtonPress_ = contact.rightButton;
        cumulative_ = {};
        spreadRadius_ = 0.0;
        recent_.clear();
    }
    // Fingers of a multi-finger tap lift one after another, so the peak is kept; the count at the
    // last release would be 1.
    maxContacts_ = std::max(maxContacts_, static_cast<int>(contacts_.size()));
    const Shape shape = CurrentShape();
    // Each added contact moves the press position to the new common centre, which taps, holds and
    // the start of a manipulation report.
    pressX_ = shape.x;
    pressY_ = shape.y;
    if (phase_ == Phase::Manipulating) {
        Rebase();
    }
}

void GestureRecognizer::ProcessMoveEvents(const PlatformPointerPoints& points) {
    for (const PlatformPointerPoint& point : points) {
        const std::uint64_t now = clock_();
        const auto found = contacts_.find(point.pointerId);
        if (found == contacts_.end()) {
            continue;  // a hover, or a contact a completed gesture let go of
        }
        CheckHold(now);
        Contact& c = found->second;
        c.x = point.x;
        c.y = point.y;
        // Measured from the down position, not the previous point, so slow drift adds up. The flag
        // stays set even if the contact returns.
        if (std::hypot(c.x - c.downX, c.y - c.downY) > kStartDistance) {
            movedBeyondTap_ = true;
        }
        // Once a hold has begun, movement no longer starts a manipulation; it only makes
        // FinishPress report the hold as cancelled.
        if (phase_ == Phase::Pressed && movedBeyondTap_ && !holding_ && !rightButtonPress_ &&
            Allows(GestureSettings::AnyManipulation)) {
            StartManipulation();
            if (phase_ != Phase::Manipulating) {
                return;
            }
        }
        if (phase_ != Phase::Manipulating) {
            continue;
        }
        // The step against the previous positions of the same contacts.
        const Shape shape = CurrentShape();
        ManipulationTransform delta;
        delta.translationX = shape.x - referenceShape_.x;
        delta.translationY = shape.y - referenceShape_.y;
        // Nearly coinciding contacts give unstable ratios and angles, so scale and rotation stay
        // neutral below this radius. Otherwise a radius going from 50 to 60 gives scale 1.2.
        if (contacts_.size() >= 2 && referenceShape_.radius > 0.5 && shape.radius > 0.5) {
            delta.scale = shape.radius / referenceShape_.radius;
            double turn = 0.0;
            int counted = 0;
            for (const auto& [id, now_c] : contacts_) {
                const auto before = reference_.find(id);
                if (before == reference_.end()) {
                    continue;
                }
                const double a0 =
                    AngleDegrees(before->second.x - referenceShape_.x, before->second.y - referenceShape_.y);
                const double a1 = AngleDegrees(now_c.x - shape.x, now_c.y - shape.y);
                // Each contact's turn about the centre is wrapped before averaging: from 179 to
                // -179 degrees counts as 2, not -358.
                turn += WrapDegrees(a1 - a0);
                ++counted;
            }
            delta.rotation = counted > 0 ? turn / counted : 0.0;
        }
        const double radiusDelta = shape.radius - referenceShape_.radius;
        if (contacts_.size() >= 2) {
            spreadRadius_ = shape.radius;
        }
        // The reference moves on before the handler runs, so a call back into the recognizer finds
        // this step already accounted for.
        Rebase();
        // The unfiltered step is stored; BeginInertia applies the settings to the velocities at
        // release.
        recent_.push_back({now, delta, radiusDelta});
        while (!recent_.empty() && recent_.front().time + kVelocityWindow < now) {
            recent_.pop_front();
        }
        if (!EmitUpdate(Filtered(delta), shape.x, shape.y)) {
            return;
        }
    }
}

void GestureRecognizer::StartManipulation() {
    // The first step reaches back to the press, so nothing of the movement is lost.
    const std::uint64_t generation = generation_;
    phase_ = Phase::Manipulating;
    if (handlers_.manipulationStarted) {
        handlers_.manipulationStarted({pressX_, pressY_, deviceType_});
    }
    // The handler ended this gesture, so its contacts are gone and no reference may be set up for
    // it.
    if (generation != generation_) {
        return;
    }
    reference_ = contacts_;
    for (auto& [id, c] : reference_) {
        c.x = c.downX;
        c.y = c.downY;
    }
    // CurrentShape reads contacts_, so the down positions are swapped in for the measurement and
    // the current ones swapped back. A contact that went down at x = 0 and is now at 10 therefore
    // yields a first step of 10.
    std::swap(contacts_, reference_);
    referenceShape_ = CurrentShape();
    std::swap(contacts_, reference_);
}

// Adds the step to the totals: translation and rotation are summed, scale is multiplied, so two
// steps of 1.1 make 1.21. The position is kept for inertia and the completion event.
bool GestureRecognizer::EmitUpdate(const ManipulationTransform& delta, double x, double y) {
    cumulative_.translationX += delta.translationX;
    cumulative_.translationY += delta.translationY;
    cumulative_.scale *= delta.scale;
    cumulative_.rotation += delta.rotation;
    lastX_ = x;
    lastY_ = y;
    const std::uint64_t generation = generation_;
    if (handlers_.manipulationUpdated) {
        handlers_.manipulationUpdated({delta, cumulative_, x, y, deviceType_});
    }
    return generation == generation_;
}

void GestureRecognizer::ProcessUpEvent(const PlatformPointerPoint& point) {
    const auto found = contacts_.find(point.pointerId);
    if (found == contacts_.end()) {
        return;
    }
    const std::uint64_t now = clock_();
    CheckHold(now);
    // The lift may carry a position no move reported; it is handled as a move first, so it counts
    // for the tap distance and the release velocity.
    if (found->second.x != point.x || found->second.y != point.y) {
        ProcessMoveEvents({point});
        if (contacts_.find(point.pointerId) == contacts_.end()) {
            return;  // a handler completed the gesture
        }
    }
    contacts_.erase(point.pointerId);
    if (!contacts_.empty()) {
        // The remaining contacts carry on from a new centre.
        if (phase_ == Phase::Manipulating) {
            Rebase();
        }
        return;
    }
    if (phase_ == Phase::Manipulating) {
        BeginInertia();
    } else if (phase_ == Phase::Pressed) {
        FinishPress();
    }
}

void GestureRecognizer::FinishPress() {
    const std::uint64_t now = clock_();
    const bool held = holding_;
    const double x = pressX_, y = pressY_;
    const PointerDeviceType type = deviceType_;
    const bool rightButton = rightButtonPress_;
    const int contacts = maxContacts_;
    const bool still = !movedBeyondTap_;
    // Durations between kTapMaxDuration and kHoldDuration are neither: a still left press of 600
    // ms yields no tap and no hold.
    const bool quick = now - pressTime_ <= kTapMaxDuration;
    // The press is copied above because Reset clears part of it, and the handlers below then find
    // the recognizer idle and may begin something new.
    Reset();
    if (held) {
        // A hold that wandered off is cancelled; one released in place is a right tap.
        const bool holdEvents =
            Allows(type == PointerDeviceType::Mouse ? GestureSettings::HoldWithMouse : GestureSettings::Hold);
        if (holdEvents && handlers_.holding) {
            handlers_.holding({x, y, still ? HoldingState::Completed : HoldingState::Canceled, type});
        }
        if (still && Allows(GestureSettings::RightTap) && handlers_.rightTapped) {
            handlers_.rightTapped({x, y, type});
        }
        return;
    }
    if (!still) {
        return;
    }
    // A right-button press needs no time limit, as CheckHold never turns it into a hold.
    if (rightButton) {
        if (Allows(GestureSettings::RightTap) && handlers_.rightTapped) {
            handlers_.rightTapped({x, y, type});
        }
        return;
    }
    if (!quick || !Allows(GestureSettings::Tap | GestureSettings::DoubleTap) || contacts < tapMinContacts_ ||
        contacts > tapMaxContacts_) {
        // A press that fails as a tap breaks the chain, so the next tap counts as a first one.
        lastTapCounted_ = false;
        return;
    }
    int tapCount = 1;
    // The gap runs from release to release. With double taps allowed, taps in one place released
    // at 0, 300 and 600 ms report counts 1, 2 and 1.
    if (Allows(GestureSettings::DoubleTap) && lastTapCounted_ && now - lastTapTime_ <= kDoubleTapInterval &&
        std::hypot(x - lastTapX_, y - lastTapY_) <= kDoubleTapDistance) {
        tapCount = 2;
    }
    // The second tap of a double tap does not begin another one.
    lastTapCounted_ = tapCount == 1;
    lastTapTime_ = now;
    lastTapX_ = x;
    lastTapY_ = y;
    // With only double taps enabled, the first tap is remembered above but not reported.
    if (tapCount == 1 && !Allows(GestureSettings::Tap)) {
        return;
    }
    if (handlers_.tapped) {
        handlers_.tapped({x, y, tapCount, contacts, type});
    }
}

void GestureRecognizer::CheckHold(std::uint64_t now) {
    if (phase_ != Phase::Pressed || holding_ || movedBeyondTap_ || rightButtonPress_ ||
        now - pressTime_ < kHoldDuration) {
        return;
    }
    const bool mouse = deviceType_ == PointerDeviceType::Mouse;
    // Touch and pen presses also become holds when only right taps are enabled, since FinishPress
    // turns a still hold into a right tap; no holding event is sent then. A mouse needs
    // HoldWithMouse.
    if (!Allows(mouse ? GestureSettings::HoldWithMouse : GestureSettings::Hold) &&
        !(Allows(GestureSettings::RightTap) && !mouse)) {
        return;
    }
    holding_ = true;
    if (Allows(mouse ? GestureSettings::HoldWithMouse : GestureSettings::Hold) && handlers_.holding) {
        handlers_.holding({pressX_, pressY_, HoldingState::Started, deviceType_});
    }
}

// Derives release velocities from the recent steps and either starts inertia or completes the
// manipulation at once.
void GestureRecognizer::BeginInertia() {
    const std::uint64_t now = clock_();
    // Contacts that rested longer than the window before lifting leave no samples, so they do not
    // fling.
    while (!recent_.empty() && recent_.front().time + kVelocityWindow < now) {
        recent_.pop_front();
    }
    double vx = 0.0, vy = 0.0, ve = 0.0, va = 0.0;
    if (recent_.size() >= 2) {
        // The steps at the window's first time happened before it opened.
        const std::uint64_t opened = recent_.front().time;
        // Microseconds to milliseconds, up to the release, so a short pause lowers the speed.
        // Steps of 10 DIP at 0, 20 and 40 ms with release at 50 ms give 20 / 50 = 0.4 DIP per ms,
        // the first step being left out.
        const double span = static_cast<double>(now - opened) / 1000.0;
        if (span > 0.0) {
            for (const VelocitySample& step : recent_) {
                if (step.time == opened) {
                    continue;
                }
                vx += step.delta.translationX;
                vy += step.delta.translationY;
                ve += step.radiusDelta;
                va += step.delta.rotation;
            }
            vx /= span;
            vy /= span;
            ve /= span;
            va /= span;
        }
    }
    if (!Allows(GestureSettings::ManipulationTranslateInertia)) {
        vx = vy = 0.0;
    }
    if (!Allows(GestureSettings::ManipulationScaleInertia)) {
        ve = 0.0;
    }
    if (!Allows(GestureSettings::ManipulationRotateInertia)) {
        va = 0.0;
    }
    // Inertia is also limited to the axes the manipulation itself may use. Expansion has no field
    // in the transform, so it is masked separately below.
    const ManipulationTransform masked = Filtered({vx, vy, 1.0, va});
    vx = masked.translationX;
    vy = masked.translationY;
    va = masked.rotation;
    if (!Allows(GestureSettings::ManipulationScale)) {
        ve = 0.0;
    }
    const bool moving = std::hypot(vx, vy) >= kMinInertiaSpeed || std::abs(ve) >= kMinInertiaExpansion ||
                        std::abs(va) >= kMinInertiaAngularSpeed;
    if (!autoProcessInertia_ || !moving) {
        Complete();
        return;
    }
    ManipulationInertiaStartingEvent event{lastX_, lastY_, deviceType_, vx, vy, ve, va, cumulative_};
    // Set before the handler runs, so IsInertial is already true there and CompleteGesture ends
    // the inertia with a completion event.
    phase_ = Phase::Inertia;
    const std::uint64_t generation = generation_;
    if (handlers_.manipulationInertiaStarting) {
        handlers_.manipulationInertiaStarting(event);
    }
    if (generation != generation_) {
        return;
    }
    // Read back from the event, so velocities the handler changed are the ones used.
    velocityX_ = event.velocityX;
    velocityY_ = event.velocityY;
    expansionVelocity_ = event.expansionVelocity;
    angularVelocity_ = event.angularVelocity;
    // By the final release usually one contact is left, with radius 0, so scaling continues from
    // the last spread of two or more. The minimum of 1 keeps the ratio defined.
    inertiaRadius_ = std::max(spreadRadius_, 1.0);
    inertiaStart_ = now;
    inertiaLast_ = now;
}

void GestureRecognizer::StepInertia(std::uint64_t now) {
    if (now <= inertiaLast_) {
        return;
    }
    const double t0 = static_cast<double>(inertiaLast_ - inertiaStart_) / 1000.0;
    const double t1 = static_cast<double>(now - inertiaStart_) / 1000.0;
    inertiaLast_ = now;

    // The translation slows along its own direction.
    const double speed = std::hypot(velocityX_, velocityY_);
    // Each step is the difference of two distances since release, so the total does not depend on
    // the frame rate. At speed 1 and deceleration 0.005, calls at 100 and 200 ms move 75 and then
    // 25.
    const double along =
        Decelerated(speed, translationDeceleration_, t1) - Decelerated(speed, translationDeceleration_, t0);
    ManipulationTransform delta;
    if (speed > 0.0) {
        delta.translationX = along * velocityX_ / speed;
        delta.translationY = along * velocityY_ / speed;
    }
    const double r0 = inertiaRadius_ + Decelerated(expansionVelocity_, expansionDeceleration_, t0);
    const double r1 = inertiaRadius_ + Decelerated(expansionVelocity_, expansionDeceleration_, t1);
    // A fast pinch can carry the radius to zero or below, where the ratio would mean nothing; the
    // scale then stays unchanged for the step.
    delta.scale = r0 > 0.0 && r1 > 0.0 ? r1 / r0 : 1.0;
    delta.rotation = Decelerated(angularVelocity_, rotationDeceleration_, t1) -
                     Decelerated(angularVelocity_, rotationDeceleration_, t0);

    // Inertia lasts until the slowest component has stopped; those that stopped earlier add
    // nothing more.
    const double stop = std::max({StopTime(speed, translationDeceleration_),
                                  StopTime(expansionVelocity_, expansionDeceleration_),
                                  StopTime(angularVelocity_, rotationDeceleration_)});
    const double x = lastX_ + delta.translationX;
    const double y = lastY_ + delta.translationY;
    if (!EmitUpdate(delta, x, y)) {
        return;
    }
    // Checked after the update, so a late frame still delivers the remaining distance before
    // completion.
    if (t1 >= stop) {
        Complete();
    }
}

void GestureRecognizer::ProcessInertia() {
    const std::uint64_t now = clock_();
    if (phase_ == Phase::Inertia) {
        StepInertia(now);
    } else if (phase_ == Phase::Pressed) {
        CheckHold(now);
    }
    if (wheelManipulation_ && now - lastWheelTime_ > kWheelIdle) {
        Complete();
    }
}

void GestureRecognizer::ProcessMouseWheelEvent(const PlatformWheelEvent& wheel, bool shift, bool control) {
    const std::uint64_t now = clock_();
    if (!contacts_.empty() || phase_ == Phase::Inertia) {
        CompleteGesture();
    }
    // Fractions of a notch count in proportion: a delta of 60 scrolls 24 DIP, and 240 with Control
    // zooms by 1.1 squared, 1.21.
    const double notches = static_cast<double>(wheel.delta) / 120.0;
    ManipulationTransform delta;
    if (control) {
        // A step the settings forbid neither starts a manipulation nor extends a running one.
        if (!Allows(GestureSettings::ManipulationScale)) {
            return;
        }
        delta.scale = std::pow(kWheelZoomPerNotch, notches);
    } else if (shift || wheel.horizontal) {
        if (!Allows(GestureSettings::ManipulationTranslateX)) {
            return;
        }
        delta.translationX = notches * kWheelScrollPerNotch;
    } else {
        if (!Allows(GestureSettings::ManipulationTranslateY)) {
            return;
        }
        delta.translationY = notches * kWheelScrollPerNotch;
    }
    // Only the first step announces a start; later ones, whatever their direction or modifier,
    // join the same manipulation until it ends.
    if (!wheelManipulation_) {
        wheelManipulation_ = true;
        phase_ = Phase::Manipulating;
        deviceType_ = PointerDeviceType::Mouse;
        cumulative_ = {};
        const std::uint64_t generation = generation_;
        if (handlers_.manipulationStarted) {
            handlers_.manipulationStarted({wheel.x, wheel.y, PointerDeviceType::Mouse});
        }
        if (generation != generation_) {
            return;
        }
    }
    lastWheelTime_ = now;
    EmitUpdate(delta, wheel.x, wheel.y);
}

void GestureRecognizer::CompleteGesture() {
    if (phase_ == Phase::Manipulating || phase_ == Phase::Inertia || wheelManipulation_) {
        Complete();
    } else {
        // A press that never became a manipulation is dropped without a completion event.
        Reset();
    }
}

void GestureRecognizer::Complete() {
    // Copied before Reset, and reported after it, so a handler that starts a new gesture is not
    // undone by this one's cleanup.
    const ManipulationCompletedEvent event{lastX_, lastY_, deviceType_, cumulative_};
    Reset();
    if (handlers_.manipulationCompleted) {
        handlers_.manipulationCompleted(event);
    }
}

void GestureRecognizer::Reset() {
    // Lets callers further up the stack see that the gesture they were working on is over. The
    // last-tap fields are left alone, because a double tap spans two presses with a reset between
    // them.
    ++generation_;
    phase_ = Phase::Idle;
    contacts_.clear();
    reference_.clear();
    recent_.clear();
    wheelManipulation_ = false;
    holding_ = false;
    rightButtonPress_ = false;
    velocityX_ = velocityY_ = expansionVelocity_ = angularVelocity_ = 0.0;
}

}  // namespace tamborelle::platform
