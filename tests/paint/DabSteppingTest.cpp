// Dab placement along a stroke: spacing from the last dab, the floor on the dab
// step, interpolation of the pen's measurements, the held-back first dab, the
// dirty region record and the symmetry set-up with its sectors.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "paint/BasePaintApplicator.h"

namespace tamborelle {
namespace {

// Drives a fake applicator over straight strokes with known lengths and compares where its dabs
// land with positions worked out by hand. A stroke goes through StartStroke and then one or more
// step calls, which call back into ComputeDab. The tip recorded there sets the distance to the
// following dab, so size and roundness must be in place before StartStroke. The later tests leave
// strokes aside and check DirtyRegion and ApplicatorSymmetry as plain values, where SetUp has to
// come before ComputeSector, and ComputeSector before IsOutsideSector.
PointerSample At(double x, double y, float pressure = 1.0f, float twist = 0.0f) {
    PointerSample s;
    s.Data.Position = {x, y};
    s.Data.Pressure = pressure;
    s.Data.Twist = twist;
    return s;
}

// Records every dab it is asked for; a culling one draws and records nothing.
class RecordingApplicator : public BasePaintApplicator {
  public:
    std::vector<PointerSampleData> dabs;
    int calls = 0;
    float size = 10.0f;
    float roundness = 1.0f;
    float angleRadians = 0.0f;
    bool cull = false;
    double now = 5.0;

