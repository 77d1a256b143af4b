// Clipping of quad-drawing destinations to QuadDrawLimits.
#include <gtest/gtest.h>

#include "core/geometry/DrawClipping.h"
#include "core/geometry/GeometryTestSupport.h"

namespace tamborelle {
namespace {

using test::PointNear;

// Checks the two clip functions against hand-worked tables, then against 20000 random destinations
// each. ClipDrawRects cuts a destination and trims a source rectangle in proportion;
// ClipDrawRectAndSourceQuad does the same with four source corners, and the last test holds one
// against the other. They differ on a miss: for a non-empty destination outside the limits the
// rectangle form returns zero rectangles, the quad form copies of its input.
constexpr DoubleRect kZero{};

// Touching the limits counts as within. An inverted rectangle can pass too, so emptiness has to be
// checked separately.
bool Within(const DoubleRect& r, const DoubleRect& limits) {
    return limits.left <= r.left && r.right <= limits.right && limits.top <= r.top &&
           r.bottom <= limits.bottom;
}

TEST(DrawClippingTest, Limits) {
    // The tables below are worked out from these four numbers, so changing a limit means
    // recalculating their expected outputs.
    EXPECT_EQ(QuadDrawLimits, (DoubleRect{-100, -100, 16384, 16384}));
}

TEST(DrawClippingTest, ClipDrawRectsTable) {
    struct Case {
        const char* name;
        DoubleRect dst, src;
        bool result;
        // Outputs are compared after failures as well, because callers get defined values then:
        // copies for empty input, zero rectangles for a destination outside the limits.
        DoubleRect dstOut, srcOut;
    } cases[] = {
        {"inside: unchanged", {0, 0, 100, 100}, {0, 0, 30, 10}, true, {0, 0, 100, 100}, {0, 0, 30, 10}},
        {"on the limits: unchanged",
         {-100, -100, 16384, 16384},
         {0, 0, 1, 1},
         true,
         {-100, -100, 16384, 16384},
         {0, 0, 1, 1}},
        {"left side cut", {-200, 0, 100, 100}, {0, 0, 30, 10}, true, {-100, 0, 100, 100}, {10, 0, 30, 10}},
        {"cut on all sides",
         {-300, -300, 16584, 16584},
         {0, 0, 16884, 16884},
         true,
         {-100, -100, 16384, 16384},
         {200, 200, 16684, 16684}},
        {"cut at the bottom",
         {0, 16000, 100, 16768},
         {0, 0, 10, 768},
         true,
         {0, 16000, 100, 16384},
         {0, 0, 10, 384}},
        {"wholly right of the limits", {17000, 0, 17100, 100}, {0, 0, 10, 10}, false, kZero, kZero},
        {"wholly above the limits", {0, -300, 100, -100}, {0, 0, 10, 10}, false, kZero, kZero},
        // Empty input: false with the outputs as copies.
        {"empty destination", {5, 5, 5, 9}, {0, 0, 10, 10}, false, {5, 5, 5, 9}, {0, 0, 10, 10}},
        {"empty source", {0, 0, 10, 10}, {3, 3, 1, 9}, false, {0, 0, 10, 10}, {3, 3, 1, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The outputs start with values that no row expects, so a row cannot pass unless the
        // function writes both.
        DoubleRect dstOut{1, 2, 3, 4}, srcOut{5, 6, 7, 8};
        // In the left cut, 300 units of destination show 30 of source, so removing 100 units moves
        // the source's left to 10. A destination whose bottom is exactly -100 only touches the
        // limits and counts as outside.
        EXPECT_EQ(ClipDrawRects(c.dst, c.src, dstOut, srcOut), c.result);
        EXPECT_EQ(dstOut, c.dstOut);
        EXPECT_EQ(srcOut, c.srcOut);
    }
}

TEST(DrawClippingTest, ClipDrawRectAndSourceQuadTable) {
    const DoubleQuad unit{DoublePoint{0, 0}, DoublePoint{1, 0}, DoublePoint{1, 1}, DoublePoint{0, 1}};
    {
        // Right side cut: TR and BR move left to x = 16384 / 16484.
        DoubleRect dstOut;
        DoubleQuad quadOut;
        // ASSERT ends the test on failure, since the corner checks below make sense only after a
        // successful clip.
        ASSERT_TRUE(ClipDrawRectAndSourceQuad({0, 0, 16484, 100}, unit, dstOut, quadOut));
        EXPECT_EQ(dstOut, (DoubleRect{0, 0, 16384, 100}));
        // The left corners are not on the cut side and must come back unchanged, not recomputed.
        EXPECT_EQ(quadOut[0], unit[0]);
        EXPECT_DOUBLE_EQ(quadOut[1].x, 16384.0 / 16484);
        EXPECT_EQ(quadOut[1].y, 0);
        EXPECT_DOUBLE_EQ(quadOut[2].x, 16384.0 / 16484);
        EXPECT_EQ(quadOut[2].y, 1);
        EXPECT_EQ(quadOut[3], unit[3]);
    }
    {
        // Inside: unchanged.
        DoubleRect dstOut;
        DoubleQuad quadOut;
        ASSERT_TRUE(ClipDrawRectAndSourceQuad({0, 0, 50, 60}, unit, dstOut, quadOut));
        EXPECT_EQ(dstOut, (DoubleRect{0, 0, 50, 60}));
        EXPECT_EQ(quadOut, unit);
    }
    {
        // Left and top cut: the fraction of the current size, corners along the quad's edges.
        DoubleRect dstOut;
        DoubleQuad quadOut;
        // This quad is a parallelogram, so cutting left before top gives the same corners as the
        // other order.
        const DoubleQuad skew{DoublePoint{0, 0}, DoublePoint{8, 2}, DoublePoint{10, 10}, DoublePoint{2, 8}};
        ASSERT_TRUE(ClipDrawRectAndSourceQuad({-300, -200, 100, 100}, skew, dstOut, quadOut));
        EXPECT_EQ(dstOut, (DoubleRect{-100, -100, 100, 100}));
        // left: f = 200 / 400 = 0.5: TL -> (4, 1), BL -> (6, 9); top: f = 100 / 300:
        // TL -> (4, 1) + ((6, 9) - (4, 1)) / 3, TR -> (8, 2) + ((10, 10) - (8, 2)) / 3.
        EXPECT_TRUE(PointNear(quadOut[0], {4 + 2.0 / 3, 1 + 8.0 / 3}, 1e-12));
        // TR is on the top side only, so just the top cut moves it; BR is on neither side cut and
        // stays as it was.
        EXPECT_TRUE(PointNear(quadOut[1], {8 + 2.0 / 3, 2 + 8.0 / 3}, 1e-12));
        EXPECT_EQ(quadOut[2], skew[2]);
        EXPECT_TRUE(PointNear(quadOut[3], {6, 9}, 1e-12));
    }
    struct Miss {
        const char* name;
        DoubleRect dst;
    } misses[] = {
        {"empty", {10, 10, 10, 20}},
        {"left of the limits", {-300, 0, -100, 10}},
        {"right of the limits", {16384, 0, 16400, 10}},
        {"above", {0, -200, 10, -100}},
        {"below", {0, 16384, 10, 16390}},
    };
    for (const Miss& m : misses) {
        SCOPED_TRACE(m.name);
        DoubleRect dstOut;
        DoubleQuad quadOut;
        // The four misses outside the limits share an edge with them, such as right = -100 at left
        // limit -100, so an overlap of zero width or height has to fail.
        EXPECT_FALSE(ClipDrawRectAndSourceQuad(m.dst, unit, dstOut, quadOut));
        EXPECT_EQ(dstOut, m.dst);  // outputs left as copies
        EXPECT_EQ(quadOut, unit);
    }
}

DoubleRect RandomRect(test::Random& random) {
    const double l = random.Uniform(-20000, 36000), t = random.Uniform(-20000, 36000);
    // Width and height may be drawn slightly negative, so a small share of the rectangles is
    // empty. The origin range reaches well past the limits on each side, which mixes misses,
    // partial cuts and full fits.
    return {l, t, l + random.Uniform(-100, 30000), t + random.Uniform(-100, 30000)};
}

// Property: a successful clip never returns a destination outside the limits, and the
// source keeps the destination's proportions (the same affine map before and after).
TEST(DrawClippingTest, ClipDrawRectsStaysInsideAndProportional) {
    test::Random random(21);
    int successes = 0;
    for (int i = 0; i < 20000; ++i) {
        const DoubleRect dst = RandomRect(random);
        const DoubleRect src{0, 0, random.Uniform(1, 4000), random.Uniform(1, 4000)};
        DoubleRect dstOut, srcOut;
        if (!ClipDrawRects(dst, src, dstOut, srcOut)) {
            if (!dst.IsEmpty()) {
                // The source is at least 1 by 1, so a failure with a non-empty destination comes
                // from the destination's position.
                EXPECT_TRUE(dstOut == kZero || dstOut == dst);
            }
            continue;
        }
        ++successes;
        EXPECT_FALSE(dstOut.IsEmpty());
        EXPECT_TRUE(Within(dstOut, QuadDrawLimits)) << ::testing::PrintToString(dstOut);
        // The scale comes from the uncut rectangles. Mapping the clipped sides through it must
        // land on the clipped source, or the picture would shift or stretch.
        const double sx = src.Width() / dst.Width(), sy = src.Height() / dst.Height();
        // Rounding errors grow with the source coordinates, which go up to 4000, so the tolerance
        // grows with them.
        const double tolerance = 1e-9 * (1 + src.Width() + src.Height());
        EXPECT_NEAR(srcOut.left, src.left + (dstOut.left - dst.left) * sx, tolerance);
        EXPECT_NEAR(srcOut.right, src.left + (dstOut.right - dst.left) * sx, tolerance);
        EXPECT_NEAR(srcOut.top, src.top + (dstOut.top - dst.top) * sy, tolerance);
        EXPECT_NEAR(srcOut.bottom, src.top + (dstOut.bottom - dst.top) * sy, tolerance);
    }
    // Without a minimum count the property could pass with hardly a successful clip to check.
    EXPECT_GT(successes, 2000);
}

// Property: with a rectangle as the source quad, the quad clip agrees with the
// rectangle clip, and its destination never leaves the limits.
TEST(DrawClippingTest, QuadClipAgreesWithRectClip) {
    test::Random random(22);
    int successes = 0;
    for (int i = 0; i < 20000; ++i) {
        const DoubleRect dst = RandomRect(random);
        // Only left and top are used, as the origin of the source s below.
        const DoubleRect src{random.Uniform(-50, 50), random.Uniform(-50, 50), 0, 0};
        const DoubleRect s{src.left, src.top, src.left + random.Uniform(1, 500),
                           src.top + random.Uniform(1, 500)};
        // The corner order TL, TR, BR, BL must match the order in which the clip pairs corners
        // with the destination's sides.
        const DoubleQuad quad{DoublePoint{s.left, s.top}, DoublePoint{s.right, s.top},
                              DoublePoint{s.right, s.bottom}, DoublePoint{s.left, s.bottom}};
        DoubleRect dstOut, srcOut, quadDstOut;
        DoubleQuad quadOut;
        const bool rectResult = ClipDrawRects(dst, s, dstOut, srcOut);
        const bool quadResult = ClipDrawRectAndSourceQuad(dst, quad, quadDstOut, quadOut);
        EXPECT_EQ(rectResult, quadResult) << ::testing::PrintToString(dst);
        // After a failure the outputs may rightly differ, zero rectangles against copies, so only
        // the return values are compared.
        if (!quadResult)
            continue;
        ++successes;
        EXPECT_TRUE(Within(quadDstOut, QuadDrawLimits));
        // The destinations must be equal without a tolerance; only the source corners, reached by
        // different arithmetic, get one.
        EXPECT_EQ(quadDstOut, dstOut);
        const double tolerance = 1e-9 * (1 + s.Width() + s.Height());
        EXPECT_TRUE(PointNear(quadOut[0], {srcOut.left, srcOut.top}, tolerance));
        EXPECT_TRUE(PointNear(quadOut[1], {srcOut.right, srcOut.top}, tolerance));
        EXPECT_TRUE(PointNear(quadOut[2], {srcOut.right, srcOut.bottom}, tolerance));
        EXPECT_TRUE(PointNear(quadOut[3], {srcOut.left, srcOut.bottom}, tolerance));
    }
    EXPECT_GT(successes, 2000);
}

}  // namespace
}  // namespace tamborelle
