// GestureRecognizer: turns the raw points of pen, touch and mouse contacts (and
// mouse wheel steps) into taps, holds, right taps and manipulations (translation,
// scale and rotation of the contacts' centre, with inertia after a fling). Pure
// logic: time comes from an injectable clock and inertia advances only when the
// owner calls ProcessInertia, so whole gestures can be scripted in tests.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>

#include "platform/input/PlatformManipulation.h"
#include "platform/input/PlatformPointer.h"

namespace tamborelle::platform {

// The gestures to recognise, as bits.
namespace GestureSettings {
inline constexpr std::uint32_t None = 0;
inline constexpr std::uint32_t Tap = 1;
inline constexpr std::uint32_t DoubleTap = 2;
inline constexpr std::uint32_t Hold = 4;
inline constexpr std::uint32_t HoldWithMouse = 8;
inline constexpr std::uint32_t RightTap = 16;
inline constexpr std::uint32_t Drag = 32;
inline constexpr std::uint32_t ManipulationTranslateX = 64;
inline constexpr std::uint32_t ManipulationTranslateY = 128;
inline constexpr std::uint32_t ManipulationRotate = 1024;
inline constexpr std::uint32_t ManipulationScale = 2048;
inline constexpr std::uint32_t ManipulationTranslateInertia = 4096;
inline constexpr std::uint32_t ManipulationRotateInertia = 8192;
inline constexpr std::uint32_t ManipulationScaleInertia = 16384;
inline constexpr std::uint32_t AnyManipulation =
    ManipulationTranslateX | ManipulationTranslateY | ManipulationRotate | ManipulationScale;
}  // namespace GestureSettings

// Microseconds of a monotonic clock.
using GestureClock = std::function<std::uint64_t()>;

struct TappedEvent {
    double positionX = 0.0;
    double positionY = 0.0;
    int tapCount = 1;      // 2 for the second tap of a double tap
    int contactCount = 1;  // fingers that took part
    PointerDeviceType deviceType = PointerDeviceType::Touch;
};

struct RightTappedEvent {
    double positionX = 0.0;
    double positionY = 0.0;
    PointerDeviceType deviceType = PointerDeviceType::Touch;
};

enum class HoldingState : std::int32_t { Started = 0, Completed = 1, Canceled = 2 };

struct HoldingEvent {
    double positionX = 0.0;
    double positionY = 0.0;
    HoldingState state = HoldingState::Started;
    PointerDeviceType deviceType = PointerDeviceType::Touch;
};

struct ManipulationStartedEvent {
    double positionX = 0.0;
    double positionY = 0.0;
    PointerDeviceType deviceType = PointerDeviceType::Touch;
};

// The release velocities and the decelerations inertia will run with; a handler
// may change the decelerations.
struct ManipulationInertiaStartingEvent {
    double positionX = 0.0;
    double positionY = 0.0;
    PointerDeviceType deviceType = PointerDeviceType::Touch;
    double velocityX = 0.0;          // DIP per ms
    double velocityY = 0.0;          // DIP per ms
    double expansionVelocity = 0.0;  // growth of the contacts' mean radius, DIP per ms
    double angularVelocity = 0.0;    // degrees per ms
    ManipulationTransform cumulative;
};

struct ManipulationCompletedEvent {
    double positionX = 0.0;
    double positionY = 0.0;
    PointerDeviceType deviceType = PointerDeviceType::Touch;
    ManipulationTransform cumulative;
};

// Every handler is optional. A handler may call back into the recognizer
// (CompleteGesture in particular); the recognizer stops the step it was in.
struct GestureHandlers {
    std::function<void(const TappedEvent&)> tapped;
    std::function<void(const RightTappedEvent&)> rightTapped;
    std::function<void(const HoldingEvent&)> holding;
    std::function<void(const ManipulationStartedEvent&)> manipulationStarted;
    std::function<void(const ManipulationUpdate&)> manipulationUpdated;
    std::function<void(ManipulationInertiaStartingEvent&)> manipulationInertiaStarting;
    std::function<void(const ManipulationCompletedEvent&)> manipulationCompleted;
};

class GestureRecognizer {
  public:
    // A contact that moves less than this from where it went down is still a tap
    // or a hold; beyond it a manipulation starts (DIP).
    static constexpr double kStartDistance = 6.0;
    // Longest press that is a tap, and the stillness that makes a hold (µs).
    static constexpr std::uint64_t kTapMaxDuration = 500'000;
    static constexpr std::uint64_t kHoldDuration = 800'000;
    // Greatest gap and distance between the two taps of a double tap.
    static constexpr std::uint64_t kDoubleTapInterval = 400'000;
    static constexpr double kDoubleTapDistance = 20.0;
    // Velocities are measured over the last part of the movement before release.
    static constexpr std::uint64_t kVelocityWindow = 100'000;
    // Below these the released contacts are at rest and no inertia runs.
    static constexpr double kMinInertiaSpeed = 0.05;          // DIP per ms
    static constexpr double kMinInertiaExpansion = 0.01;      // DIP per ms
    static constexpr double kMinInertiaAngularSpeed = 0.005;  // degrees per ms
    // Defaults of the decelerations (per ms²).
    static constexpr double kDefaultTranslationDeceleration = 0.005;
    static constexpr double kDefaultExpansionDeceleration = 0.002;
    static constexpr double kDefaultRotationDeceleration = 0.0005;
    // One wheel notch (120 units): the zoom factor with Control, the scroll without.
    static constexpr double kWheelZoomPerNotch = 1.1;
    static constexpr double kWheelScrollPerNotch = 48.0;  // DIP
    // A wheel manipulation ends when no step came for this long.
    static constexpr std::uint64_t kWheelIdle = 300'000;

