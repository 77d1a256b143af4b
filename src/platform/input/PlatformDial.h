// The rotary dial: one controller per window that the renderer's dial handlers
// listen to, and the plain records of its events. Linux has no system dial
// service, so the controller is fed by sources of our own: a test injector,
// the mouse wheel turned with a modifier held (WheelDialFilter), and evdev
// rotary devices where the system exposes one (EvdevDialDevice).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/input/PlatformPointer.h"

namespace tamborelle::platform {

enum class PlatformDialEventType : std::uint8_t {
    ControlAcquired,
    ControlLost,
    ScreenContactStarted,
    ScreenContactContinued,
    ScreenContactEnded,
    RotationChanged,
    ButtonClicked,
    ButtonHolding,
};

// Where a dial set on the screen touches it: the centre and the bounds, DIP
// relative to the canvas window.
struct PlatformDialContact {
    double x = 0.0;
    double y = 0.0;
    PointerRect bounds;
};

struct PlatformDialEvent {
    PlatformDialEventType type = PlatformDialEventType::RotationChanged;
    // The screen contact the event carries; none for a dial off the screen.
    std::optional<PlatformDialContact> contact;
    // RotationChanged: degrees, positive clockwise.
    double rotationDegrees = 0.0;
    // RotationChanged: the dial's button is held down while it turns.
    bool buttonPressed = false;
};

class PlatformDialSink {
  public:
    virtual ~PlatformDialSink() = default;
    virtual void OnDialEvent(const PlatformDialEvent& event) = 0;
};

// The window's dial. Sources call Deliver; rotation is reported in steps of the
// rotation resolution, the remainder kept for the next turn, so a slowly turned
// source reports whole steps as a physical dial does.
class PlatformDialController {
  public:
    // A controller exists once a source may feed it; the wheel source always can.
    static bool IsSupported() { return true; }

    void SetSink(PlatformDialSink* sink) { sink_ = sink; }
    // Degrees per reported step (1.0 unless set).
    void SetRotationResolution(double degrees) { resolution_ = degrees > 0.0 ? degrees : 1.0; }
    double RotationResolution() const { return resolution_; }
    // Every source here can tell whether the button is held while turning.
    bool HasButtonPressedEvents() const { return true; }

    void Deliver(const PlatformDialEvent& event);

  private:
    PlatformDialSink* sink_ = nullptr;
    double resolution_ = 1.0;
    double pendingRotation_ = 0.0;
};

// The test injector: a dial's gestures as one call each.
class DialTestInjector {
  public:
    explicit DialTestInjector(PlatformDialController& controller) : controller_(controller) {}
    void Rotate(double degrees, bool buttonPressed = false,
                std::optional<PlatformDialContact> contact = std::nullopt);
    void Send(PlatformDialEventType type, std::optional<PlatformDialContact> contact = std::nullopt);

  private:
    PlatformDialController& controller_;
};

// Sits between the pointer adapter and the pointer handlers: a wheel step with
// the dial modifier (Alt) held turns the dial by kDegreesPerNotch a notch, and
// does not reach the pointer handlers; everything else passes through.
class WheelDialFilter final : public PlatformPointerSink {
  public:
    static constexpr double kDegreesPerNotch = 10.0;

    WheelDialFilter(PlatformPointerSink& next, PlatformDialController& controller)
        : next_(next), controller_(controller) {}

    void OnPointerEvent(const PlatformPointerEvent& event) override { next_.OnPointerEvent(event); }
    void OnWheelEvent(const PlatformWheelEvent& wheel) override;
    void OnManipulationStarted(const ManipulationStartedEvent& event) override {
        next_.OnManipulationStarted(event);
    }
    void OnManipulationUpdated(const ManipulationUpdate& update, int contactCount) override {
        next_.OnManipulationUpdated(update, contactCount);
    }
    void OnManipulationCompleted(const ManipulationCompletedEvent& event) override {
        next_.OnManipulationCompleted(event);
    }
    void OnTapped(const TappedEvent& event) override { next_.OnTapped(event); }

  private:
    PlatformPointerSink& next_;
    PlatformDialController& controller_;
};

}  // namespace tamborelle::platform
