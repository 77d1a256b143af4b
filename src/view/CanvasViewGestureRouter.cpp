#include "view/CanvasViewGestureRouter.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string>

#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle {

namespace GS = platform::GestureSettings;

namespace {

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

CanvasViewGestureRouter::CanvasViewGestureRouter(platform::GestureClock clock) : clock_(std::move(clock)) {}

template <typename Work>
void CanvasViewGestureRouter::Guarded(Work&& work) {
    try {
        work();
    } catch (const std::exception& e) {
        platform::DebugOutput::Write(std::string("canvas gesture: ") + e.what());
    } catch (...) {
        platform::DebugOutput::Write("canvas gesture: unknown error");
    }
}

std::uint32_t CanvasViewGestureRouter::SettingsFor(const Options& o) {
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

void CanvasViewGestureRouter::Configure(CanvasGestureOwner* owner, const Options& options) {
    owner_ = owner;
    options_ = options;
    recognizer_ = std::make_unique<platform::GestureRecognizer>(clock_);
    platform::GestureRecognizer& r = *recognizer_;
    r.SetAutoProcessInertia(false);
    r.SetInertiaTranslationDeceleration(kInertiaTranslationDeceleration);
    r.SetShowGestureFeedback(false);
    const std::uint32_t settings = SettingsFor(options);
    r.SetSettings(settings);
    inertiaConfigured_ = (settings & (GS::ManipulationScaleInertia | GS::ManipulationTranslateInertia |
                                      GS::ManipulationRotateInertia)) != 0;
    if (inertiaConfigured_) {
        r.SetAutoProcessInertia(true);
        r.SetInertiaExpansionDeceleration(r.InertiaExpansionDeceleration() * 0.25);
    }
    inertiaEnabled_ = r.AutoProcessInertia();
    if (options.multiContactTaps) {
        r.SetTapContactCounts(1, 3);
    }

    // The handlers reach the owner through this router, which the view keeps
    // for as long as the recognizer lives.
    platform::GestureHandlers handlers;
    if (options.tap || options.doubleTap) {
        handlers.tapped = [this](const platform::TappedEvent& e) {
            Guarded([&] {
                if (owner_) {
                    owner_->OnCanvasTapped(e);
                }
            });
        };
    }
    if (options.translate || options.scale || options.rotate) {
        handlers.manipulationStarted = [this](const platform::ManipulationStartedEvent& e) {
            Guarded([&] {
                if (owner_) {
                    owner_->OnCanvasManipulationStarted(e);
                }
            });
        };
        handlers.manipulationUpdated = [this](const platform::ManipulationUpdate& e) {
            Guarded([&] {
                if (owner_) {
                    owner_->OnCanvasManipulationUpdated(e, contactCount_, IsInertial());
                }
            });
        };
        handlers.manipulationCompleted = [this](const platform::ManipulationCompletedEvent& e) {
            Guarded([&] {
                if (owner_) {
                    owner_->OnCanvasManipulationCompleted(e);
                }
            });
        };
        if (options.inertia) {
            handlers.manipulationInertiaStarting = [this](platform::ManipulationInertiaStartingEvent&) {
                Guarded([&] {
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

void CanvasViewGestureRouter::DisableDoubleTap() {
    if (options_.tap && options_.doubleTap) {
        options_.doubleTap = false;
        if (recognizer_) {
            recognizer_->SetSettings(recognizer_->Settings() & ~GS::DoubleTap);
        }
    }
}

platform::PlatformPointerPoint CanvasViewGestureRouter::PointOf(const PointerSample& sample) {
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

void CanvasViewGestureRouter::ProcessDown(const PointerSample& sample) {
    if (!recognizer_) {
        return;
    }
    wheelActive_ = false;
    touchKind5_ = false;
    hapticPointerId_ =
        sample.Data.DeviceKind == PointerDeviceKind::Pen ? sample.Data.PointerId : kNoHapticPointer;
    if (inertiaConfigured_ && owner_) {
        const bool wanted = owner_->GestureWantsInertia();
        if (wanted != inertiaEnabled_) {
            recognizer_->SetAutoProcessInertia(wanted);
            inertiaEnabled_ = wanted;
        }
    }
    if (IsTouchPointerKind(sample.Data.DeviceKind)) {
        touchKind5_ = sample.Data.DeviceKind == PointerDeviceKind::OtherTouch;
        contactCount_ = recognizer_->IsActive() ? contactCount_ + 1 : 1;
    }
    const platform::PlatformPointerPoint point = PointOf(sample);
    Guarded([&] { recognizer_->ProcessDownEvent(point); });
}

void CanvasViewGestureRouter::ProcessMove(const PointerSample& sample) {
    if (!recognizer_) {
        return;
    }
    platform::PlatformPointerPoints points;
    if (sample.IntermediatePoints && !sample.IntermediatePoints->empty()) {
        points = *sample.IntermediatePoints;
    } else {
        points.push_back(PointOf(sample));
    }
    Guarded([&] { recognizer_->ProcessMoveEvents(points); });
}

void CanvasViewGestureRouter::ProcessUp(const PointerSample& sample) {
    if (!recognizer_) {
        return;
    }
    const platform::PlatformPointerPoint point = PointOf(sample);
    bool failed = false;
    Guarded([&] {
        try {
            recognizer_->ProcessUpEvent(point);
        } catch (...) {
            failed = true;
            throw;
        }
    });
    if (failed) {
        CompleteGesture();
        return;
    }
    if (IsTouchPointerKind(sample.Data.DeviceKind)) {
        contactCount_ = std::max(0, contactCount_ - 1);
    }
    if (!recognizer_->IsActive() && !recognizer_->IsInertial() && owner_ && owner_->CanvasGestureActive()) {
        Guarded([&] { owner_->EndCanvasGesture(); });
    }
}

void CanvasViewGestureRouter::ProcessMouseWheel(const platform::PlatformWheelEvent& wheel) {
    if (!recognizer_) {
        return;
    }
    if (!wheelActive_) {
        CompleteGesture();
    }
    wheelActive_ = true;
    Guarded([&] { recognizer_->ProcessMouseWheelEvent(wheel, false, true); });
}

void CanvasViewGestureRouter::Tick() {
    if (recognizer_ && recognizer_->IsActive()) {
        Guarded([&] { recognizer_->ProcessInertia(); });
        if (wheelActive_ && !recognizer_->IsActive()) {
            wheelActive_ = false;
        }
    }
}

void CanvasViewGestureRouter::CompleteGesture() {
    if (recognizer_) {
        Guarded([&] { recognizer_->CompleteGesture(); });
    }
}

bool CanvasViewGestureRouter::IsActive() const {
    return recognizer_ && recognizer_->IsActive();
}

bool CanvasViewGestureRouter::IsInertial() const {
    return recognizer_ && recognizer_->IsInertial();
}

}  // namespace tamborelle
