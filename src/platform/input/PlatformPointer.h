// Plain records of the platform's pointer input: one point of a pen, touch
// contact or mouse, the device it came from, and the events that carry them.
// The Qt adapter fills them; everything above reads only these structs, so the
// whole input road can be driven from synthetic or recorded streams.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace tamborelle::platform {

enum class PointerDeviceType : std::int32_t { Touch = 0, Pen = 1, Mouse = 2 };

// A rectangle in device-independent pixels (96 per inch).
struct PointerRect {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// One pointing device as the system describes it. The usage flags say which
// values its points carry; the ranges are the physical ranges of those values
// (an empty range means the system does not tell).
struct PlatformPointerDevice {
    PointerDeviceType type = PointerDeviceType::Mouse;
    bool isIntegrated = false;
    std::uint32_t maxContacts = 1;
    PointerRect screenRect;    // the part of the desktop the device maps to, DIP
    PointerRect physicalRect;  // width and height in 1/96 inch; 0 when unknown
    bool hasPressure = false;
    bool hasXTilt = false;
    bool hasYTilt = false;
    bool hasTwist = false;
    bool hasBarrelPressure = false;
    bool hasHover = false;
    float pressureMin = 0.0f, pressureMax = 1.0f;
    float hoverMin = 0.0f, hoverMax = 0.0f;
    float barrelMin = 0.0f, barrelMax = 1.0f;
};

// One pointer point. Position in DIP relative to the canvas window, timestamp
// in microseconds of a monotonic clock.
struct PlatformPointerPoint {
    std::uint32_t pointerId = 0;
    std::uint64_t timestamp = 0;
    double x = 0.0;
    double y = 0.0;
    bool isInContact = false;
    bool isInRange = true;
    bool isEraser = false;
    float pressure = 0.0f;        // 0..1
    float xTilt = 0.0f;           // degrees, -90..90
    float yTilt = 0.0f;           // degrees, -90..90
    float twist = 0.0f;           // degrees, 0..360
    float barrelPressure = 0.0f;  // in the device's barrel range
    float hoverHeight = 0.0f;     // in the device's hover range
    PointerRect contactRect;      // touch contact, DIP
    bool isLeftButtonPressed = false;
    bool isMiddleButtonPressed = false;
    bool isRightButtonPressed = false;
    bool shift = false;
    bool control = false;
    bool alt = false;
    std::shared_ptr<const PlatformPointerDevice> device;
};

using PlatformPointerPoints = std::vector<PlatformPointerPoint>;

enum class PlatformPointerEventType : std::int32_t {
    Entered,
    Pressed,
    Moved,
    Released,
    Canceled,
    CaptureLost,
    Exited,
};

// One event. A move carries its intermediate points, oldest first, the newest
// of them equal to `point`; other events carry none.
struct PlatformPointerEvent {
    PlatformPointerEventType type = PlatformPointerEventType::Moved;
    PlatformPointerPoint point;
    std::shared_ptr<const PlatformPointerPoints> intermediatePoints;
};

// One step of a mouse wheel or a touchpad scroll. Position in DIP relative to
// the canvas window; delta in wheel units, 120 for one notch, positive away
// from the user (or to the right for a horizontal wheel).
struct PlatformWheelEvent {
    std::uint64_t timestamp = 0;  // microseconds, monotonic
    double x = 0.0;
    double y = 0.0;
    int delta = 0;
    bool horizontal = false;
    bool shift = false;
    bool control = false;
    bool alt = false;
};

struct ManipulationStartedEvent;
struct ManipulationUpdate;
struct ManipulationCompletedEvent;
struct TappedEvent;

// Where the adapter delivers its events (the renderer's pointer handlers).
// The gesture events come only from an adapter that recognizes touch gestures
// itself (QtPointerAdapter::EnableTouchGestures); contactCount is the number
// of touch contacts down.
class PlatformPointerSink {
  public:
    virtual ~PlatformPointerSink() = default;
    virtual void OnPointerEvent(const PlatformPointerEvent& event) = 0;
    virtual void OnWheelEvent(const PlatformWheelEvent&) {}
    virtual void OnManipulationStarted(const ManipulationStartedEvent&) {}
    virtual void OnManipulationUpdated(const ManipulationUpdate&, int /*contactCount*/) {}
    virtual void OnManipulationCompleted(const ManipulationCompletedEvent&) {}
    virtual void OnTapped(const TappedEvent&) {}
};

// The attached devices, asked by the device survey.
class PlatformPointerDeviceSource {
  public:
    virtual ~PlatformPointerDeviceSource() = default;
    virtual std::vector<PlatformPointerDevice> GetPointerDevices() const = 0;
    virtual bool KeyboardPresent() const = 0;
};

}  // namespace tamborelle::platform
