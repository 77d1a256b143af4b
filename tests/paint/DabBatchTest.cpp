// The dab batch: when it is full, the rectangle a dab covers, what each lane
// of the constant block receives, and the tilt-shaded second copies.
#include <gtest/gtest.h>

#include <cmath>

#include "paint/DabBatch.h"

namespace tamborelle {
namespace {

const std::array<float, 4> kRed{1.0f, 0.0f, 0.0f, 1.0f};

// Builds a dab whose radius and outer radius agree, round unless told otherwise; the other fields
// keep the record's defaults, so a test sets only what it checks.
DabRecord Dab(float outer, float roundness = 1.0f) {
    DabRecord d;
    d.outerRadius = d.radius = outer;
    d.roundness = roundness;
    return d;
}

TEST(DabBatchTest, FourDabsFillABatchAndWetPaintDrawsEachDab) {
    // The requested limit and the number of dabs really taken, which is the smaller of the limit
    // and four: a limit of 9 still fills after 4, a limit of 1 after 1.
    struct Case {
        int maxDabs;
        int fullAfter;
    };
    for (const Case c : {Case{4, 4}, Case{1, 1}, Case{9, 4}}) {
        SCOPED_TRACE(c.maxDabs);
        DabBatch batch;
        batch.Reset(100, 100, c.maxDabs);
        DirtyRegion out;
        // Fullness is asked before every add, so with a limit of 4 the batch must still have room
        // at 0, 1, 2 and 3 dabs.
        for (int i = 1; i <= c.fullAfter; ++i) {
            EXPECT_FALSE(batch.IsFull());
            ASSERT_TRUE(batch.Add(0, {50, 50}, Dab(5), {}, kRed, nullptr, {}, out, nullptr));
        }
        EXPECT_TRUE(batch.IsFull());
        EXPECT_EQ(batch.Block().dabCount, c.fullAfter);
        EXPECT_FALSE(batch.Add(0, {50, 50}, Dab(5), {}, kRed, nullptr, {}, out, nullptr));  // draw first
        // Clear empties the lanes and the bounds but leaves the batch usable: the add below
        // succeeds without another Reset.
        batch.Clear();
        EXPECT_TRUE(batch.IsEmpty());
        EXPECT_TRUE(batch.Bounds().IsEmpty());
        EXPECT_TRUE(batch.Add(0, {50, 50}, Dab(5), {}, kRed, nullptr, {}, out, nullptr));
        EXPECT_EQ(batch.Count(), 1);
    }
}

TEST(DabBatchTest, ADabCoversItsRadiusAndMarginClippedToTheTarget) {
    struct Case {
        const char* name;
        DoublePoint position;
        float outer, roundness;
        LongRect expected;
    };
    // A dab reaches outer + 3 / roundness + 3 pixels from its position, rounded outwards to whole
    // pixels and then clipped to the 120 by 100 target. For the corner case that is 4 + 3 + 3 =
    // 10: 2.3 + 10 = 12.3 becomes 13, 5 + 10 = 15, and the negative left and top become 0. Past
    // the right edge the reach is 26, so 130 - 26 = 104 stays and 156 is cut to 120. The last case
    // ends at -34 and leaves nothing.
    const Case cases[] = {
        {"inside", {50, 50}, 10, 0.5f, {31, 31, 69, 69}},  // 10 + 3 / 0.5 + 3 = 19
        {"fractional, at the corner", {2.3, 5}, 4, 1.0f, {0, 0, 13, 15}},
        {"beyond the right edge", {130, 50}, 20, 1.0f, {104, 24, 120, 76}},
        {"outside", {-50, -50}, 10, 1.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DabBatch batch;
        batch.Reset(120, 100, 4);
        DirtyRegion out;
        DirtyTileBitmap touched;
        touched.Init(120, 100, 64, 64);
        // Copy index 2 rather than 0 shows that the rectangle lands in the slot of its own copy;
        // slot 0 has to stay empty.
        const bool added =
            batch.Add(2, c.position, Dab(c.outer, c.roundness), {}, kRed, nullptr, {}, out, &touched);
        // An empty clipped rectangle makes Add return false, and such a dab must leave no trace in
        // the count, the tiles or the dirty region.
        EXPECT_EQ(added, !c.expected.IsEmpty());
        EXPECT_EQ(batch.Rects()[2], c.expected);
        EXPECT_EQ(batch.Count(), added ? 1 : 0);
        EXPECT_EQ(touched.Empty(), !added);
        if (added) {
            EXPECT_EQ(out.rects[2], (DoubleRect{double(c.expected.left), double(c.expected.top),
                                                double(c.expected.right), double(c.expected.bottom)}));
        } else {
            EXPECT_TRUE(out.IsEmpty());  // not even a dirty rectangle
        }
        EXPECT_TRUE(out.rects[0].IsEmpty());
    }
}

TEST(DabBatchTest, LanesTakeEachDabAndCopiesKeepTheirOwnRectangles) {
    DabBatch batch;
    batch.Reset(200, 200, 4);
    DirtyRegion out;
    DabRecord first = Dab(4);
    DabRecord second = Dab(6, 0.5f);
    second.feather = 0.25f;
    second.tipOpacity = 0.7f;
    second.accumulation = 0.4f;
    second.penetration = 0.3f;
    second.tipMipLevel = 2.0f;
    // The first four values go to the flips lane as they are; the fifth is an angle in degrees
    // that shows up only in the cosine and sine lanes.
    DabFlipRecord flip{-1.0f, 1.0f, 1.0f, 0.0f, 90.0f};
    DabPaper paper;
    paper.offsetX = 3.0f;
    paper.scale = 0.5f;
    second.paperOffsetX = 1.0f;
    const std::array<float, 4> blue{0.0f, 0.0f, 1.0f, 0.5f};
    ASSERT_TRUE(batch.Add(0, {20, 20}, first, {}, kRed, nullptr, {}, out, nullptr));
    // The copy index picks the rectangle, while the lane follows the order of adding: this dab
    // uses rectangle 3 but lane 1.
    ASSERT_TRUE(batch.Add(3, {100.25, 40}, second, flip, blue, &paper, {}, out, nullptr));
    const DabConstants& b = batch.Block();
    EXPECT_EQ(b.dabCount, 2);
    // Centres are moved by half a pixel: 100.25 becomes 100.75 and 40 becomes 40.5.
    EXPECT_EQ(b.center[1], (std::array<float, 4>{100.75f, 40.5f, 0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(b.outerRadius[1], 6.0f);
    EXPECT_FLOAT_EQ(b.roundness[1], 0.5f);
    // Hardness is 1 - feather, here 1 - 0.25. Without tilt shading the second copy repeats the
    // first.
    EXPECT_FLOAT_EQ(b.hardness[1], 0.75f);
    EXPECT_FLOAT_EQ(b.hardnessTilt[1], 0.75f);
    EXPECT_FLOAT_EQ(b.tipOpacity[1], 0.7f);
    EXPECT_FLOAT_EQ(b.accumulationTilt[1], 0.4f);
    EXPECT_FLOAT_EQ(b.penetration[1], 0.3f);
    EXPECT_FLOAT_EQ(b.tipMipLevel[1], 2.0f);
    EXPECT_NEAR(b.cosAngle[1], 0.0f, 1e-7f);
    // The sine is stored with its sign turned: 90 degrees gives -1, not 1.
    EXPECT_NEAR(b.sinAngle[1], -1.0f, 1e-7f);
    EXPECT_EQ(b.flips[1], (std::array<float, 4>{-1.0f, 1.0f, 1.0f, 0.0f}));
    EXPECT_EQ(b.color[1], blue);
    // The paper's offset and the dab's own are added, 3 + 1 = 4.
    EXPECT_EQ(b.paper[1], (std::array<float, 4>{4.0f, 0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(b.color[0], kRed);
    EXPECT_FALSE(batch.Rects()[0].IsEmpty());
    EXPECT_FALSE(batch.Rects()[3].IsEmpty());
    EXPECT_TRUE(batch.Rects()[1].IsEmpty());
    EXPECT_EQ(batch.LastCopyIndex(), 3);
    EXPECT_EQ(batch.Bounds(), UnionOfRects(batch.Rects()[0], batch.Rects()[3]));
}

// A paper texel covers the paper's scale in pixels at the largest multiplier
// and less at smaller ones; values that give no size read as the defaults.
TEST(DabBatchTest, ThePresetsMultiplierShrinksThePapersTexelsFromItsLargestValue) {
    struct Case {
        float scale, multiplier, texel;
    };
    // The texel is scale × multiplier / 8, with the multiplier capped at 8: 0.25 × 2 / 8 = 0.0625,
    // and 12 counts as 8. A multiplier of zero or less reads as 8 and a scale of zero or less as
    // 1, so 0 with 4 gives 0.5.
    for (const Case c : {Case{1.0f, 8.0f, 1.0f}, Case{2.0f, 8.0f, 2.0f}, Case{1.0f, 4.0f, 0.5f},
                         Case{0.25f, 2.0f, 0.0625f}, Case{1.0f, 12.0f, 1.0f}, Case{1.0f, 0.0f, 1.0f},
                         Case{0.0f, 4.0f, 0.5f}, Case{-1.0f, -2.0f, 1.0f}}) {
        EXPECT_FLOAT_EQ(PaperTexelSize(c.scale, c.multiplier), c.texel) << c.scale << " x " << c.multiplier;
    }
}

TEST(DabBatchTest, TiltShadingFillsTheSecondCopiesOfTheShadedParameters) {
    DabBatch batch;
    batch.Reset(100, 100, 4);
    DirtyRegion out;
    DabRecord d = Dab(5);
    d.tiltShading = true;
    d.tiltShadingFactor = 0.5f;
    d.tipOpacity = 0.8f;
    d.tiltTipOpacity = 0.2f;
    d.feather = 0.2f;
    d.featherTarget = 0.6f;
    d.accumulation = 0.9f;
    d.tiltAccumulation = 0.1f;
    d.bleed = 0.6f;
    d.tiltBleed = 0.2f;
    d.resaturation = 0.4f;
    d.tiltResaturation = 1.0f;
    d.penetration = 0.5f;
    d.tiltPenetration = 0.1f;
    // Only the parameters flagged here are blended towards their tilt values; accumulation and
    // penetration have tilt values too but stay unflagged, so their second copies must equal the
    // first.
    DabTiltShadedParameters shaded;
    shaded.tipOpacity = shaded.feather = shaded.bleed = shaded.resaturation = true;
    ASSERT_TRUE(batch.Add(0, {50, 50}, d, {}, kRed, nullptr, shaded, out, nullptr));
    const DabConstants& b = batch.Block();
    // Half way from 0.8 to 0.2.
    EXPECT_FLOAT_EQ(b.tipOpacityTilt[0], 0.5f);
    EXPECT_FLOAT_EQ(b.hardnessTilt[0], 0.6f);      // 1 − (0.2 + 0.5 × 0.4)
    EXPECT_FLOAT_EQ(b.accumulationTilt[0], 0.9f);  // not shaded
    EXPECT_FLOAT_EQ(b.penetrationTilt[0], 0.5f);   // not shaded
    EXPECT_FLOAT_EQ(b.tiltShading[0], 0.5f);
    // Bleed and resaturation are single values for the whole block, not lanes. The plain ones stay
    // unshaded, and the shaded ones sit in two shared fields: 0.6 half way to 0.2 is 0.4, and 0.4
    // half way to 1.0 is 0.7.
    EXPECT_FLOAT_EQ(b.bleed, 0.6f);
    EXPECT_FLOAT_EQ(b.resaturation, 0.4f);
    EXPECT_FLOAT_EQ(b.resaturationOrShadedBleed, 0.4f);  // the shaded bleed
    EXPECT_FLOAT_EQ(b.bleedOrShadedResaturation, 0.7f);  // the shaded resaturation
}

}  // namespace
}  // namespace tamborelle
