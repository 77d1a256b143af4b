// Building sample payloads: from platform points, synthesized, interpolated
// and blended.
#include "input/PointerSample.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tamborelle {

namespace {

constexpr float kMinDirectionLength = 0.1f;
constexpr double kInchesPerMillimetre = 0.03937;

// a + t (b - a), written so that t = 0 and t = 1 give a and b exactly.
double Lerp(double a, double b, double t) {
    return std::fma(t, b, std::fma(-t, a, a));
}
float LerpF(float a, float b, float t) {
    return std::fma(t, b, std::fma(-t, a, a));
}
// Works in double and cuts off the fraction: 10 and 15 at 0.5 give 12.5, stored as 12.
std::uint64_t LerpU64(std::uint64_t a, std::uint64_t b, float t) {
    return static_cast<std::uint64_t>(Lerp(static_cast<double>(a), static_cast<double>(b), t));
}
DoublePoint LerpPoint(const DoublePoint& a, const DoublePoint& b, double t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)};
}
// Narrows both ends to float first, so unlike LerpPoint it may round the components even at t = 0
// or 1.
DoublePoint LerpPointSingle(const DoublePoint& a, const DoublePoint& b, float t) {
    return {LerpF(static_cast<float>(a.x), static_cast<float>(b.x), t),
            LerpF(static_cast<float>(a.y), static_cast<float>(b.y), t)};
}

double Length(const DoublePoint& p) {
    return std::sqrt(LengthSquared(p));
}

// Takes the step when it is longer than the threshold, else the previous direction if that is long
// enough, else the step again, which may be zero. The result is not a unit vector: a step of
// (0.05, 0) after a direction of (3, 4) gives (3, 4).
DoublePoint ChooseDirection(const DoublePoint& d, const DoublePoint& previousDirection) {
    const double bound = kMinDirectionLength;
    if (Length(d) > bound) {
        return d;
    }
    if (Length(previousDirection) > bound) {
        return previousDirection;
    }
    return d;
}

// A value normalised by a usage range; an empty or inverted range tells
// nothing, so the value counts as full.
float NormaliseByRange(float value, float min, float max) {
    const float span = max - min;
    // The negated test also sends a NaN span to 1. In a range of 0 to 20 a value of 5 gives 0.25,
    // and values outside it are clamped.
    if (!(span > 0.0f)) {
        return 1.0f;
    }
    return std::clamp((value - min) / span, 0.0f, 1.0f);
}

}  // namespace

// Clears the record first, so nothing of an earlier pointer survives, TwistSeen included. The
// general defaults come next, and the values of the device type then overwrite them.
void PointerDeviceRecord::Build(const platform::PlatformPointerPoint& point, PointerDeviceRecord& record,
                                std::uint32_t touchScreenMaxContacts) {
    record = PointerDeviceRecord{};
    record.TimeBase = point.timestamp;
    const platform::PlatformPointerDevice none{};
    const platform::PlatformPointerDevice& device = point.device ? *point.device : none;
    record.IsIntegrated = device.isIntegrated;
    record.ReportRate = 120.0f;
    record.MaxInterval = 8000;
    if (device.type == platform::PointerDeviceType::Pen) {
        record.Kind = 1;
        record.ReportRate = 240.0f;
        record.MaxInterval = 4200;
        if (device.hasPressure) {
            record.Flags = CapPressure;
            record.PressureMin = device.pressureMin;
            record.PressureMax = device.pressureMax;
        }
        if (device.hasHover) {
            record.Flags |= CapHover;
            record.HoverMin = device.hoverMin;
            record.HoverMax = device.hoverMax;
        }
        if (device.hasTwist) {
            record.Flags |= CapTwist;
        }
        if (device.hasXTilt && device.hasYTilt) {
            record.Flags |= CapTilt;
        }
        return;
    }
    // An integrated touch device counts as the touch screen only when its contact count matches
    // too. Other touch devices keep the rate and limit set above, and the fill reports them as
    // OtherTouch.
    if (device.isIntegrated && device.maxContacts == touchScreenMaxContacts &&
        device.type == platform::PointerDeviceType::Touch) {
        record.IsTouchScreen = true;
        record.ReportRate = 100.0f;
        record.MaxInterval = 13000;
    }
    if (device.type == platform::PointerDeviceType::Touch) {
        record.Kind = 4;
    } else if (device.type == platform::PointerDeviceType::Mouse) {
        record.Kind = 2;
        record.ReportRate = 60.0f;
    }
}