  protected:
    // Counts the call before looking at cull, so calls includes culled dabs while dabs does not. A
    // culled dab returns before RecordDabTip and before the region is touched, leaving the
    // applicator with no tip to derive spacing from.
    void ComputeDab(const PointerSample& sample, DirtyRegion& out, bool) override {
        ++calls;
        if (cull) {
            return;
        }
        dabs.push_back(sample.Data);
        RecordDabTip(size, angleRadians, roundness);
        const DoublePoint p = sample.Data.Position;
        // A 2 by 2 square around the dab is enough to make the region non-empty; it does not
        // follow size.
        out.rects[0].Union({p.x - 1, p.y - 1, p.x + 1, p.y + 1});
    }
    // A fixed clock lets a test compare the first dab's time exactly.
    double NowSeconds() const override { return now; }
};

// With the recorder's default size of 10, a spacing of 0.1 gives a step of 1, so expected
// positions are whole numbers.
RecordingApplicator MakeApplicator(double spacing, double minimumSpacing, bool follows = false) {
    RecordingApplicator a;
    // The third value is the nominal tip size, used for spacing while no tip has been recorded.
    a.SetDabSpacing({spacing, minimumSpacing, 10.0});
    a.SetOrientationFollowsDirection(follows);
    return a;
}

TEST(DabSteppingTest, DabsFallAtTheSpacingAlongTheSegment) {
    struct Case {
        double spacing, minimumSpacing;
        float size;
        double length;
        std::vector<double> expectedX;  // the stroke's first dab at 0 included
    };
    // The step is the larger of spacing × size and the minimum spacing. In the third row 0.5 × 4 =
    // 2, so a length of 7 takes dabs at 2, 4 and 6. In the second row 0.0025 × 1 is below the
    // minimum of 1, so the step is 1.
    const Case cases[] = {
        {0.1, 0.25, 10.0f, 3.5, {0, 1, 2, 3}},
        {0.0025, 1.0, 1.0f, 3.0, {0, 1, 2, 3}},  // the minimum spacing wins
        {0.5, 0.25, 4.0f, 7.0, {0, 2, 4, 6}},
        {0.1, 0.25, 10.0f, 0.5, {0}},  // shorter than the spacing: nothing more
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "spacing " << c.spacing << " size " << c.size);
        RecordingApplicator a = MakeApplicator(c.spacing, c.minimumSpacing);
        a.size = c.size;
        DirtyRegion out;
        a.StartStroke(At(0, 0), out);
        out.Clear();
        a.StepToSample(At(c.length, 0), out);
        // Must be an ASSERT: the loop below indexes dabs by the expected count and would read past
        // the end if fewer were placed.
        ASSERT_EQ(a.dabs.size(), c.expectedX.size());
        for (std::size_t i = 0; i < c.expectedX.size(); ++i) {
            EXPECT_NEAR(a.dabs[i].Position.x, c.expectedX[i], 1e-9) << i;
        }
        const double lastX = c.expectedX.back();
        const double step = std::max(c.spacing * static_cast<double>(c.size), c.minimumSpacing);
        // The part of the step not yet travelled carries over to the next segment. For the first
        // row that is 1 − (3.5 − 3) = 0.5; the second row ends right on a dab, so a whole step of
        // 1 remains.
        EXPECT_NEAR(a.DistanceToNextDab(), step - (c.length - lastX), 1e-9);
    }
}

// The remainder has to survive between calls: 5 − 2 leaves 3, one more unit leaves 2, and the last
// two units bring the dab. Restarting the step with each sample would place no dab here, since
// each segment is shorter than 5.
TEST(DabSteppingTest, ASegmentShorterThanTheStepOnlyShortensIt) {
    RecordingApplicator a = MakeApplicator(0.5, 0.25);  // step 5
    DirtyRegion out;
    a.StartStroke(At(0, 0), out);
    a.StepToSample(At(2, 0), out);
    EXPECT_EQ(a.dabs.size(), 1u);
    EXPECT_NEAR(a.DistanceToNextDab(), 3.0, 1e-9);
    a.StepToSample(At(3, 0), out);
    EXPECT_NEAR(a.DistanceToNextDab(), 2.0, 1e-9);
    a.StepToSample(At(5, 0), out);  // reaches the next dab exactly
    ASSERT_EQ(a.dabs.size(), 2u);
    EXPECT_NEAR(a.dabs[1].Position.x, 5.0, 1e-9);
}

TEST(DabSteppingTest, TheStepHasAFloorAndCulledDabsStillSetTheSpacing) {
    // Zero spacing and zero minimum spacing would place dabs forever at one point.
    RecordingApplicator zero = MakeApplicator(0.0, 0.0);
    DirtyRegion out;
    zero.StartStroke(At(0, 0), out);
    zero.StepToSample(At(1.05, 0), out);
    // The stroke ends half a step beyond the last dab, so rounding in the repeated 0.1 cannot
    // change the count.
    EXPECT_EQ(zero.dabs.size(), 11u);  // 0, 0.1, ..., 1.0
    EXPECT_NEAR(zero.DistanceToNextDab(), 0.05, 1e-9);

    // Every dab culled (say, outside the symmetry sector): no tip is recorded,
    // and the spacing follows the nominal tip size (10 × 0.2 = 2), not the
    // minimum spacing of 0.25.
    RecordingApplicator culled = MakeApplicator(0.2, 0.25);
    culled.cull = true;
    DirtyRegion nothing;
    culled.StartStroke(At(0, 0), nothing);
    culled.StepToSample(At(10, 0), nothing);
    // One call comes from StartStroke and five from the dabs at 2, 4, 6, 8 and 10; the one at the
    // very end of the segment counts. Stepping by the minimum of 0.25 would give 40 calls after
    // the first.
    EXPECT_EQ(culled.calls, 1 + 5);
    EXPECT_TRUE(nothing.IsEmpty());
}

// Four steps of 1 cover the segment, so each dab takes a quarter of the change. From 350 to 10 the
// short way is +20 degrees, or 5 per dab, passing through 0; going the long way would give 265 at
// the first dab.
TEST(DabSteppingTest, PenMeasurementsInterpolateAndTwistTakesTheShortWay) {
    struct Case {
        float fromTwist, toTwist;
        bool wholeStroke;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {350.0f, 10.0f, false, {355.0f, 0.0f, 5.0f, 10.0f}},
        {10.0f, 350.0f, false, {5.0f, 0.0f, 355.0f, 350.0f}},
        {350.0f, 10.0f, true, {355.0f, 360.0f, 5.0f, 10.0f}},  // the preview wraps into [0, 360]
        {40.0f, 40.0f, false, {40.0f, 40.0f, 40.0f, 40.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.fromTwist << " -> " << c.toTwist << " whole " << c.wholeStroke);
        RecordingApplicator a = MakeApplicator(0.1, 0.25);  // step 1
        DirtyRegion out;
        a.StartStroke(At(0, 0, 0.2f, c.fromTwist), out);
        if (c.wholeStroke) {
            // The whole-stroke variant may report 360 where the other one reports 0. The tolerance
            // of 1e-4 keeps the two apart, so the rows pin down which form each call returns.
            a.StepToSampleWholeStroke(At(4, 0, 1.0f, c.toTwist), out);
        } else {
            a.StepToSample(At(4, 0, 1.0f, c.toTwist), out);
        }
        ASSERT_EQ(a.dabs.size(), 5u);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(a.dabs[i + 1].Twist, c.expected[i], 1e-4) << i;
            // Index i + 1 skips the dab from StartStroke. Pressure rises by (1.0 − 0.2) / 4 = 0.2
            // per dab, giving 0.4, 0.6, 0.8 and 1.0.
            EXPECT_NEAR(a.dabs[i + 1].Pressure, 0.2f + 0.2f * static_cast<float>(i + 1), 1e-6) << i;
        }
    }
}

TEST(DabSteppingTest, NarrowTipsStepByTheirWidthAcrossTheDirectionOfTravel) {
    // Roundness 0.5 at angle 0: moving along +y (direction 0) the tip is half as
    // long, moving along +x (direction 90) it keeps its size.
    struct Case {
        double toX, toY;
        double expectedStep;
    };
    // Along +y the effective length is 10 × 0.5 = 5, and 5 × 0.1 = 0.5. Along +x it stays 10,
    // giving 1. Both exceed the minimum of 0.25, which would otherwise hide the effect of
    // roundness.
    for (const Case c : {Case{0, 20, 0.5}, Case{20, 0, 1.0}}) {
        RecordingApplicator a = MakeApplicator(0.1, 0.25);
        a.roundness = 0.5f;
        DirtyRegion out;
        a.StartStroke(At(0, 0), out);
        a.StepToSample(At(c.toX, c.toY), out);
        ASSERT_GE(a.dabs.size(), 3u);
        // Measures from the second dab to the third, leaving out the first, which was placed
        // before the pen had moved in any direction.
        const double dx = a.dabs[2].Position.x - a.dabs[1].Position.x;
        const double dy = a.dabs[2].Position.y - a.dabs[1].Position.y;
        EXPECT_NEAR(std::hypot(dx, dy), c.expectedStep, 1e-9);
    }
}

TEST(DabSteppingTest, ATurningTipWaitsForTheFirstMovement) {
    RecordingApplicator a = MakeApplicator(0.1, 0.25, true);
    DirtyRegion out;
    a.StartStroke(At(5, 5), out);
    EXPECT_TRUE(a.dabs.empty());
    // A time of −1 means that no dab has been placed yet.
    EXPECT_EQ(a.FirstDabTime(), -1.0);
    for (int i = 0; i < 3; ++i) {
        // The first sample does not move at all and the others move by 0.00001, too little to
        // settle a direction. Accepting such movement would turn the first dab by pen noise.
        a.StepToSample(At(5, 5 + 0.00001 * i), out);  // resting pen
    }
    EXPECT_TRUE(a.dabs.empty());
    EXPECT_FALSE(a.FirstDirectionKnown());
    a.StepToSample(At(8, 5), out);  // moves along +x: direction 90
    ASSERT_FALSE(a.dabs.empty());
    // The held-back dab lands exactly where the stroke started, not at the last resting sample or
    // at the point where the direction became known.
    EXPECT_EQ(a.dabs[0].Position.x, 5.0);
    EXPECT_EQ(a.dabs[0].Position.y, 5.0);
    EXPECT_TRUE(a.FirstDirectionKnown());
    EXPECT_FLOAT_EQ(a.InitialDirection(), 90.0f);
    EXPECT_EQ(a.FirstDabTime(), 5.0);
    EXPECT_FALSE(a.PendingRegion().IsEmpty());
}

TEST(DirtyRegionTest, AreaAndUnionRectByRect) {
    DirtyRegion a;
    EXPECT_EQ(a.SummedArea(), 0.0);
    a.rects[0] = {0, 0, 2, 3};
    a.rects[4] = {10, 10, 11, 11};
    a.rects[5] = {5, 5, 5, 9};  // empty: counts 0
    // 2 × 3 from the first rectangle plus 1 × 1 from the second; the zero-width one adds nothing
    // despite its height of 4.
    EXPECT_EQ(a.SummedArea(), 7.0);

    const DirtyRegion before = a;
    // An empty rectangle in the argument must leave its counterpart as it was, including rects[5],
    // which is itself empty but has coordinates that the comparison checks.
    a.UnionWith(DirtyRegion{});
    EXPECT_EQ(a, before);

    DirtyRegion b;
    b.rects[0] = {1, 1, 4, 2};
    b.rects[3] = {7, 7, 8, 9};
    // Rectangles merge by index. Slot 0 grows to cover both inputs, slot 3 was empty and takes the
    // new one unchanged, and slot 4 is not drawn into either.
    a.UnionWith(b);
    EXPECT_EQ(a.rects[0], (DoubleRect{0, 0, 4, 3}));
    EXPECT_EQ(a.rects[3], (DoubleRect{7, 7, 8, 9}));
    EXPECT_EQ(a.rects[4], (DoubleRect{10, 10, 11, 11}));
}

TEST(ApplicatorSymmetryTest, KindsSetFlagsAndCopyCounts) {
    struct Case {
        std::int32_t kind, rotational, kaleidoscope;
        bool first, second, radial, kal;
        std::int32_t copies;
    };
    // The two counts differ in each row, so reading the wrong one for a kind would show. Radial
    // takes 12 down to 10 but accepts 1; kaleidoscope raises 1 to 2 and lowers 9 to 5. The unknown
    // kind 7 sets no flag and makes no copies.
    const Case cases[] = {
        {0, 4, 5, true, false, false, false, 2}, {1, 4, 5, false, true, false, false, 2},
        {2, 4, 5, true, true, false, false, 4},  {3, 12, 5, false, false, true, false, 10},
        {3, 1, 5, false, false, true, false, 1}, {4, 4, 1, false, false, false, true, 2},
        {4, 4, 9, false, false, false, true, 5}, {7, 4, 5, false, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SymmetryParams p;
        p.kind = c.kind;
        p.rotationalCopyCount = c.rotational;
        p.snowflakeCount = c.kaleidoscope;
        p.enabled = 1;
        ApplicatorSymmetry s;
        s.SetUp(p);
        EXPECT_EQ(s.mirrorFirst, c.first);
        EXPECT_EQ(s.mirrorSecond, c.second);
        EXPECT_EQ(s.radial, c.radial);
        EXPECT_EQ(s.kaleidoscope, c.kal);
        EXPECT_EQ(s.copyCount, c.copies);
    }
    // Kind 2 would make four copies, but enabled is left at its default, which must mean off.
    SymmetryParams off;
    off.kind = 2;
    ApplicatorSymmetry none;
    none.SetUp(off);
    EXPECT_FALSE(none.HasCopies());
    EXPECT_EQ(none.copyCount, 0);
}

TEST(ApplicatorSymmetryTest, MirrorsAtAngleZeroFlipAcrossTheCentre) {
    SymmetryParams p;
    p.kind = 2;
    p.enabled = 1;
    p.centerX = 100;
    p.centerY = 50;
    ApplicatorSymmetry s;
    s.SetUp(p);
    EXPECT_DOUBLE_EQ(s.mirror1Cos, -1.0);
    EXPECT_DOUBLE_EQ(s.mirror1Sin, 0.0);
    EXPECT_DOUBLE_EQ(s.mirror2Cos, 1.0);
    EXPECT_DOUBLE_EQ(s.mirror2Sin, 0.0);
    // The point lies (30, 10) from the centre. The first mirror negates the x offset, giving 100 −
    // 30 = 70; applying both also negates y, giving 50 − 10 = 40, the same as a half turn.
    const DoublePoint q = s.ReflectAboutFirstMirror({130, 60});
    EXPECT_DOUBLE_EQ(q.x, 70);
    EXPECT_DOUBLE_EQ(q.y, 60);
    const DoublePoint both = s.ReflectThroughBothMirrors({130, 60});
    EXPECT_DOUBLE_EQ(both.x, 70);
    EXPECT_DOUBLE_EQ(both.y, 40);

    // At 90 degrees the first mirror's axis is horizontal: it flips top and bottom.
    p.angle = 90.0f;
    ApplicatorSymmetry turned;
    turned.SetUp(p);
    const DoublePoint t = turned.ReflectAboutFirstMirror({130, 60});
    // Compared with a tolerance because the sine and cosine of a right angle are not exact in
    // floating point.
    EXPECT_NEAR(t.x, 130, 1e-9);
    EXPECT_NEAR(t.y, 40, 1e-9);
}

TEST(ApplicatorSymmetryTest, SectorsFollowTheStrokeStart) {
    struct Case {
        std::int32_t kind;
        DoublePoint start;
        double sectorStart, sectorEnd;
        DoublePoint inside, outside;
    };
    // Centre (100, 100); directions: up 0, right 90, down 180, left 270.
    const Case cases[] = {
        {0, {150, 100}, 0, 180, {120, 140}, {80, 140}},    // first mirror, right half
        {0, {50, 100}, 180, 0, {80, 60}, {120, 60}},       // left half, wrapping through 0
        {1, {100, 150}, 90, 270, {60, 130}, {60, 70}},     // second mirror, lower half
        {2, {130, 80}, 0, 90, {110, 90}, {90, 90}},        // both mirrors: a quarter
        {3, {100, 160}, 180, 270, {60, 130}, {140, 130}},  // radial 4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " start " << c.start.x << "," << c.start.y);
        // The centre is not set, so the expected angles depend on the defaults of SymmetryParams.
        SymmetryParams p;
        p.kind = c.kind;
        p.rotationalCopyCount = 4;
        p.enabled = 1;
        p.limitToSector = 1;
        ApplicatorSymmetry s;
        s.SetUp(p);
        s.ComputeSector(c.start);
        EXPECT_NEAR(s.sectorStart, c.sectorStart, 1e-9);
        EXPECT_NEAR(s.sectorEnd, c.sectorEnd, 1e-9);
        EXPECT_FALSE(s.IsOutsideSector(c.inside));
        EXPECT_TRUE(s.IsOutsideSector(c.outside));
    }
    // An unknown kind makes no copies and so confines nothing.
    SymmetryParams p;
    p.kind = 9;
    p.enabled = 1;
    p.limitToSector = 1;
    ApplicatorSymmetry s;
    s.SetUp(p);
    s.ComputeSector({150, 100});
    // The point is straight across the centre from the start, so a first-mirror sector would have
    // excluded it.
    EXPECT_FALSE(s.IsOutsideSector({50, 100}));
}

}  // namespace
}  // namespace tamborelle
