// Device records and sample payloads: what each device kind gets, intervals,
// direction, hover and twist, and the synthesized, interpolated and blended payloads.
#include "input/PointerSample.h"

#include <gtest/gtest.h>

#include <cmath>

#include "input/InputTestSupport.h"

namespace tamborelle {
namespace {

using test::Point;

// Runs the fill with the point's own id and position at 96 units per inch on both axes. The record
// comes in by mutable reference and the caller keeps it, so what one fill stores there is seen by
// the next; the twist test depends on that. With the default history a test states just the
// earlier values it cares about.
PointerSampleData Fill(const platform::PlatformPointerPoint& point, PointerDeviceRecord& record,
                       const PointerSampleHistory& history = {},
                       PointerEventKind kind = PointerEventKind::ContactMove) {
    PointerSampleData data;
    PointerSampleData::FillFromPointerPoint(data, point, point.pointerId, {point.x, point.y}, history, kind,
                                            {96.0, 96.0}, record);
    return data;
}

TEST(PointerDeviceRecord, BuildPerDeviceKind) {
    auto touchScreen = test::TouchDevice(true, 10);
    auto pad = test::TouchDevice(false, 10);
    // The helper's device is copied so that hover can be switched on for one row without touching
    // the object the helper handed out. The same pattern is used in the hover test below.
    auto hoverPen = std::make_shared<platform::PlatformPointerDevice>(*test::PenDevice(true, true, true));
    hoverPen->hasHover = true;
    hoverPen->hoverMin = 0.0f;
    hoverPen->hoverMax = 50.0f;
    const struct {
        const char* name;
        std::shared_ptr<const platform::PlatformPointerDevice> device;
        // The kind is compared as a plain number. Both touch rows expect 4, so the kind alone
        // can't tell a touch screen from another touch device; IsTouchScreen carries that
        // difference.
        std::int32_t kind;
        float rate;
        std::uint64_t maxInterval;
        std::uint32_t flags;
        bool touchScreen;
    } cases[] = {
        {"pen", hoverPen, 1, 240.0f, 4200, CapPressure | CapHover | CapTwist | CapTilt, false},
        {"pen without tilt", test::PenDevice(true, false), 1, 240.0f, 4200, CapPressure, false},
        {"mouse", test::MouseDevice(), 2, 60.0f, 8000, 0, false},
        {"touch screen", touchScreen, 4, 100.0f, 13000, 0, true},
        {"other touch", pad, 4, 120.0f, 8000, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new record for each row keeps flags and rates of the previous device from leaking into
        // the comparison.
        PointerDeviceRecord record;
        PointerDeviceRecord::Build(Point(c.device, 3, 777, 0, 0), record, 10);
        EXPECT_EQ(record.Kind, c.kind);
        EXPECT_EQ(record.ReportRate, c.rate);
        EXPECT_EQ(record.MaxInterval, c.maxInterval);
        EXPECT_EQ(record.Flags, c.flags);
        EXPECT_EQ(record.IsTouchScreen, c.touchScreen);
        // The time base is the time of the point the record was built from. Later fills count from
        // it, which is why the tests below choose with care which point they pass to Build.
        EXPECT_EQ(record.TimeBase, 777u);
        EXPECT_EQ(record.Flags & CapBarrelPressure, 0u);
    }
    PointerDeviceRecord record;
    // The range end has to come through as the device gives it, since hover heights are later
    // scaled by the record's range.
    PointerDeviceRecord::Build(Point(hoverPen, 3, 0, 0, 0), record, 10);
    EXPECT_EQ(record.HoverMax, 50.0f);
}

// The record is built from the very point that is then filled, so its time 5000 is the time base
// and the sample lies at time 0. With an earlier time of 0 the interval is 0. The record's limit
// then takes the place of that interval, which keeps both speeds finite for pen, mouse and touch.
TEST(PointerSampleData, FirstSampleIntervalIsTheRecordsLimit) {
    for (const auto& device : {test::PenDevice(), test::MouseDevice(), test::TouchDevice(true, 10)}) {
        PointerDeviceRecord record;
        const auto p = Point(device, 1, 5000, 10, 10);
        PointerDeviceRecord::Build(p, record, 10);
        PointerSampleHistory h;
        h.previousTimestamp = 0;
        h.previousPosition = {10, 10};
        const PointerSampleData d = Fill(p, record, h);
        EXPECT_EQ(d.Interval, 0u);
        EXPECT_EQ(d.EffectiveInterval, record.MaxInterval);
        EXPECT_TRUE(std::isfinite(d.Speed));
        EXPECT_TRUE(std::isfinite(d.AverageSpeed));
    }
}

TEST(PointerSampleData, PenFill) {
    PointerDeviceRecord record;
    auto p = Point(test::PenDevice(true, false), 1, 1000, 20, 30, 0.75f);
    // The device reports no tilt, so this value must not show up in the payload: TiltX is expected
    // to be 0 although the point says 45.
    p.xTilt = 45.0f;
    // Build must come before the timestamp is changed. The base stays at 1000, so the point at
    // 101000 is filled as time 100000.
    PointerDeviceRecord::Build(p, record, 0);
    p.timestamp = 1000 + 100000;  // a long pause is limited to the record's interval
    PointerSampleHistory h;
    h.previousPosition = {20 - 96 * 0.03937, 30};  // exactly one millimetre to the left
    h.windowStart = 0;
    // The two speeds divide the same millimetre by different times. Speed uses the limited
    // interval, 1 / 4200 * 1000, about 0.238, while the average uses the whole window, 1 / 100000
    // * 1000 = 0.01. The raw Interval still reports the full pause of 100000.
    const PointerSampleData d = Fill(p, record, h);
    EXPECT_EQ(d.DeviceKind, PointerDeviceKind::Pen);
    EXPECT_EQ(d.Pressure, 0.75f);
    // Pressure but no tilt: 0, unlike the default payload's 1.0.
    EXPECT_EQ(d.TiltX, 0.0f);
    EXPECT_EQ(PointerSampleData{}.TiltX, 1.0f);
    // A pen that can't hover reports the full hover distance, not 0.
    EXPECT_EQ(d.HoverDistance, 1.0f);
    EXPECT_EQ(d.Capabilities, CapPressure);  // a pressure pen without hover still says so
    EXPECT_EQ(d.Interval, 100000u);
    EXPECT_EQ(d.EffectiveInterval, 4200u);
    EXPECT_NEAR(d.Distance, 1.0f, 1e-5f);
    EXPECT_NEAR(d.Speed, 1000.0f / 4200.0f, 1e-5f);
    EXPECT_NEAR(d.Velocity.x, 1000.0 / 4200.0, 1e-5);
    // Window from 0 to 100000 with no earlier distance.
    EXPECT_NEAR(d.AverageSpeed, 1.0f / 100000.0f * 1000.0f, 1e-6f);
    // The third entry is one more than the point's x of 20. Compare the touch device further down,
    // whose rectangle is all zeros.
    EXPECT_EQ(d.ContactRect[2], 21.0);
}

// The window begins at the sample's own time, so its length is 0. The expected value shows the
// pen's limit of 4200 standing in as the divisor.
TEST(PointerSampleData, PenAverageSpeedNeverDividesByZero) {
    PointerDeviceRecord record;
    auto p = Point(test::PenDevice(), 1, 0, 10, 0);
    PointerDeviceRecord::Build(p, record, 0);
    PointerSampleHistory h;  // window starting at this very time
    const PointerSampleData d = Fill(p, record, h);
    ASSERT_TRUE(std::isfinite(d.AverageSpeed));
    EXPECT_NEAR(d.AverageSpeed, d.Distance / 4200.0f * 1000.0f, 1e-4f);
}

// The height is placed within the range and clamped: 25 in 0..100 gives 0.25, 150 is cut to 1, and
// 0 below a minimum of 10 is raised to 0. When minimum and maximum are equal there is nothing to
// divide by, so the result is 1 whatever the height, even for 5 in 5..5.
TEST(PointerSampleData, HoverNormalisedByItsRangeAndFullWhenTheRangeIsEmpty) {
    const struct {
        float min, max, value, want;
    } cases[] = {
        {0, 100, 25, 0.25f}, {0, 100, 150, 1.0f}, {10, 100, 0, 0.0f}, {0, 0, 7, 1.0f}, {5, 5, 5, 1.0f}};
    for (const auto& c : cases) {
        auto device = std::make_shared<platform::PlatformPointerDevice>(*test::PenDevice());
        device->hasHover = true;
        device->hoverMin = c.min;
        device->hoverMax = c.max;
        PointerDeviceRecord record;
        auto p = Point(device, 1, 0, 0, 0);
        p.hoverHeight = c.value;
        PointerDeviceRecord::Build(p, record, 0);
        EXPECT_EQ(Fill(p, record).HoverDistance, c.want) << c.min << ".." << c.max << " " << c.value;
    }
}

// All three fills share one record, and their order is the test. Twist 0 leaves the bit out
// although the device can twist, 30 sets it, and the return to 0 keeps it because the record
// remembers that a real twist was seen. A record made anew for each fill would lose the bit at the
// third step.
TEST(PointerSampleData, TwistBitOnlyAfterTheFirstNonZeroTwist) {
    PointerDeviceRecord record;
    auto p = Point(test::PenDevice(true, true, true), 1, 0, 0, 0);
    PointerDeviceRecord::Build(p, record, 0);
    EXPECT_EQ(Fill(p, record).Capabilities & CapTwist, 0u);
    p.twist = 30.0f;
    EXPECT_NE(Fill(p, record).Capabilities & CapTwist, 0u);
    p.twist = 0.0f;
    EXPECT_NE(Fill(p, record).Capabilities & CapTwist, 0u);
}

TEST(PointerSampleData, DirectionKeptForTinyMovesAndOtherTouchHasNoRect) {
    PointerDeviceRecord record;
    auto p = Point(test::TouchDevice(false, 5), 1, 0, 10.05, 10);
    PointerDeviceRecord::Build(p, record, 10);
    PointerSampleHistory h;
    h.previousPosition = {10, 10};
    // The earlier direction has length 5 and the movement is 0.05, so the earlier direction stays
    // as it is, without being scaled to length 1.
    h.previousDirection = {3, 4};
    const PointerSampleData d = Fill(p, record, h);
    EXPECT_EQ(d.Direction, (DoublePoint{3, 4}));
    EXPECT_EQ(d.DeviceKind, PointerDeviceKind::OtherTouch);
    for (double v : d.ContactRect) {
        EXPECT_EQ(v, 0.0);
    }
    h.previousDirection = {0.05, 0};
    EXPECT_NEAR(Fill(p, record, h).Direction.x, 0.05, 1e-12);  // neither is long: the movement itself
}

TEST(PointerSampleData, SynthesizedPayload) {
    PointerSampleData d;
    PointerSampleData::FillSynthesized(d, {110, 0}, {100, 0}, {}, {}, 990, 8.0f, true,
                                       PointerEventKind::ContactMove, 1000);
    EXPECT_EQ(d.Interval, 10u);
    EXPECT_EQ(d.EffectiveInterval, 10u);
    EXPECT_NEAR(d.Velocity.x, 1000.0, 1e-9);  // DIP per second
    EXPECT_NEAR(d.Speed, 0.25f * 1000.0f + 0.75f * 8.0f, 1e-3f);
    EXPECT_EQ(d.AverageSpeed, d.Speed);
    EXPECT_EQ(d.DeviceKind, PointerDeviceKind::TouchScreen);
    EXPECT_TRUE(d.IsLeftButtonPressed);
    // The earlier tick is 2000 and the current one 1000. Subtracting these unsigned values would
    // wrap to a huge interval, so the result is held at 0 and the speed stays at the earlier 8.
    // The payload is reused on purpose: the values of the first call must be overwritten.
    PointerSampleData::FillSynthesized(d, {110, 0}, {100, 0}, {}, {}, 2000, 8.0f, false,
                                       PointerEventKind::HoverMove, 1000);
    EXPECT_EQ(d.Interval, 0u);  // an earlier tick than the previous one
    EXPECT_EQ(d.Speed, 8.0f);
}

// From 350 to 10 the short way is 20 degrees forward, so halfway lies at 360, which has to come
// out as 0. From 90 to 260 the gap is 170, still under half a turn, so a quarter of it is added:
// 90 + 42.5 = 132.5. Setting the capability on the start payload is enough to get a twist.
TEST(PointerSampleData, TwistTakesTheShorterArc) {
    const struct {
        float a, b, t, want;
    } cases[] = {{350, 10, 0.5f, 0}, {10, 350, 0.5f, 0}, {10, 50, 0.5f, 30}, {90, 260, 0.25f, 132.5f}};
    for (const auto& c : cases) {
        PointerSampleData start, end, out;
        start.Capabilities = CapTwist;
        start.Twist = c.a;
        end.Twist = c.b;
        PointerSampleData::Interpolate(out, start, end, c.t);
        EXPECT_NEAR(out.Twist, c.want, 1e-4f) << c.a << "->" << c.b;
    }
    PointerSampleData start, end, out;
    start.Twist = 350;
    end.Twist = 10;
    PointerSampleData::Interpolate(out, start, end, 0.5f);
    EXPECT_EQ(out.Twist, 0.0f);  // without the capability there is no twist
}

TEST(PointerSampleData, InterpolateTakesKindsFromStartAndValuesBetween) {
    PointerSampleData start, end, out;
    start.Position = {0, 0};
    end.Position = {10, 20};
    start.Timestamp = 100;
    end.Timestamp = 200;
    start.Pressure = 0.2f;
    end.Pressure = 0.6f;
    start.EventKind = PointerEventKind::Pressed;
    end.EventKind = PointerEventKind::ContactMove;
    // Both ends hold 0.3 and the result is still expected to be 1: the hover distance is reset,
    // not interpolated.
    start.HoverDistance = end.HoverDistance = 0.3f;
    PointerSampleData::Interpolate(out, start, end, 0.25f);
    EXPECT_EQ(out.Position, (DoublePoint{2.5, 5}));
    EXPECT_EQ(out.Timestamp, 125u);
    EXPECT_NEAR(out.Pressure, 0.3f, 1e-6f);
    EXPECT_EQ(out.EventKind, PointerEventKind::Pressed);
    EXPECT_EQ(out.HoverDistance, 1.0f);
}

// With no channel chosen the end payload passes through whole, and with pressure chosen just that
// value lies between the two, here 0.5 at the middle. Contact follows the requested event kind:
// Released clears it although the end payload is in contact, while IntermediateMove leaves it set.
TEST(PointerSampleData, BlendChannels) {
    PointerSampleData start, end, out;
    start.Position = {0, 0};
    end.Position = {10, 0};
    start.Pressure = 0.0f;
    end.Pressure = 1.0f;
    end.IsInContact = true;
    PointerSampleData::BlendChannels(out, {}, start, end, 0.5f, PointerEventKind::Released);
    EXPECT_EQ(out.Position, end.Position);
    EXPECT_EQ(out.Pressure, 1.0f);
    EXPECT_EQ(out.EventKind, PointerEventKind::Released);
    EXPECT_FALSE(out.IsInContact);
    PointerSampleData::Channels channels;
    channels.pressure = true;
    PointerSampleData::BlendChannels(out, channels, start, end, 0.5f, PointerEventKind::IntermediateMove);
    EXPECT_EQ(out.Position, end.Position);
    EXPECT_EQ(out.Pressure, 0.5f);
    EXPECT_TRUE(out.IsInContact);
}

}  // namespace
}  // namespace tamborelle