// Works in stages: neutral values, the device's own channels, time, then motion. The motion stage
// reads DeviceKind and EffectiveInterval, so both must be set before it. The record must be the
// one built for this pointer, as it supplies the time base, ranges and interval limit.
void PointerSampleData::FillFromPointerPoint(PointerSampleData& data,
                                             const platform::PlatformPointerPoint& point,
                                             std::uint32_t pointerId, const DoublePoint& position,
                                             const PointerSampleHistory& history, PointerEventKind eventKind,
                                             const DoublePoint& dpi, PointerDeviceRecord& record) {
    (void)dpi;  // the millimetre conversion does not depend on it (see below)
    data.HoverDistance = 1.0f;
    data.TiltX = 0.0f;
    data.TiltY = 0.0f;
    data.Pressure = 1.0f;
    data.BarrelPressure = 1.0f;
    data.Twist = 0.0f;
    data.DeviceKind = PointerDeviceKind::Mouse;
    data.ReportRate = record.ReportRate;

    const auto type = point.device ? point.device->type : platform::PointerDeviceType::Mouse;
    const DoublePoint pixelRect[2] = {position, position + DoublePoint{1.0, 1.0}};
    auto setUnitContactRect = [&] {
        data.ContactRect[0] = pixelRect[0].x;
        data.ContactRect[1] = pixelRect[0].y;
        data.ContactRect[2] = pixelRect[1].x;
        data.ContactRect[3] = pixelRect[1].y;
    };
    if (type == platform::PointerDeviceType::Pen) {
        setUnitContactRect();
        data.DeviceKind = point.isEraser ? PointerDeviceKind::PenEraser : PointerDeviceKind::Pen;
        // Every pen sample carries the record's capabilities, so the fitter
        // sees a pressure pen as one whether or not it also reports hover.
        data.Capabilities = record.Flags;
        if (record.Flags & CapPressure) {
            data.Pressure = point.pressure;
        }
        if (record.Flags & CapHover) {
            data.HoverDistance = NormaliseByRange(point.hoverHeight, record.HoverMin, record.HoverMax);
        }
        if (record.Flags & CapTwist) {
            data.Twist = point.twist;
            // A pen can have the twist capability and still report zero. The bit is withheld until
            // a non-zero twist arrives; TwistSeen then keeps it on for later samples, even when
            // twist returns to zero.
            if (point.twist != 0.0f) {
                record.TwistSeen = true;
            }
            if (!record.TwistSeen) {
                data.Capabilities &= ~CapTwist;
            }
        }
        if (record.Flags & CapTilt) {
            // Degrees become a fraction of a right angle: 45 gives 0.5 and -90 gives -1.
            data.TiltX = point.xTilt / 90.0f;
            data.TiltY = point.yTilt / 90.0f;
        }
        if (record.Flags & CapBarrelPressure) {
            data.BarrelPressure = NormaliseByRange(point.barrelPressure, record.BarrelMin, record.BarrelMax);
        }
    } else if (type == platform::PointerDeviceType::Mouse) {
        data.DeviceKind = PointerDeviceKind::Mouse;
        setUnitContactRect();
    } else if (record.IsTouchScreen) {
        data.ContactRect[0] = point.contactRect.x;
        data.ContactRect[1] = point.contactRect.y;
        data.ContactRect[2] = point.contactRect.x + point.contactRect.width;
        data.ContactRect[3] = point.contactRect.y + point.contactRect.height;
        data.DeviceKind = PointerDeviceKind::TouchScreen;
    } else {
        data.DeviceKind = PointerDeviceKind::OtherTouch;
    }

    data.EventKind = eventKind;
    data.Timestamp = point.timestamp - record.TimeBase;
    data.PointerId = pointerId;
    data.Speed = history.previousSpeed;
    data.AverageSpeed = history.previousSpeed;
    data.IsInContact = point.isInContact;
    data.Position = position;

    data.Interval = data.Timestamp - history.previousTimestamp;
    // Caps long pauses and replaces a zero interval by the limit. With a pen's 4200, an interval
    // of 20000 gives 4200, 2000 stays 2000, and two points at the same time give 4200. Interval
    // itself keeps the raw difference.
    const std::uint64_t limited = std::min(data.Interval, record.MaxInterval);
    data.EffectiveInterval = limited == 0 ? record.MaxInterval : limited;
    if (data.EffectiveInterval == 0) {
        data.EffectiveInterval = 1;  // a record with no interval limit still never divides by zero
    }

    const DoublePoint d = position - history.previousPosition;
    data.Direction = ChooseDirection(d, history.previousDirection);

    // (dpi / 96) x d / dpi reduces to d / 96 on every axis: DIP to inches to mm.
    const DoublePoint mm{d.x / 96.0 / kInchesPerMillimetre, d.y / 96.0 / kInchesPerMillimetre};
    data.Distance = static_cast<float>(Length(mm));
    data.Velocity = history.previousVelocity;

    const double interval = static_cast<double>(data.EffectiveInterval);
    // A pen or touch screen sample that did not move keeps the previous velocity and speed. A
    // mouse or other touch device is recomputed even then, so its speed falls to zero at rest.
    const bool moved = d.x != 0.0 || d.y != 0.0;
    if (data.DeviceKind == PointerDeviceKind::Mouse || data.DeviceKind == PointerDeviceKind::OtherTouch ||
        moved) {
        // With the interval in microseconds this is millimetres per millisecond: 25.4 mm in 8000
        // gives 3.175.
        data.Velocity = mm * (1000.0 / interval);
        data.Speed = static_cast<float>(static_cast<double>(data.Distance) / interval * 1000.0);
    }
    data.VelocityChange = data.Velocity - history.previousVelocity;

    if (data.DeviceKind == PointerDeviceKind::Pen) {
        // The window's span, never shorter than the sample's own interval, so a
        // window that starts at this very time does not divide by zero.
        const std::uint64_t span =
            data.Timestamp > history.windowStart ? data.Timestamp - history.windowStart : 0;
        const double denominator = static_cast<double>(std::max(span, data.EffectiveInterval));
        // Total distance over total time, not a mean of speeds: 6 mm in the window plus 2 mm now,
        // over 4000 microseconds, gives 2 mm per millisecond.
        data.AverageSpeed = static_cast<float>(
            static_cast<double>(history.windowDistanceSum + data.Distance) / denominator * 1000.0);
    } else {
        // The current sample counts as one more entry, so an empty window divides by 1. A sum of 6
        // from two samples and a speed of 3 now give 9 / 3 = 3.
        data.AverageSpeed =
            (history.windowSpeedSum + data.Speed) / static_cast<float>(history.windowCount + 1);
    }

    data.IsLeftButtonPressed = point.isLeftButtonPressed;
    data.IsMiddleButtonPressed = point.isMiddleButtonPressed;
    data.IsRightButtonPressed = point.isRightButtonPressed;
    data.IsIntegratedDevice = point.device && point.device->isIntegrated;
}

