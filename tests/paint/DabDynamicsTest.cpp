// Dab dynamics: the device-kind table, the tilt factor, the speed fraction,
// the angle sources and the size dynamics.
#include <gtest/gtest.h>

#include "brushes/BaseBrushShape.h"
#include "input/InputTestSupport.h"
#include "input/PointerDeviceManager.h"
#include "paint/DabDynamics.h"
#include "paint/JitterProvider.h"

namespace tamborelle {
namespace {

// The per-parameter arrays in the settings and in the configured state are indexed by the enum's
// numeric value, so these casts pick the same parameter in varies, pressure, speed, tilt and
// active.
constexpr std::size_t kSize = static_cast<std::size_t>(DabParameter::Size);
constexpr std::size_t kFeather = static_cast<std::size_t>(DabParameter::Feather);
constexpr std::size_t kAccumulation = static_cast<std::size_t>(DabParameter::Accumulation);
constexpr std::size_t kRoundness = static_cast<std::size_t>(DabParameter::Roundness);

// Gives the parameters one shared set of flags and the three device groups different strengths, so
// a test can tell from the result which group's figures were taken.
DabDynamicsSettings EverythingVaries() {
    DabDynamicsSettings s;
    for (DabVariesFlags& f : s.varies) {
        // The braces fill the flags by position, and they are all bools: reordering the fields of
        // DabVariesFlags would still compile but would switch on other inputs than the tests
        // expect.
        f = {true, true, false, false, true, true, false, true, true};
    }
    s.stylusVelocityStrength = 0.25f;
    s.fingerVelocityStrength = 0.5f;
    s.mouseVelocityStrength = 0.75f;
    s.tiltEnlargesDab = true;
    return s;
}

// The pen and the touch screen have figures of their own; the mouse, the pen eraser and the other
// touch devices share one set. Because the three strengths differ, 0.25, 0.5 or 0.75 in
// speedStrength shows whose setting was read.
TEST(DabDynamicsTest, DeviceKindsChooseTheirSpeedFiguresAndFlags) {
    struct Case {
        PointerDeviceKind kind;
        float divisor, floor, strength;
        bool pressure, tilt, speed, slowness, tiltEnlarges;
    };
    // Flags per kind in EverythingVaries: stylus speed, finger slowness, mouse
    // speed; only the pen's are used (every other kind paints at the preset's
    // values).
    const Case cases[] = {
        {PointerDeviceKind::Pen, 3.4f, 0.02f, 0.25f, true, true, true, false, true},
        {PointerDeviceKind::TouchScreen, 1.3f, 0.04f, 0.5f, false, false, false, false, false},
        {PointerDeviceKind::Mouse, 4.0f, 0.08f, 0.75f, false, false, false, false, false},
        {PointerDeviceKind::PenEraser, 4.0f, 0.08f, 0.75f, false, false, false, false, false},
        {PointerDeviceKind::OtherTouch, 4.0f, 0.08f, 0.75f, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // The three input switches are all on here, so a false in the table comes from the device
        // kind and not from an input that was reported missing.
        const DabDynamicsState st = ConfigureDynamics(EverythingVaries(), true, true, true, c.kind);
        EXPECT_FLOAT_EQ(st.speedDivisor, c.divisor);
        EXPECT_FLOAT_EQ(st.speedFloor, c.floor);
        EXPECT_FLOAT_EQ(st.speedStrength, c.strength);
        EXPECT_EQ(st.pressure[kFeather], c.pressure);
        // Barrel pressure has no column of its own: it is expected to be on and off for the same
        // kinds as pressure.
        EXPECT_EQ(st.barrel[kFeather], c.pressure);
        EXPECT_EQ(st.tilt[kFeather], c.tilt);
        EXPECT_EQ(st.speed[kFeather], c.speed);
        EXPECT_EQ(st.slowness[kFeather], c.slowness);
        EXPECT_EQ(st.tiltEnlarges, c.tiltEnlarges);
        // Size enlarges with tilt instead of varying with it; roundness has no tilt term.
        EXPECT_FALSE(st.tilt[kSize]);
        EXPECT_FALSE(st.tilt[kRoundness]);
    }
}

// Three independent ways to lose an input are checked in turn: switches in the settings, an input
// the device does not report, and settings in which nothing varies at all.
TEST(DabDynamicsTest, SwitchesAndMissingInputsTurnDynamicsOff) {
    DabDynamicsSettings s = EverythingVaries();
    // The size switch has to clear both pressure and speed for the size, and the opacity switch
    // has to do so for accumulation. Feather belongs to neither group and must keep its pressure,
    // which shows that the switches do not silence everything.
    s.sizeVariationsOff = true;
    s.opacityVariationsOff = true;
    DabDynamicsState st = ConfigureDynamics(s, true, true, true, PointerDeviceKind::Pen);
    EXPECT_FALSE(st.pressure[kSize]);
    EXPECT_FALSE(st.speed[kSize]);
    EXPECT_FALSE(st.pressure[kAccumulation]);
    EXPECT_FALSE(st.speed[kAccumulation]);
    EXPECT_TRUE(st.pressure[kFeather]);

    // Starts again from full settings so that the two switches set above do not carry over into
    // this part.
    s = EverythingVaries();
    s.snapping = true;
    // Tilt is reported as available in the call below, so this mute has to override it twice: for
    // the flags that vary with tilt and for the enlarging of the dab.
    s.tiltMuted = true;
    st = ConfigureDynamics(s, false, true, true, PointerDeviceKind::Pen);
    EXPECT_FALSE(st.pressure[kFeather]);  // no pressure reported
    EXPECT_TRUE(st.barrel[kFeather]);
    EXPECT_FALSE(st.tilt[kFeather]);
    EXPECT_FALSE(st.tiltEnlarges);
    EXPECT_FALSE(st.speed[kFeather]);

    // Nothing varies: only the live parameter is active.
    DabDynamicsSettings still;
    // The live parameter is given as a number, and 5 has to be the feather's index: the loop below
    // compares the active entries with kFeather. A change of the enum's order would need this
    // value to change too.
    still.liveParameter = 5;
    st = ConfigureDynamics(still, true, true, true, PointerDeviceKind::Pen);
    for (std::size_t i = 0; i < kDabParameterCount; ++i) {
        EXPECT_EQ(st.active[i], i == kFeather) << i;
    }
    // The live parameter is still the feather, so this shows that the image tip wins over the
    // dial.
    still.tipImage = true;  // an image tip has no feather of its own
    EXPECT_FALSE(ConfigureDynamics(still, true, true, true, PointerDeviceKind::Pen).active[kFeather]);
}

// The expected values fit a pen angle of 90 × (1 − magnitude) degrees, held at 30 or more, and a
// full-effect angle of 90 × (1 − fullFraction). The factor is the part of the way from the start
// angle to the full angle, clamped to 0 to 1. For magnitude 0.2 and start 80 the pen stands at 72
// and full effect is at 45, which gives (80 − 72) / (80 − 45) = 8/35.
TEST(DabDynamicsTest, TiltFactorRisesFromTheStartAngleToFullTilt) {
    struct Case {
        float tilt;  // magnitude along x
        float startAngle, fullFraction;
        float expected;
    };
    // The last row guards the division: its full angle of 81 lies above the start angle of 80, so
    // the plain span would be −1. With a span of 1 the lean of 80 − 45 = 35 degrees is clamped to
    // 1.
    const Case cases[] = {
        {0.0f, 90.0f, 0.5f, 0.0f},          // upright
        {0.5f, 90.0f, 0.5f, 1.0f},          // 45 degrees: full effect with the defaults
        {0.25f, 90.0f, 0.5f, 0.5f},         // 67.5 degrees: halfway
        {1.0f, 90.0f, 0.5f, 1.0f},          // flat counts as 30 degrees
        {1.0f / 3.0f, 60.0f, 0.5f, 0.0f},   // exactly at the start angle
        {0.5f, 60.0f, 0.5f, 1.0f},          // a span of 60 − 45 = 15 degrees, all of it leaned
        {0.2f, 80.0f, 0.5f, 8.0f / 35.0f},  // 72 degrees: 8 of the 35 degrees from 80 to 45
        {0.5f, 80.0f, 0.1f, 1.0f},          // full tilt at 81 lies above the start: a span of 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tilt << " " << c.startAngle << " " << c.fullFraction);
        EXPECT_NEAR(TiltFactor(c.tilt, 0.0f, c.startAngle, c.fullFraction), c.expected, 1e-5f);
    }
    // Direction does not matter, only the magnitude.
    EXPECT_NEAR(TiltFactor(0.3f, 0.4f, 90.0f, 0.5f), TiltFactor(0.5f, 0.0f, 90.0f, 0.5f), 1e-6f);
}

// The fraction is (speed − floor) / divisor, clamped to 0 to 1, so full speed is reached at floor
// + divisor and not at the divisor: 3.42 for the pen. By finger, (0.69 − 0.04) / 1.3 = 0.5, and by
// mouse, (2.08 − 0.08) / 4.0 = 0.5.
TEST(DabDynamicsTest, SpeedFractionReadsMillimetresPerMillisecond) {
    // The samples' unit and the floors' and divisors' are the same.
    const DabDynamicsSettings settings;
    const struct {
        PointerDeviceKind kind;
        float millimetresPerMillisecond;
        float expected;
    } cases[] = {
        {PointerDeviceKind::Pen, 0.0f, 0.0f},    {PointerDeviceKind::Pen, 0.02f, 0.0f},  // the floor
        {PointerDeviceKind::Pen, 0.36f, 0.1f},  // 360 mm/s: (0.36 − 0.02) / 3.4
        {PointerDeviceKind::Pen, 1.72f, 0.5f},   {PointerDeviceKind::Pen, 3.42f, 1.0f},
        {PointerDeviceKind::Pen, 50.0f, 1.0f},   {PointerDeviceKind::TouchScreen, 0.69f, 0.5f},
        {PointerDeviceKind::Mouse, 0.05f, 0.0f},  // below the mouse's floor of 0.08
        {PointerDeviceKind::Mouse, 2.08f, 0.5f},
    };
    for (const auto& c : cases) {
        // Default settings and no reported inputs are enough, since the floor and the divisor
        // follow from the device kind alone.
        const DabDynamicsState st = ConfigureDynamics(settings, false, false, false, c.kind);
        EXPECT_NEAR(SpeedFraction(c.millimetresPerMillisecond, st), c.expected, 1e-5f)
            << c.millimetresPerMillisecond << " mm/ms, kind " << static_cast<int>(c.kind);
    }
}

// A pen stroke as the device manager measures it, at a crawl, at ordinary
// drawing speeds and as a flick, and what a speed-linked size and tip opacity
// make of it: both stay near their base at drawing speeds (a pen stroke once
// read as full speed at 3.4 mm per second, so the nib painted at its minimum
// size and the marker at its minimum opacity), and give way on a flick.
TEST(DabDynamicsTest, APenStrokeAtDrawingSpeedKeepsItsSpeedLinkedSettingsNearTheirBase) {
    using P = DabParameter;
    DabDynamicsSettings settings;
    settings.varies[kSize].stylusSpeed = true;
    settings.varies[static_cast<std::size_t>(P::TipOpacity)].stylusSpeed = true;
    // At full strength the speed fraction acts undiluted, so the ranges in the table below show
    // the largest effect the speed can have.
    settings.stylusVelocityStrength = 1.0f;
    const DabDynamicsState pen = ConfigureDynamics(settings, true, false, false, PointerDeviceKind::Pen);
    const auto device = test::PenDevice(true, false);
    // Timestamps count microseconds: a step of 5000 is 5 ms. The start value is larger than 32
    // bits can hold, so the measurement also runs on times that need the full 64-bit type.
    constexpr std::uint64_t kBase = 5'000'000'000;
    // Plays a straight, even stroke through the device manager and returns the average speed it
    // reports at the end. The manager and the sample are new in every call, so a slow stroke's
    // average cannot leak into the next, faster one.
    auto speedOf = [&](double dipPerStep) {
        PointerDeviceManager manager;
        PointerSampleData d;
        manager.UpdateSampleFromPointerPoint(test::Point(device, 1, kBase, 0, 0, 1.0f), d,
                                             PointerEventKind::Pressed);
        // Forty moves at an even pace give the average time to settle. For 8 DIP per step the
        // speed is 8 × 25.4 / 96 / 5 = 0.4233 mm/ms, the value the table expects.
        for (int i = 1; i <= 40; ++i) {  // a report every 5 ms
            manager.UpdateSampleFromPointerPoint(
                test::Point(device, 1, kBase + i * 5000u, i * dipPerStep, 0, 1.0f), d,
                PointerEventKind::ContactMove);
        }
        return d.AverageSpeed;
    };
    const struct {
        double dipPerStep;
        float millimetresPerMillisecond;  // 1 DIP = 25.4 / 96 mm
        float minSize, maxSize, minOpacity, maxOpacity;
    } cases[] = {
        {0.1, 0.00529f, 22.0f, 22.0f, 0.7f, 0.7f},     // a crawl, 5 mm/s: below the floor
        {2.0, 0.1058f, 21.4f, 21.6f, 0.699f, 0.7f},    // 106 mm/s
        {8.0, 0.4233f, 19.9f, 20.2f, 0.688f, 0.692f},  // 423 mm/s, a brisk line
        {40.0, 2.117f, 11.6f, 12.0f, 0.42f, 0.45f},    // 2.1 m/s, a flick: about halfway
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dipPerStep);
        const float speed = speedOf(c.dipPerStep);
        EXPECT_NEAR(speed, c.millimetresPerMillisecond, 1e-3f);
        // The fraction is taken from the measured speed rather than from the table, so the whole
        // path from pointer reports to dab values is under test. The flick gives (2.117 − 0.02) /
        // 3.4, about 0.617.
        const float o = SpeedFraction(speed, pen);
        DabSizeInputs size;  // size 22, minimum a quarter of it
        size.size = 22.0f;
        size.minimumFraction = 0.25f;
        size.speedFraction = o;
        // Size falls in a straight line with the fraction, from 22 to the minimum of 5.5. The
        // flick gives 22 − 16.5 × 0.617, about 11.8, and the brisk line, at a fraction of 0.119,
        // about 20.0.
        const float v = ComputeDabSize(size, pen, nullptr).size;
        EXPECT_GE(v, c.minSize);
        EXPECT_LE(v, c.maxSize);
        DabParameterInputs opacity;  // tip opacity 0.7, minimum 0.01 of it
        opacity.value = 0.7f;
        opacity.bound = 0.01f;
        opacity.speedFraction = o;
        // Tip opacity falls with the square of the fraction, so it holds on longer than the size
        // at moderate speeds. The flick gives 0.7 − 0.693 × 0.38, about 0.436.
        const float a = ComputeDabParameter(P::TipOpacity, opacity, pen, nullptr);
        EXPECT_GE(a, c.minOpacity);
        EXPECT_LE(a, c.maxOpacity);
    }
}

// One source is added to the base angle, chosen in the order first direction, tilt, twist as far
// as the rows pair them, and the sum is wrapped into 0 to 360. The flag followsTilt must be true
// just when tilt was the source chosen.
TEST(DabDynamicsTest, AngleSourcesInOrderOfPrecedence) {
    struct Case {
        const char* name;
        DabAngleInputs in;
        float expected;
        bool followsTilt;
    };
    // Every input is available here, yet no flag asks for one, so the plain row must give the bare
    // base angle. The values differ enough for the result to show which source was added.
    DabAngleInputs base;
    base.baseAngle = 30.0f;
    base.tiltAvailable = base.twistAvailable = base.barrelAvailable = true;
    base.tiltX = 1.0f;  // atan2(1, 0) = 90
    base.twist = 100.0f;
    base.barrelPressure = 0.25f;
    base.currentDirection = 200.0f;
    base.initialDirection = 45.0f;

    // Works on a copy, so each row differs from the base by its own change alone and the order of
    // the rows does not matter.
    auto with = [&](auto change) {
        DabAngleInputs in = base;
        change(in);
        return in;
    };
    // Worked through: first direction 30 + 45 = 75, even though tilt is asked for as well; tilt 30
    // + 90 = 120; twist 30 + 100 = 130, or 30 − 100 = −70, wrapped to 290, when mirrored; barrel
    // 30 + 0.25 × 360 = 120; direction 170 + 200 = 370, wrapped to 10. Tilt and barrel both end at
    // 120, and followsTilt is what tells them apart.
    const Case cases[] = {
        {"plain", base, 30.0f, false},
        {"first direction known", with([](DabAngleInputs& i) {
             i.useFirstDirection = true;
             i.firstDirectionKnown = true;
             i.variesWithTilt = true;
         }),
         75.0f, false},
        {"first direction unknown adds nothing", with([](DabAngleInputs& i) { i.useFirstDirection = true; }),
         30.0f, false},
        {"tilt", with([](DabAngleInputs& i) {
             i.variesWithTilt = true;
             i.variesWithTwist = true;
         }),
         120.0f, true},
        {"tilt muted falls to twist", with([](DabAngleInputs& i) {
             i.variesWithTilt = true;
             i.tiltMuted = true;
             i.variesWithTwist = true;
         }),
         130.0f, false},
        {"twist on a mirrored canvas", with([](DabAngleInputs& i) {
             i.variesWithTwist = true;
             i.canvasMirrored = true;
         }),
         290.0f, false},
        {"barrel", with([](DabAngleInputs& i) { i.variesWithBarrel = true; }), 120.0f, false},
        {"direction wraps", with([](DabAngleInputs& i) {
             i.variesWithDirection = true;
             i.baseAngle = 170.0f;
         }),
         10.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DabAngle a = ComputeDabAngle(c.in);
        EXPECT_NEAR(a.degrees, c.expected, 1e-4f);
        EXPECT_EQ(a.followsTilt, c.followsTilt);
    }
}

TEST(DabDynamicsTest, SizeFollowsPressureSpeedAndTilt) {
    DabDynamicsSettings settings;
    settings.varies[kSize].pressure = true;
    // With slowness chosen, a speed fraction of 1 leaves the size alone and 0 pulls it to the
    // minimum. That is why the rows about pressure and tilt pass 1.
    settings.varies[kSize].stylusSlowness = true;
    settings.stylusVelocityStrength = 1.0f;
    settings.tiltEnlargesDab = true;
    const DabDynamicsState pen = ConfigureDynamics(settings, true, false, true, PointerDeviceKind::Pen);

    // Pressure and slowness move the size between 5 and 20, so halfway is 5 + 0.5 × 15 = 12.5.
    // Tilt multiplies the result by a factor between 1 and 4: halfway is 20 × (1 + 0.5 × 3) = 50.
    // The factor 4 is not set here, so the last row relies on its default.
    struct Case {
        const char* name;
        float pressure, speedFraction, tiltSize;
        float expectedSize;
    };
    // Size 20, minimum 0.25 × 20 = 5, tilt size factor 4.
    const Case cases[] = {
        {"full pressure, fast", 1.0f, 1.0f, 0.0f, 20.0f},
        {"no pressure", 0.0f, 1.0f, 0.0f, 5.0f},
        {"half pressure", 0.5f, 1.0f, 0.0f, 12.5f},
        {"slow pulls to the minimum", 1.0f, 0.0f, 0.0f, 5.0f},
        {"half slow", 1.0f, 0.5f, 0.0f, 12.5f},
        {"tilted halfway", 1.0f, 1.0f, 0.5f, 50.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DabSizeInputs in;
        in.size = 20.0f;
        in.minimumFraction = 0.25f;
        in.pressure = c.pressure;
        in.speedFraction = c.speedFraction;
        in.tiltSize = c.tiltSize;
        const DabSize s = ComputeDabSize(in, pen, nullptr);
        EXPECT_NEAR(s.size, c.expectedSize, 1e-4f);
        EXPECT_NEAR(s.radius, c.expectedSize / 2.0f, 1e-4f);
    }

    // Minimum fraction 0 at pressure 0 with jitter: never below 0.1.
    auto provider = JitterProvider::Make();
    // The channel is given a pointer to a generator reached through the provider. The provider is
    // declared first and so is destroyed after the channel.
    JitterChannel channel(&provider->Generator(13));
    channel.Configure(0, 2, 0.0f);
    DabSizeInputs zero;
    zero.size = 20.0f;
    zero.pressure = 0.0f;
    zero.speedFraction = 1.0f;
    zero.jitterPercent = 50.0f;
    // The jitter is random, so many draws are taken: a single one could happen to stay clear of
    // the lower limit.
    for (int i = 0; i < 50; ++i) {
        EXPECT_GE(ComputeDabSize(zero, pen, &channel).size, 0.1f);
    }
}

// A preset finer than two pixels (the hairline pen's 0.1) is two pixels wide
// by mouse, by finger and by pen, so its line shows; larger sizes are kept.
TEST(DabDynamicsTest, EveryDabIsAtLeastTwoPixelsWide) {
    DabDynamicsSettings settings;
    const struct {
        PointerDeviceKind kind;
        float size;
        float drawn;
    } cases[] = {{PointerDeviceKind::Mouse, 0.1f, 2.0f},     {PointerDeviceKind::TouchScreen, 0.1f, 2.0f},
                 {PointerDeviceKind::PenEraser, 1.5f, 2.0f}, {PointerDeviceKind::Mouse, 3.0f, 3.0f},
                 {PointerDeviceKind::Pen, 0.1f, 2.0f},       {PointerDeviceKind::Pen, 1.5f, 2.0f},
                 {PointerDeviceKind::Pen, 3.0f, 3.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(c.kind) << ", size " << c.size);
        // No flags are set and no inputs are reported, so what changes a size here is the lower
        // limit of two pixels. The radius must come from the size after that limit, or a thin dab
        // would have a radius that does not match its width.
        const DabDynamicsState st = ConfigureDynamics(settings, false, false, false, c.kind);
        DabSizeInputs size;
        size.size = c.size;
        size.minimumFraction = 0.25f;
        const DabSize out = ComputeDabSize(size, st, nullptr);
        EXPECT_FLOAT_EQ(out.size, c.drawn);
        EXPECT_FLOAT_EQ(out.radius, c.drawn / 2.0f);
    }
}

// At an ordinary drag a preset's mouse and finger slowness flags (the brush's
// size, the pencil's penetration) would hold each near its minimum: by mouse
// and by finger every parameter keeps its preset value at any speed.
TEST(DabDynamicsTest, AMouseOrFingerDragPaintsAtThePresetsValuesWhateverItsSpeedFlags) {
    using P = DabParameter;
    DabDynamicsSettings settings;
    for (DabVariesFlags& f : settings.varies) {
        // Speed and slowness are both switched on, so neither end of the speed range could hide a
        // flag that still worked.
        f.mouseSpeed = f.mouseSlowness = true;
        f.fingerSpeed = f.fingerSlowness = true;
    }
    settings.mouseVelocityStrength = 1.0f;
    settings.fingerVelocityStrength = 1.0f;
    for (const PointerDeviceKind kind : {PointerDeviceKind::Mouse, PointerDeviceKind::TouchScreen}) {
        const DabDynamicsState st = ConfigureDynamics(settings, false, false, false, kind);
        // The values run from standstill to full speed. If slowness still counted, 0 would pull
        // the size to 0.2 × 5 = 1; if speed counted, 1 would do so.
        for (const float speed : {0.0f, 0.05f, 0.5f, 1.0f}) {
            SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(kind) << ", speed " << speed);
            DabSizeInputs size;
            size.size = 5.0f;
            size.minimumFraction = 0.2f;
            size.speedFraction = speed;
            EXPECT_FLOAT_EQ(ComputeDabSize(size, st, nullptr).size, 5.0f);
            for (const P parameter : {P::TipOpacity, P::Accumulation, P::Penetration}) {
                DabParameterInputs in;
                in.value = 0.24f;
                in.bound = 0.01f;
                in.speedFraction = speed;
                EXPECT_FLOAT_EQ(ComputeDabParameter(parameter, in, st, nullptr), 0.24f)
                    << static_cast<int>(parameter);
            }
        }
    }
}

// The extent is the widest tip size times 1 + 0.6 × feather, rounded up, plus a margin of 5. A
// feather of 1 gives the factor 1.6, and a target of 0.01 gives 1.006. In the row with plain tilt
// the rounding comes before the enlarging: 22.4 becomes 23, and 23 × 4 = 92, where rounding last
// would give 90.
TEST(DabDynamicsTest, TheDabExtentHoldsTheLargestDabTheStrokeMayLay) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing; one
        // that captured a variable would not convert to this type.
        void (*shape)(BrushShapeParameters&);
        DabExtentInputs in;
        std::int32_t expected;
    };
    // These numbers have to match the indices of Size and Feather in DabParameter, since
    // liveParameter is passed as a plain integer.
    constexpr std::int32_t kLiveSize = 0;
    constexpr std::int32_t kLiveFeather = 5;
    auto standard = [](BrushShapeParameters&) {};
    auto hard = [](BrushShapeParameters& s) { s.Feather = 0.0f; };
    // The standard shape: 14 pixels, feather 1, target 0.01, no jitter.
    const Case cases[] = {
        {"the standard dab: 14 x 1.6 = 22.4", standard, {}, 23 + 5},
        {"a hard tip reaches its feather target", hard, {}, 15 + 5},  // 14 x 1.006
        {"the dial's feather makes the edge fully soft", hard, {.liveParameter = kLiveFeather}, 23 + 5},
        {"a folding feather jitter does too",
         [](BrushShapeParameters& s) {
             s.Feather = 0.0f;
             s.FeatherJitter = 0.2f;
             s.FeatherJitterMode = 3;
         },
         {},
         23 + 5},
        {"the dial's size reaches 1024 x 1.6", standard, {.liveParameter = kLiveSize}, 1639 + 5},
        {"on a wet stroke the tip size + 200", standard, {.wet = true, .liveParameter = kLiveSize}, 343 + 5},
        {"a size jitter within the tip size: (14 + 50) x 1.5 x 1.6",
         [](BrushShapeParameters& s) { s.DiameterJitter = 50.0f; },
         {},
         154 + 5},
        {"a folding size jitter on a wet stroke: (214 + 50) x 1.5 x 1.6",
         [](BrushShapeParameters& s) {
             s.DiameterJitter = 50.0f;
             s.DiameterJitterMode = 3;
         },
         {.wet = true},
         634 + 5},
        {"an image tip turned any way: 14 x sqrt 2",
         standard,
         {.tipImage = true, .liveParameter = kLiveFeather},
         20 + 5},
        {"tilt enlarges four times", standard, {.tiltEnlarges = true, .tiltSizeFactor = 4.0f}, 92 + 5},
        {"tilt enlarges up to a 1000-pixel tip's",
         [](BrushShapeParameters& s) { s.Diameter = 500.0f; },
         {.tiltEnlarges = true, .tiltSizeFactor = 4.0f},
         1600 + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own copy of the default shape, so a diameter or jitter set by one row
        // is gone in the next.
        const std::shared_ptr<BaseBrushShape> shape = BaseBrushShape::CopyOfDefault();
        shape->UpdateParams(c.shape);
        // A stroke with an image tip has a shape that names one.
        if (c.in.tipImage) {
            shape->SetTipId(Uuid{{1}});
        }
        EXPECT_EQ(DabExtent(*shape, c.in), c.expected);
    }

    // No dab grows past the extent, however far the tilt would take it.
    DabDynamicsSettings settings;
    settings.tiltEnlargesDab = true;
    const DabDynamicsState pen = ConfigureDynamics(settings, false, false, true, PointerDeviceKind::Pen);
    DabSizeInputs tilted;
    // At full tilt the default factor of 4 would make this dab 20 × 4 = 80 pixels wide; the extent
    // cuts it to 60. The comparison is exact because the result has to be the extent itself, not a
    // value near it.
    tilted.size = 20.0f;
    tilted.tiltSize = 1.0f;
    tilted.dabExtent = 60.0f;
    EXPECT_EQ(ComputeDabSize(tilted, pen, nullptr).size, 60.0f);
}

TEST(DabDynamicsTest, TheDialsSizeStaysWithinWhatTheStrokeCanHold) {
    struct Case {
        const char* name;
        float tipSizeAtStart;
        bool wet;
        float currentSize, feather;
        bool tipImage;
        float expected;
    };
    // The limit is a reach across the whole dab, soft edge included, and the dab size is the reach
    // divided by 1 + 0.6 × feather. The wet limit is 220 × 1.6 = 352: at feather 1 that leaves 352
    // / 1.6 = 220, and with a hard or image tip the full 352. A dial value below this is passed
    // through, as with 100.
    const Case cases[] = {
        // (20 + 200) x 1.6 across with the soft edge: a 220-pixel dab at feather 1.
        {"a wet stroke grows no further than its pickup", 20.0f, true, 400.0f, 1.0f, false, 220.0f},
        {"a hard wet tip grows to the full reach", 20.0f, true, 400.0f, 0.0f, false, 352.0f},
        {"an image tip has no soft edge", 20.0f, true, 400.0f, 1.0f, true, 352.0f},
        {"within the limit the dab follows the dial", 20.0f, true, 100.0f, 1.0f, false, 100.0f},
        {"a dry stroke reaches the largest tip", 20.0f, false, 1024.0f, 1.0f, false, 1024.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float limit = LiveSizeLimit(c.tipSizeAtStart, c.wet);
        EXPECT_NEAR(LiveDabSize(c.currentSize, c.feather, c.tipImage, limit), c.expected, 1e-3f);
    }
}

// The bound means two things. For feather and roundness it is a target value that may lie above or
// below the base; for the other parameters it is the fraction of the base that forms the minimum.
// Tip opacity 0.8 with bound 0.25 therefore has its minimum at 0.2, and half pressure gives 0.2 +
// 0.5 × 0.6 = 0.5.
TEST(DabDynamicsTest, ParametersFollowPressureSpeedAndTiltWithinTheirRanges) {
    using P = DabParameter;
    // Inputs apply one after the other: feather goes from 0.2 to 0.5 by half pressure, then
    // halfway on to 0.8, which is 0.65. Tip opacity squares the speed: at 0.5 it loses 0.5 × 0.25
    // × 0.6 = 0.075, and with slowness 0.5 × (1 − 0.25) × 0.6 = 0.225. Resaturation stays linear:
    // 1 − 0.5 × 0.5 × 0.8 = 0.8.
    struct Case {
        const char* name;
        P parameter;
        bool pressure, speed, slowness, tilt;
        float value, bound, pen, speedFraction, tiltMix;
        float expected;
    };
    // Speed strength 0.5 throughout.
    const Case cases[] = {
        {"feather at full pressure reaches its target", P::Feather, true, false, false, false, 0.2f, 0.8f,
         1.0f, 0, 0, 0.8f},
        {"feather half pressure, then tilt", P::Feather, true, false, false, true, 0.2f, 0.8f, 0.5f, 0, 0.5f,
         0.65f},
        {"feather toward a lower target by speed", P::Feather, false, true, false, false, 0.8f, 0.2f, 1.0f,
         1.0f, 0, 0.5f},
        {"roundness has no tilt term", P::Roundness, false, false, false, true, 1.0f, 0.4f, 1.0f, 0, 1.0f,
         1.0f},
        {"roundness by slowness", P::Roundness, false, true, true, false, 1.0f, 0.4f, 1.0f, 0.0f, 0, 0.7f},
        {"tip opacity from its minimum with pressure", P::TipOpacity, true, false, false, false, 0.8f, 0.25f,
         0.5f, 0, 0, 0.5f},
        {"tip opacity falls with the square of speed", P::TipOpacity, false, true, false, false, 0.8f, 0.25f,
         1.0f, 0.5f, 0, 0.725f},
        {"tip opacity with slowness", P::TipOpacity, false, true, true, false, 0.8f, 0.25f, 1.0f, 0.5f, 0,
         0.575f},
        {"penetration tilts toward its minimum", P::Penetration, false, false, false, true, 1.0f, 0.5f, 1.0f,
         0, 0.5f, 0.75f},
        {"accumulation at no pressure", P::Accumulation, true, false, false, false, 0.6f, 0.5f, 0.0f, 0, 0,
         0.3f},
        {"bleed falls with speed", P::Bleed, false, true, false, false, 0.8f, 0.5f, 1.0f, 1.0f, 0, 0.6f},
        {"bleed ignores the slowness choice", P::Bleed, false, true, true, false, 0.8f, 0.5f, 1.0f, 1.0f, 0,
         0.6f},
        {"resaturation falls with speed", P::Resaturation, false, true, false, false, 1.0f, 0.2f, 1.0f, 0.5f,
         0, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DabDynamicsSettings settings;
        DabVariesFlags& f = settings.varies[static_cast<std::size_t>(c.parameter)];
        f.pressure = c.pressure;
        // A row with both columns set stands for the slowness choice, so just one of the two flags
        // reaches the settings.
        f.stylusSpeed = c.speed && !c.slowness;
        f.stylusSlowness = c.slowness;
        f.tilt = c.tilt;
        settings.stylusVelocityStrength = 0.5f;
        const DabDynamicsState pen = ConfigureDynamics(settings, true, false, true, PointerDeviceKind::Pen);
        DabParameterInputs in;
        in.value = c.value;
        in.bound = c.bound;
        in.pressure = c.pen;
        in.speedFraction = c.speedFraction;
        in.tiltMix = c.tiltMix;
        EXPECT_NEAR(ComputeDabParameter(c.parameter, in, pen, nullptr), c.expected, 1e-5f);
    }
}

TEST(DabDynamicsTest, InactiveParametersKeepTheirBaseAndJitterStaysInRange) {
    DabDynamicsSettings still;
    const DabDynamicsState none = ConfigureDynamics(still, true, true, true, PointerDeviceKind::Pen);
    DabParameterInputs in;
    in.value = 0.7f;
    in.bound = 0.1f;
    in.pressure = 0.0f;
    // Pressure is 0, yet nothing varies with it, so the base has to come back exactly and not
    // merely within a tolerance.
    EXPECT_EQ(ComputeDabParameter(DabParameter::TipOpacity, in, none, nullptr), 0.7f);

    DabDynamicsSettings jittery;
    // Jitter alone has to make the parameter active, as no input flag is set. Without this entry
    // the value would stay at its base, like the one above.
    jittery.jitter[static_cast<std::size_t>(DabParameter::Accumulation)] = 1.0f;
    const DabDynamicsState pen = ConfigureDynamics(jittery, true, true, true, PointerDeviceKind::Pen);
    auto provider = JitterProvider::Make();
    JitterChannel channel(&provider->Generator(18));
    channel.Configure(0, 0, 0.0f);
    in.jitter = 1.0f;
    bool moved = false;
    for (int i = 0; i < 200; ++i) {
        const float v = ComputeDabParameter(DabParameter::Accumulation, in, pen, &channel);
        // The range runs from the minimum, 0.1 × 0.7 = 0.07, up to the base itself: jitter may
        // lower the value but not raise it. The small slack is for float rounding.
        ASSERT_GE(v, 0.07f - 1e-6f);
        ASSERT_LE(v, 0.7f + 1e-6f);
        moved = moved || v != 0.7f;
    }
    // Without this check a parameter that ignored its jitter would pass, because a constant 0.7
    // lies within the range.
    EXPECT_TRUE(moved);
}

}  // namespace
}  // namespace tamborelle
