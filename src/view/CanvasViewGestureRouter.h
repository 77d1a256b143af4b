// CanvasViewGestureRouter: the canvas view's wrapper around the gesture
// recognizer. The view's touch contacts are fed in as pointer samples; the
// recognizer's manipulation and tap events go back to the owner, together with
// the router's count of touch contacts. The router also keeps the inertia
// setting in line with what the owner wants at each press, ends a painting
// contact's fling at once, and turns every wheel step into a zoom about the
// pointer. No recognizer or handler error leaves the router.
#pragma once

#include <cstdint>
#include <memory>

#include "input/PointerSample.h"
#include "platform/input/GestureRecognizer.h"

namespace tamborelle {

// Touch contacts, with or without a contact rectangle.
inline bool IsTouchPointerKind(PointerDeviceKind kind) {
    return kind == PointerDeviceKind::TouchScreen || kind == PointerDeviceKind::OtherTouch;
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
    struct Options {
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
    };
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
    // The recognizer settings options give (the canvas: tap, translate, scale,
    // rotate, inertia and right tap is 0x7CD1).
    static std::uint32_t SettingsFor(const Options& options);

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

    // The platform point a sample stands for (its own point moved to the
    // sample's position, or one made from the sample when it has none).
    static platform::PlatformPointerPoint PointOf(const PointerSample& sample);

  private:
    template <typename Work>
    void Guarded(Work&& work);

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