// The steady clock never runs backwards. Its zero point is arbitrary, so these ticks can be
// compared only with each other.
std::uint64_t PointerSampleData::CurrentTickMs() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Presents the gesture as pointer 1 on an integrated touch screen. There is no device record, so
// no time base is subtracted and distances stay in position units. previousTimestamp must come
// from the same clock as tickMs.
void PointerSampleData::FillSynthesized(PointerSampleData& data, const DoublePoint& position,
                                        const DoublePoint& previousPosition,
                                        const DoublePoint& previousVelocity,
                                        const DoublePoint& previousDirection, std::uint64_t previousTimestamp,
                                        float previousSpeed, bool inContact, PointerEventKind eventKind,
                                        std::uint64_t tickMs) {
    data = PointerSampleData{};
    data.TiltX = data.TiltY = 1.0f;
    data.Pressure = data.BarrelPressure = 1.0f;
    data.HoverDistance = 1.0f;
    data.ReportRate = 60.0f;
    data.Capabilities = 0;

    data.Timestamp = tickMs;
    data.Speed = previousSpeed;
    data.EventKind = eventKind;
    data.PointerId = 1;
    data.Velocity = previousVelocity;
    data.Position = position;
    const DoublePoint d = position - previousPosition;
    data.Distance = static_cast<float>(Length(d));
    data.Direction = ChooseDirection(d, previousDirection);

    data.Interval = data.Timestamp >= previousTimestamp ? data.Timestamp - previousTimestamp : 0;
    data.EffectiveInterval = std::min<std::uint64_t>(data.Interval, 13000);
    // Without elapsed time, or with a tick before the previous one, the velocity and speed copied
    // above stay.
    if (data.EffectiveInterval != 0) {
        const double interval = static_cast<double>(data.EffectiveInterval);
        data.Velocity = d * (1000.0 / interval);
        // Damps jumps by mixing one quarter new speed with three quarters old. A distance of 10 in
        // 20 ms is 500; after a previous speed of 100 the result is 125 + 75 = 200. Velocity is
        // not damped.
        data.Speed = static_cast<float>(0.25 * (static_cast<double>(data.Distance) / interval * 1000.0) +
                                        0.75 * static_cast<double>(previousSpeed));
    }
    data.AverageSpeed = data.Speed;
    data.VelocityChange = data.Velocity - previousVelocity;
    data.IsInContact = inContact;
    data.IsLeftButtonPressed = inContact;
    data.IsIntegratedDevice = true;
    data.DeviceKind = PointerDeviceKind::TouchScreen;
}