    explicit GestureRecognizer(GestureClock clock);

    void SetHandlers(GestureHandlers handlers) { handlers_ = std::move(handlers); }
    std::uint32_t Settings() const { return settings_; }
    void SetSettings(std::uint32_t settings) { settings_ = settings; }
    // When off, a release never flings: the manipulation completes at once.
    bool AutoProcessInertia() const { return autoProcessInertia_; }
    void SetAutoProcessInertia(bool on) { autoProcessInertia_ = on; }
    double InertiaTranslationDeceleration() const { return translationDeceleration_; }
    void SetInertiaTranslationDeceleration(double value) { translationDeceleration_ = value; }
    double InertiaExpansionDeceleration() const { return expansionDeceleration_; }
    void SetInertiaExpansionDeceleration(double value) { expansionDeceleration_ = value; }
    double InertiaRotationDeceleration() const { return rotationDeceleration_; }
    void SetInertiaRotationDeceleration(double value) { rotationDeceleration_ = value; }
    bool ShowGestureFeedback() const { return showGestureFeedback_; }
    void SetShowGestureFeedback(bool on) { showGestureFeedback_ = on; }
    // Taps are reported for these contact counts only (1 and 1 unless set).
    int TapMinContactCount() const { return tapMinContacts_; }
    int TapMaxContactCount() const { return tapMaxContacts_; }
    void SetTapContactCounts(int minimum, int maximum);

    void ProcessDownEvent(const PlatformPointerPoint& point);
    // Oldest first.
    void ProcessMoveEvents(const PlatformPointerPoints& points);
    void ProcessUpEvent(const PlatformPointerPoint& point);
    void ProcessMouseWheelEvent(const PlatformWheelEvent& wheel, bool shift, bool control);
    // Advances to the clock's now: steps inertia, starts a hold that became due,
    // ends an idle wheel manipulation. Hosts call it each frame while IsActive.
    void ProcessInertia();
    // Ends whatever is in progress: a manipulation (or its inertia) completes at
    // once and the contacts still down are forgotten until they lift.
    void CompleteGesture();

    // Contacts are down, or a manipulation (wheel and inertia included) runs.
    bool IsActive() const;
    bool IsInertial() const { return phase_ == Phase::Inertia; }

  private:
    enum class Phase { Idle, Pressed, Manipulating, Inertia };

    struct Contact {
        double x = 0.0, y = 0.0;
        double downX = 0.0, downY = 0.0;
        PointerDeviceType deviceType = PointerDeviceType::Touch;
        bool rightButton = false;
    };
    // The contacts' centre, mean radius about it and mean angle (degrees).
    struct Shape {
        double x = 0.0, y = 0.0;
        double radius = 0.0;
    };
    struct VelocitySample {
        std::uint64_t time = 0;
        ManipulationTransform delta;
        double radiusDelta = 0.0;
    };

    Shape CurrentShape() const;
    void Rebase();
    void StartManipulation();
    // Reports one step; false when a handler ended the gesture meanwhile.
    bool EmitUpdate(const ManipulationTransform& delta, double x, double y);
    void Complete();
    void Reset();
    void BeginInertia();
    void StepInertia(std::uint64_t now);
    void CheckHold(std::uint64_t now);
    void FinishPress();
    ManipulationTransform Filtered(ManipulationTransform delta) const;
    bool Allows(std::uint32_t bits) const { return (settings_ & bits) != 0; }

    GestureClock clock_;
    GestureHandlers handlers_;
    std::uint32_t settings_ = GestureSettings::None;
    bool autoProcessInertia_ = true;
    bool showGestureFeedback_ = true;
    double translationDeceleration_ = kDefaultTranslationDeceleration;
    double expansionDeceleration_ = kDefaultExpansionDeceleration;
    double rotationDeceleration_ = kDefaultRotationDeceleration;
    int tapMinContacts_ = 1;
    int tapMaxContacts_ = 1;

    Phase phase_ = Phase::Idle;
    std::uint64_t generation_ = 0;  // bumped by every reset, so handlers' re-entry is seen
    std::map<std::uint32_t, Contact> contacts_;
    // Per-contact positions at the last step and the shape they made.
    std::map<std::uint32_t, Contact> reference_;
    Shape referenceShape_;
    PointerDeviceType deviceType_ = PointerDeviceType::Touch;
    ManipulationTransform cumulative_;
    double lastX_ = 0.0, lastY_ = 0.0;
    std::deque<VelocitySample> recent_;

    // Press bookkeeping for taps and holds.
    std::uint64_t pressTime_ = 0;
    int maxContacts_ = 0;
    bool movedBeyondTap_ = false;
    bool holding_ = false;
    bool rightButtonPress_ = false;
    double pressX_ = 0.0, pressY_ = 0.0;
    std::uint64_t lastTapTime_ = 0;
    double lastTapX_ = 0.0, lastTapY_ = 0.0;
    bool lastTapCounted_ = false;

    // Inertia: release velocities and time since release.
    std::uint64_t inertiaStart_ = 0;
    std::uint64_t inertiaLast_ = 0;
    double velocityX_ = 0.0, velocityY_ = 0.0, expansionVelocity_ = 0.0, angularVelocity_ = 0.0;
    double inertiaRadius_ = 0.0;
    double spreadRadius_ = 0.0;  // the contacts' mean radius the last time two or more moved

    // Wheel manipulation.
    bool wheelManipulation_ = false;
    std::uint64_t lastWheelTime_ = 0;
};

}  // namespace tamborelle::platform
