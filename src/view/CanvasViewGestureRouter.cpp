/*
 * Feeds pointer and wheel samples to a platform gesture recognizer and passes the taps and
 * manipulations it reports to an owner. Configure has to come first, since it builds the
 * recognizer and its handlers; before that, input, Tick and CompleteGesture do nothing. Contacts
 * then run through down, move and up, while Tick advances inertia. The contact count and the wheel
 * and inertia flags carry state between these calls.
 */
#include "view/CanvasViewGestureRouter.h"

#include <algorithm>
#include <array>
#include <chrono>

namespace tamborelle {

namespace GS = platform::GestureSettings;

namespace {

constexpr const char* kWho = "canvas gesture";

// An eraser counts as a pen, and a kind without its own case, such as OtherTouch, is treated as
// touch.
platform::PointerDeviceType DeviceTypeOf(PointerDeviceKind kind) {
    switch (kind) {
        case PointerDeviceKind::Pen:
        case PointerDeviceKind::PenEraser:
            return platform::PointerDeviceType::Pen;
        case PointerDeviceKind::Mouse:
            return platform::PointerDeviceType::Mouse;
        default:
            return platform::PointerDeviceType::Touch;
    }
}

// One shared device record per device type, for samples that carry no point.
std::shared_ptr<const platform::PlatformPointerDevice> DeviceOfType(platform::PointerDeviceType type) {
    // Built once, on the first call, and shared afterwards. The type's numeric value is the array
    // index, so the device types passed in must stay within 0 to 2.
    static const std::array<std::shared_ptr<const platform::PlatformPointerDevice>, 3> devices = [] {
        std::array<std::shared_ptr<const platform::PlatformPointerDevice>, 3> made;
        for (int i = 0; i < 3; ++i) {
            auto device = std::make_shared<platform::PlatformPointerDevice>();
            device->type = static_cast<platform::PointerDeviceType>(i);
            made[static_cast<std::size_t>(i)] = device;
        }
        return made;
    }();
    return devices[static_cast<std::size_t>(type)];
}

}  // namespace

// An inertia flag is added only beside its own manipulation. With translate and inertia set, the
// result holds both translate axes and translate inertia; with inertia alone it stays None.
std::uint32_t GestureSettingsFor(const GestureRouterOptions& o) {
    std::uint32_t settings = GS::None;
    if (o.tap) {
        settings |= GS::Tap;
    }
    if (o.doubleTap) {
        settings |= GS::DoubleTap;
    }
    if (o.drag) {
        settings |= GS::Drag;
    }
    if (o.scale) {
        settings |= GS::ManipulationScale | (o.inertia ? GS::ManipulationScaleInertia : 0u);
    }
    if (o.translate) {
        settings |= GS::ManipulationTranslateX | GS::ManipulationTranslateY |
                    (o.inertia ? GS::ManipulationTranslateInertia : 0u);
    }
    if (o.rotate) {
        settings |= GS::ManipulationRotate | (o.inertia ? GS::ManipulationRotateInertia : 0u);
    }
    if (o.rightTap) {
        settings |= GS::RightTap;
    }
    if (o.hold) {
        settings |= GS::Hold | GS::HoldWithMouse;
    }
    return settings;
}

std::unique_ptr<platform::GestureRecognizer> MakeRouterRecognizer(platform::GestureClock clock,
                                                                  const GestureRouterOptions& options) {
    auto recognizer = std::make_unique<platform::GestureRecognizer>(std::move(clock));
    platform::GestureRecognizer& r = *recognizer;
    // Inertia starts switched off and is turned on below only if the settings hold an inertia
    // flag. Configure reads this state back to learn whether inertia is available.
    r.SetAutoProcessInertia(false);
    r.SetShowGestureFeedback(false);
    const std::uint32_t settings = GestureSettingsFor(options);
    r.SetSettings(settings);
    if ((settings & (GS::ManipulationScaleInertia | GS::ManipulationTranslateInertia |
                     GS::ManipulationRotateInertia)) != 0) {
        r.SetAutoProcessInertia(true);
        // Scales the recognizer's current value to a quarter, so a zoom fling slows down more
        // gently. Running this twice on one recognizer would compound to a sixteenth.
        r.SetInertiaExpansionDeceleration(r.InertiaExpansionDeceleration() * 0.25);
    }
    r.SetShowGestureFeedback(false);
    return recognizer;
}

// The steady clock never runs backwards, so differences between two readings are valid durations.
// A single reading is not a time of day.
std::uint64_t SteadyGestureMicroseconds() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

// A platform point, if the sample has one, supplies the base values. Id, position and contact
// state are then always taken from the sample's own data, while its pressure and buttons are used
// only when there is no point.
platform::PlatformPointerPoint GesturePointOf(const PointerSample& sample) {
    platform::PlatformPointerPoint point;
    if (sample.Point) {
        point = *sample.Point;
    } else {
        point.pointerId = sample.Data.PointerId;
        point.pressure = sample.Data.Pressure;
        point.isLeftButtonPressed = sample.Data.IsLeftButtonPressed;
        point.isRightButtonPressed = sample.Data.IsRightButtonPressed;
        point.isMiddleButtonPressed = sample.Data.IsMiddleButtonPressed;
    }
    point.pointerId = sample.Data.PointerId;
    point.x = sample.Data.Position.x;
    point.y = sample.Data.Position.y;
    point.isInContact = sample.Data.IsInContact;
    if (!point.device) {
        point.device = DeviceOfType(DeviceTypeOf(sample.Data.DeviceKind));
    }
    return point;
}

// Intermediate points are passed on unchanged; only the single-point fallback goes through
// GesturePointOf.
platform::PlatformPointerPoints GesturePointsOf(const PointerSample& sample) {
    if (sample.IntermediatePoints && !sample.IntermediatePoints->empty()) {
        return *sample.IntermediatePoints;
    }
    return {GesturePointOf(sample)};
}

CanvasViewGestureRouter::CanvasViewGestureRouter(platform::GestureClock clock) : clock_(std::move(clock)) {}

// Each call replaces the recognizer and so drops any gesture in progress. The owner is held as a
// plain pointer: it may be null, which the handlers check, but otherwise it must outlive its use
// here.
void CanvasViewGestureRouter::Configure(CanvasGestureOwner* owner, const Options& options) {
    owner_ = owner;
    options_ = options;
    recognizer_ = MakeRouterRecognizer(clock_, options);
    platform::GestureRecognizer& r = *recognizer_;
    r.SetInertiaTranslationDeceleration(kInertiaTranslationDeceleration);
    // The first flag records whether the options allow inertia at all; the second follows the
    // recognizer's current setting, which ProcessDown may switch.
    inertiaConfigured_ = r.AutoProcessInertia();
    inertiaEnabled_ = r.AutoProcessInertia();
    if (options.multiContactTaps) {
        r.SetTapContactCounts(1, 3);
    }

    // The handlers reach the owner through this router, which the view keeps
    // for as long as the recognizer lives.
    platform::GestureHandlers handlers;
    if (options.tap || options.doubleTap) {
        handlers.tapped = [this](const platform::TappedEvent& e) {
            GuardGestureWork(kWho, [&] {
                if (owner_) {
                    owner_->OnCanvasTapped(e);
                }
            });
        };
    }
    if (options.AnyManipulation()) {
        handlers.manipulationStarted = [this](const platform::ManipulationStartedEvent& e) {
            GuardGestureWork(kWho, [&] {
                if (owner_) {
                    owner_->OnCanvasManipulationStarted(e);
                }
            });
        };
        handlers.manipulationUpdated = [this](const platform::ManipulationUpdate& e) {
            GuardGestureWork(kWho, [&] {
                if (owner_) {
                    owner_->OnCanvasManipulationUpdated(e, contactCount_, IsInertial());
                }
            });
        };
        handlers.manipulationCompleted = [this](const platform::ManipulationCompletedEvent& e) {
            GuardGestureWork(kWho, [&] {
                if (owner_) {
                    owner_->OnCanvasManipulationCompleted(e);
                }
            });
        };
        if (options.inertia) {
            handlers.manipulationInertiaStarting = [this](platform::ManipulationInertiaStartingEvent&) {
                GuardGestureWork(kWho, [&] {
                    // No fling for a painting or rejected contact.
                    if (owner_ && owner_->GestureInContactMode()) {
                        recognizer_->CompleteGesture();
                    }
                });
            };
        }
    }
    r.SetHandlers(std::move(handlers));
}

// Acts only while single taps are also enabled, so a router set up for double taps alone keeps
// them. Clearing the option makes a repeated call do nothing until the next Configure.
void CanvasViewGestureRouter::DisableDoubleTap() {
    if (options_.tap && options_.doubleTap) {
        options_.doubleTap = false;
        if (recognizer_) {
            recognizer_->SetSettings(recognizer_->Settings() & ~GS::DoubleTap);
        }
    }
}

void CanvasViewGestureRouter::ProcessDown(const PointerSample& sample) {
    if (!recognizer_) {
        return;
    }
    // A press ends the wheel sequence, so the next wheel event will complete the running gesture
    // before starting its own.
    wheelActive_ = false;
    touchKind5_ = false;
    hapticPointerId_ =
        sample.Data.DeviceKind == PointerDeviceKind::Pen ? sample.Data.PointerId : kNoHapticPointer;
    // The owner is asked again at every press because its answer can change, but the recognizer is
    // touched only when it does.
    if (inertiaConfigured_ && owner_) {
        const bool wanted = owner_->GestureWantsInertia();
        if (wanted != inertiaEnabled_) {
            recognizer_->SetAutoProcessInertia(wanted);
            inertiaEnabled_ = wanted;
        }
    }
    if (IsTouchPointerKind(sample.Data.DeviceKind)) {
        touchKind5_ = sample.Data.DeviceKind == PointerDeviceKind::OtherTouch;
        // This must run before the down event, while IsActive still describes the earlier
        // contacts. An idle recognizer restarts the count, so a leftover 2 becomes 1 rather than
        // 3.
        contactCount_ = recognizer_->IsActive() ? contactCount_ + 1 : 1;
    }
    const platform::PlatformPointerPoint point = GesturePointOf(sample);
    GuardGestureWork(kWho, [&] { recognizer_->ProcessDownEvent(point); });
}

void CanvasViewGestureRouter::ProcessMove(const PointerSample& sample) {
    if (!recognizer_) {
        return;
    }
    const platform::PlatformPointerPoints points = GesturePointsOf(sample);
    GuardGestureWork(kWho, [&] { recognizer_->ProcessMoveEvents(points); });
}

void CanvasViewGestureRouter::ProcessUp(const PointerSample& sample) {
    if (!recognizer_) {
        return;
    }
    const platform::PlatformPointerPoint point = GesturePointOf(sample);
    // When the guarded call fails, the gesture is completed and the count is left alone; the next
    // touch on an idle recognizer resets it.
    if (!GuardGestureWork(kWho, [&] { recognizer_->ProcessUpEvent(point); })) {
        CompleteGesture();
        return;
    }
    if (IsTouchPointerKind(sample.Data.DeviceKind)) {
        // Lowered only after the up event, so a handler run during that event still sees the
        // lifted finger counted. The floor of zero absorbs an unmatched release.
        contactCount_ = std::max(0, contactCount_ - 1);
    }
    // Covers an owner that still has a gesture open although the recognizer is neither active nor
    // coasting. During inertia the gesture is left open.
    if (!recognizer_->IsActive() && !recognizer_->IsInertial() && owner_ && owner_->CanvasGestureActive()) {
        GuardGestureWork(kWho, [&] { owner_->EndCanvasGesture(); });
    }
}

void CanvasViewGestureRouter::ProcessMouseWheel(const platform::PlatformWheelEvent& wheel) {
    if (!recognizer_) {
        return;
    }
    // Only the first wheel event of a sequence ends what was running; later ones extend the same
    // gesture.
    if (!wheelActive_) {
        CompleteGesture();
    }
    wheelActive_ = true;
    GuardGestureWork(kWho, [&] { recognizer_->ProcessMouseWheelEvent(wheel, false, true); });
}

void CanvasViewGestureRouter::Tick() {
    if (recognizer_ && recognizer_->IsActive()) {
        GuardGestureWork(kWho, [&] { recognizer_->ProcessInertia(); });
        // The state is checked again because the inertia step may have just finished the gesture.
        if (wheelActive_ && !recognizer_->IsActive()) {
            wheelActive_ = false;
        }
    }
}

void CanvasViewGestureRouter::CompleteGesture() {
    if (recognizer_) {
        GuardGestureWork(kWho, [&] { recognizer_->CompleteGesture(); });
    }
}

bool CanvasViewGestureRouter::IsActive() const {
    return recognizer_ && recognizer_->IsActive();
}

bool CanvasViewGestureRouter::IsInertial() const {
    return recognizer_ && recognizer_->IsInertial();
}

}  // namespace tamborelle
