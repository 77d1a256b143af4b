// The unit of pointer input inside the engine: one platform point with its
// normalised payload and the modifier keys, the per-pointer device record that
// fixes the normalisation, and the ways a payload is made: from a platform
// point, synthesized for gestures, interpolated and blended by the filters.
#pragma once

#include <cstdint>
#include <memory>

#include "core/geometry/DoublePoint.h"
#include "core/system/Uuid.h"
#include "platform/input/PlatformPointer.h"

namespace tamborelle {

enum class PointerDeviceKind : std::int32_t {
    None = 0,
    Pen = 1,
    Mouse = 2,
    PenEraser = 3,
    TouchScreen = 4,
    OtherTouch = 5,
};

enum class PointerEventKind : std::int32_t {
    HoverMove = 0,
    Pressed = 1,
    ContactMove = 2,
    IntermediateMove = 3,
    Released = 4,
    Canceled = 5,
    CaptureLost = 6,
    Entered = 7,
    Exited = 8,
};

// Capability bits of a sample's `Capabilities` and a record's `Flags`.
inline constexpr std::uint32_t CapTilt = 0x80;
inline constexpr std::uint32_t CapHover = 0x200;
inline constexpr std::uint32_t CapPressure = 0x400;
inline constexpr std::uint32_t CapBarrelPressure = 0x800;
inline constexpr std::uint32_t CapTwist = 0x2000;

// How the samples of one pointer id are normalised; built from its first point.
struct PointerDeviceRecord {
    Uuid Identifier = kNilUuid;
    std::uint32_t Flags = 0;
    float PressureMin = 0.0f, PressureMax = 1.0f;
    float HoverMin = 0.0f, HoverMax = 0.0f;
    float BarrelMin = 0.0f, BarrelMax = 1.0f;
    float ReportRate = 120.0f;
    std::uint64_t MaxInterval = 8000;  // microseconds
    std::uint64_t TimeBase = 0;        // timestamp of the pointer's first point
    std::int32_t Kind = 4;             // 1 pen, 2 mouse, 4 touch
    bool IsIntegrated = false;
    bool IsTouchScreen = false;
    bool TwistSeen = false;

    // A fresh record from the point's device; touchScreenMaxContacts is the
    // contact count of the integrated touch screen (0 when there is none).
    static void Build(const platform::PlatformPointerPoint& point, PointerDeviceRecord& record,
                      std::uint32_t touchScreenMaxContacts);
};

// What the pointer's recent history tells the fill about the previous sample
// and the 80 ms speed window.
struct PointerSampleHistory {
    DoublePoint previousPosition;
    DoublePoint previousVelocity;
    DoublePoint previousDirection;
    std::uint64_t previousTimestamp = 0;  // relative to the record's time base
    std::uint64_t windowStart = 0;        // relative, never after the sample's own time
    float previousSpeed = 0.0f;
    float windowSpeedSum = 0.0f;
    float windowDistanceSum = 0.0f;
    int windowCount = 0;
};

struct PointerSampleData {
    DoublePoint Position;
    DoublePoint Velocity;
    DoublePoint VelocityChange;
    double ContactRect[4] = {0.0, 0.0, 0.0, 0.0};  // left, top, right, bottom
    DoublePoint Direction;
    float HoverDistance = 0.0f;
    std::uint64_t Timestamp = 0;
    std::uint64_t Interval = 0;
    std::uint64_t EffectiveInterval = 0;
    float Distance = 0.0f;
    float Speed = 0.0f;
    float AverageSpeed = 0.0f;
    float Pressure = 1.0f;
    float BarrelPressure = 1.0f;
    float Twist = 0.0f;
    float ReportRate = 60.0f;
    float TiltX = 1.0f;
    float TiltY = 1.0f;
    std::uint32_t Capabilities = 0;
    std::uint32_t PointerId = 0;
    Uuid Identifier = kNilUuid;
    PointerDeviceKind DeviceKind = PointerDeviceKind::None;
    PointerEventKind EventKind = PointerEventKind::HoverMove;
    bool IsInContact = false;
    bool IsLeftButtonPressed = false;
    bool IsMiddleButtonPressed = false;
    bool IsRightButtonPressed = false;
    bool IsIntegratedDevice = false;

    // Fills a default-constructed payload from a platform point. The record's
    // TwistSeen flag is updated.
    static void FillFromPointerPoint(PointerSampleData& data, const platform::PlatformPointerPoint& point,
                                     std::uint32_t pointerId, const DoublePoint& position,
                                     const PointerSampleHistory& history, PointerEventKind eventKind,
                                     const DoublePoint& dpi, PointerDeviceRecord& record);

    // A payload for a gesture without a platform point; tickMs is the system
    // tick count in milliseconds.
    static void FillSynthesized(PointerSampleData& data, const DoublePoint& position,
                                const DoublePoint& previousPosition, const DoublePoint& previousVelocity,
                                const DoublePoint& previousDirection, std::uint64_t previousTimestamp,
                                float previousSpeed, bool inContact, PointerEventKind eventKind,
                                std::uint64_t tickMs = CurrentTickMs());

    // The sample at fraction t between start and end.
    static void Interpolate(PointerSampleData& data, const PointerSampleData& start,
                            const PointerSampleData& end, float t);

    // Which channels BlendChannels moves toward start.
    struct Channels {
        bool position = false;
        bool pressure = false;
        bool tilt = false;
        bool twist = false;
        bool speed = false;
    };
    // end with the selected channels interpolated from start at t.
    static void BlendChannels(PointerSampleData& data, const Channels& channels,
                              const PointerSampleData& start, const PointerSampleData& end, float t,
                              PointerEventKind eventKind);

    static std::uint64_t CurrentTickMs();
};

// Twist from a toward b along the shorter arc at t; the result keeps fmod's
// sign, so it may be negative.
float InterpolateTwistShorterArc(float a, float b, float t);

struct PointerSample {
    std::shared_ptr<const platform::PlatformPointerPoint> Point;
    std::shared_ptr<const platform::PlatformPointerPoints> IntermediatePoints;
    PointerSampleData Data;
    bool Shift = false;
    bool Control = false;
    bool Alt = false;
};

}  // namespace tamborelle