// Shifts a by a full turn when the way across 0 is shorter, then blends linearly. From 350 to 10,
// a becomes -10, so t = 0.5 gives 0 and t = 0.25 gives -5. From 10 to 350, a becomes 370 and the
// midpoint 360 wraps to 0. An exact half turn runs downward: 0 to 180 starts at 360. One turn at
// most is corrected, so both angles should lie within 0 to 360.
float InterpolateTwistShorterArc(float a, float b, float t) {
    if (b > a && (a + 360.0f - b) <= (b - a)) {
        a += 360.0f;
    } else if (b <= a && (a - b) > (b + 360.0f - a)) {
        a -= 360.0f;
    }
    return std::fmod(LerpF(a, b, t), 360.0f);
}

// Measured values are blended, while event kind, contact, direction and device come from start.
// data is cleared before the ends are read, so it must be neither of them. Fields not set here,
// such as ContactRect, keep their defaults.
void PointerSampleData::Interpolate(PointerSampleData& data, const PointerSampleData& start,
                                    const PointerSampleData& end, float t) {
    data = PointerSampleData{};
    data.HoverDistance = 1.0f;
    data.ReportRate = 60.0f;
    data.Timestamp = LerpU64(start.Timestamp, end.Timestamp, t);
    data.Interval = LerpU64(start.Interval, end.Interval, t);
    data.EffectiveInterval = LerpU64(start.EffectiveInterval, end.EffectiveInterval, t);
    data.EventKind = start.EventKind;
    data.PointerId = start.PointerId;
    data.Capabilities = start.Capabilities;
    data.Direction = start.Direction;
    data.IsInContact = start.IsInContact;
    data.IsLeftButtonPressed = start.IsLeftButtonPressed;
    data.IsIntegratedDevice = start.IsIntegratedDevice;
    data.DeviceKind = start.DeviceKind;
    data.Speed = LerpF(start.Speed, end.Speed, t);
    data.Position = LerpPoint(start.Position, end.Position, t);
    data.Pressure = LerpF(start.Pressure, end.Pressure, t);
    data.BarrelPressure = LerpF(start.BarrelPressure, end.BarrelPressure, t);
    data.TiltX = LerpF(start.TiltX, end.TiltX, t);
    data.TiltY = LerpF(start.TiltY, end.TiltY, t);
    data.Distance = LerpF(start.Distance, end.Distance, t);
    data.Velocity = LerpPointSingle(start.Velocity, end.Velocity, t);
    data.VelocityChange = LerpPointSingle(start.VelocityChange, end.VelocityChange, t);
    data.AverageSpeed = data.Speed;
    // Only start's bit decides: if its twist was still withheld, the result is zero even when end
    // has twist.
    data.Twist =
        (start.Capabilities & CapTwist) ? InterpolateTwistShorterArc(start.Twist, end.Twist, t) : 0.0f;
}

// Copies end whole, then replaces the chosen channels by blends, so a small t lies near start.
// Timestamp, intervals and AverageSpeed stay end's. data may be end itself, since each blended
// field is read before it is overwritten, but not start, which the copy would destroy.
void PointerSampleData::BlendChannels(PointerSampleData& data, const Channels& channels,
                                      const PointerSampleData& start, const PointerSampleData& end, float t,
                                      PointerEventKind eventKind) {
    data = end;
    data.EventKind = eventKind;
    const auto kind = static_cast<std::int32_t>(eventKind);
    // For the declared kinds, contact and left button follow from the new kind and not from end:
    // Released clears both even if end was in contact. Other values leave end's flags.
    if (kind >= 0 && kind <= 8) {
        const bool contact = eventKind == PointerEventKind::Pressed ||
                             eventKind == PointerEventKind::ContactMove ||
                             eventKind == PointerEventKind::IntermediateMove;
        data.IsInContact = contact;
        data.IsLeftButtonPressed = contact;
    }
    if (channels.speed) {
        data.Speed = LerpF(start.Speed, end.Speed, t);
    }
    if (channels.position) {
        data.Position = LerpPoint(start.Position, end.Position, t);
        data.Distance = LerpF(start.Distance, end.Distance, t);
    }
    if (channels.pressure) {
        data.Pressure = LerpF(start.Pressure, end.Pressure, t);
        data.BarrelPressure = LerpF(start.BarrelPressure, end.BarrelPressure, t);
    }
    // data is a copy of end, so here end's capability decides, not start's as in Interpolate.
    if (channels.twist && (data.Capabilities & CapTwist)) {
        data.Twist = InterpolateTwistShorterArc(start.Twist, end.Twist, t);
    }
    if (channels.tilt) {
        data.TiltX = LerpF(start.TiltX, end.TiltX, t);
        data.TiltY = LerpF(start.TiltY, end.TiltY, t);
        data.HoverDistance = 1.0f;
    }
    if (channels.speed) {
        data.Velocity = LerpPointSingle(start.Velocity, end.Velocity, t);
    }
}

}  // namespace tamborelle
