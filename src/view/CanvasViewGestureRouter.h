// CanvasViewGestureRouter: the canvas view's wrapper around the gesture
// recognizer. The view's touch contacts are fed in as pointer samples; the
// recognizer's manipulation and tap events go back to the owner, together with
// the router's count of touch contacts. The router also keeps the inertia
// setting in line with what the owner wants at each press, ends a painting
// contact's fling at once, and turns every wheel step into a zoom about the
// pointer. No recognizer or handler error leaves the router.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "input/PointerSample.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/input/GestureRecognizer.h"

namespace tamborelle {

// Touch contacts, with or without a contact rectangle.
inline bool IsTouchPointerKind(PointerDeviceKind kind) {
    return kind == PointerDeviceKind::TouchScreen || kind == PointerDeviceKind::OtherTouch;
}

// The gestures a router asks its recognizer for. The first flag lets taps
// of up to three contacts count (the canvas); other routers leave it off.
struct GestureRouterOptions {
    bool multiContactTaps = false;
    bool tap = false;
    bool doubleTap = false;
    bool drag = false;
    bool translate = false;
    bool scale = false;
    bool rotate = false;
    bool inertia = false;
    bool rightTap = false;
    bool hold = false;

    bool AnyManipulation() const { return translate || scale || rotate; }
};

// The recognizer settings options give (the canvas: tap, translate, scale,
// rotate, inertia and right tap is 0x7CD1).
std::uint32_t GestureSettingsFor(const GestureRouterOptions& options);

// A recognizer set up as every router wants it: no gesture feedback, the
// settings of options, and inertia processed (with a quarter of the default
// expansion deceleration) only when some inertia is asked for.
std::unique_ptr<platform::GestureRecognizer> MakeRouterRecognizer(platform::GestureClock clock,
                                                                  const GestureRouterOptions& options);

// Microseconds of the steady clock: the routers' clock unless a test gives one.
std::uint64_t SteadyGestureMicroseconds();

// The platform point a sample stands for (its own point moved to the sample's
// position, or one made from the sample when it has none).
platform::PlatformPointerPoint GesturePointOf(const PointerSample& sample);
// The sample's intermediate points, or its own point when it carries none.
platform::PlatformPointerPoints GesturePointsOf(const PointerSample& sample);

// Runs work and keeps any error it raises inside the router: the error is
// written to the debug output under who. False when work raised.
template <typename Work>
bool GuardGestureWork(const char* who, Work&& work) noexcept {
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        platform::DebugOutput::Write(std::string(who) + ": " + e.what());
    } catch (...) {
        platform::DebugOutput::Write(std::string(who) + ": unknown error");
    }
    return false;
}

// What the router needs of the view it serves.
class CanvasGestureOwner {
  public:
    virtual ~CanvasGestureOwner() = default;
    // Inertia is wanted for the gesture that starts now.
    virtual bool GestureWantsInertia() const = 0;
    // The gesture is a painting (or rejected) single contact.
    virtual bool GestureInContactMode() const = 0;
    virtual bool CanvasGestureActive() const = 0;
    // The recognizer went idle after the last release.
    virtual void EndCanvasGesture() = 0;
    virtual void OnCanvasManipulationStarted(const platform::ManipulationStartedEvent& event) = 0;
    virtual void OnCanvasManipulationUpdated(const platform::ManipulationUpdate& event, int contactCount,
                                             bool inertial) = 0;
    virtual void OnCanvasManipulationCompleted(const platform::ManipulationCompletedEvent& event) = 0;
    virtual void OnCanvasTapped(const platform::TappedEvent& event) = 0;
};

class CanvasViewGestureRouter : public std::enable_shared_from_this<CanvasViewGestureRouter> {
  public:
    using Options = GestureRouterOptions;
    // The pointer id kept for haptics when the press was not a pen.
    static constexpr std::uint32_t kNoHapticPointer = 1'000'000;
    static constexpr double kInertiaTranslationDeceleration = 0.025;

    explicit CanvasViewGestureRouter(platform::GestureClock clock);
    virtual ~CanvasViewGestureRouter() = default;
    CanvasViewGestureRouter(const CanvasViewGestureRouter&) = delete;
    CanvasViewGestureRouter& operator=(const CanvasViewGestureRouter&) = delete;

    // Makes a fresh recognizer with the settings of options and wires its
    // events to owner (which must outlive the router or reconfigure it).
    virtual void Configure(CanvasGestureOwner* owner, const Options& options);

    void ProcessDown(const PointerSample& sample);
    // The sample's intermediate points (or the sample's own point).
    void ProcessMove(const PointerSample& sample);
    void ProcessUp(const PointerSample& sample);
    // One wheel step, always a zoom about its position.
    void ProcessMouseWheel(const platform::PlatformWheelEvent& wheel);
    // Advances inertia and wheel idling to the clock's now (once a frame).
    void Tick();
    void CompleteGesture();
    bool IsActive() const;
    bool IsInertial() const;
    void DisableDoubleTap();

    int ContactCount() const { return contactCount_; }
    bool WheelActive() const { return wheelActive_; }
    bool TouchKind5() const { return touchKind5_; }
    std::uint32_t HapticPointerId() const { return hapticPointerId_; }
    bool InertiaEnabled() const { return inertiaEnabled_; }
    const Options& Configured() const { return options_; }
    platform::GestureRecognizer* Recognizer() { return recognizer_.get(); }

  private:
    platform::GestureClock clock_;
    std::unique_ptr<platform::GestureRecognizer> recognizer_;
    CanvasGestureOwner* owner_ = nullptr;
    Options options_;
    bool wheelActive_ = false;
    bool touchKind5_ = false;
    int contactCount_ = 0;
    std::uint32_t hapticPointerId_ = kNoHapticPointer;
    bool inertiaEnabled_ = false;
    bool inertiaConfigured_ = false;
};

}  // namespace tamborelle
