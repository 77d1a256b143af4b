// The DoubleRect and LongRect values and their operations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/geometry/DoubleRect.h"
#include "core/geometry/GeometryTestSupport.h"
#include "core/geometry/LongRect.h"

namespace tamborelle {
namespace {

using test::PointNear;

// Runs the rectangle operations over tables of hand-worked cases, then puts fitting through 500
// seeded random pairs. IncludePoint, Union, ShiftInto and FitAndCenterIn change the rectangle they
// are called on, so each loop works on a copy and keeps the table's input for the trace or for
// comparing sizes. One convention runs through the cases: left and top belong to a rectangle,
// right and bottom do not, and a rectangle with no positive width or height is empty.
TEST(DoubleRectTest, EmptinessAndHalfOpenContainment) {
    struct Case {
        DoubleRect r;
        bool empty;
    } cases[] = {
        {{0, 0, 0, 0}, true}, {{0, 0, 1, 0}, true},  {{0, 0, 0, 1}, true},
        {{5, 5, 4, 6}, true}, {{0, 0, 1, 1}, false}, {{-3, -2, -1, 7}, false},
    };
    for (const Case& c : cases) {
        // PrintToString finds the PrintTo overloads of GeometryTestSupport.h by argument type, so
        // a failure shows the rectangle's coordinates.
        SCOPED_TRACE(::testing::PrintToString(c.r));
        EXPECT_EQ(c.r.IsEmpty(), c.empty);
    }
    const DoubleRect r{0, 0, 10, 5};
    EXPECT_TRUE(r.Contains({0, 0}));
    EXPECT_TRUE(r.Contains({9.999, 4.999}));
    // x equals the right edge here while y is well inside, so the exclusive edge alone decides;
    // the next line does the same for the bottom.
    EXPECT_FALSE(r.Contains({10, 2}));
    EXPECT_FALSE(r.Contains({2, 5}));
    EXPECT_FALSE(r.Contains({-0.001, 2}));
    EXPECT_EQ(r.Width(), 10);
    EXPECT_EQ(r.Height(), 5);
    EXPECT_EQ(r.Center(), (DoublePoint{5, 2.5}));
    // Besides the result, this fixes that IsEmpty can be used in constant expressions; losing
    // constexpr would stop the build.
    static_assert(DoubleRect{0, 0, 0, 0}.IsEmpty());
    static_assert(!DoubleRect{0, 0, 1, 1}.IsEmpty());
}

TEST(DoubleRectTest, LongRectRules) {
    static_assert(LongRect{0, 0, 0, 0}.IsEmpty());
    static_assert(LongRect{2, 3, 5, 7}.Width() == 3 && LongRect{2, 3, 5, 7}.Height() == 4);
    constexpr LongRect r{2, 3, 5, 7};
    EXPECT_TRUE(r.Contains(2, 3));
    // With right 5 and bottom 7 exclusive, 4 and 6 are the largest coordinates still inside.
    EXPECT_TRUE(r.Contains(4, 6));
    EXPECT_FALSE(r.Contains(5, 6));
    EXPECT_FALSE(r.Contains(4, 7));
    // The width is 2147483647 - (-2147483648) = 4294967295, too large for int32, so the
    // subtraction has to be done in a wider type.
    constexpr LongRect huge{std::numeric_limits<int32_t>::min(), 0, std::numeric_limits<int32_t>::max(), 1};
    EXPECT_EQ(huge.Width(), 4294967295LL);
}

TEST(DoubleRectTest, IncludePoint) {
    struct Case {
        DoubleRect start;
        DoublePoint p;
        // The small sides are written as sums, such as 7 + 0.001, so that the expected value
        // carries the same rounding as an addition at run time.
        DoubleRect expected;
    } cases[] = {
        // An empty rect becomes a 0.001 square at the point.
        {{0, 0, 0, 0}, {5, 7}, {5, 7, 5 + 0.001, 7 + 0.001}},
        {{3, 3, 1, 1}, {-2, 4}, {-2, 4, -2 + 0.001, 4 + 0.001}},
        // A non-empty rect grows on each side.
        {{0, 0, 10, 10}, {12, -3}, {0, -3, 12, 10}},
        {{0, 0, 10, 10}, {-1, 11}, {-1, 0, 10, 11}},
        // A point inside, or on the exclusive right/bottom edge, changes nothing.
        {{0, 0, 10, 10}, {5, 5}, {0, 0, 10, 10}},
        {{0, 0, 10, 10}, {10, 10}, {0, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.start));
        DoubleRect r = c.start;
        // An inverted start such as {3, 3, 1, 1} counts as empty, so its old coordinates are
        // dropped instead of being merged. For {0, 0, 10, 10} and (12, -3) only right and top
        // move.
        r.IncludePoint(c.p);
        EXPECT_EQ(r, c.expected);
    }
}

TEST(DoubleRectTest, Union) {
    struct Case {
        DoubleRect a, b, expected;
    } cases[] = {
        {{0, 0, 10, 10}, {5, -5, 20, 8}, {0, -5, 20, 10}},
        {{0, 0, 10, 10}, {2, 2, 3, 3}, {0, 0, 10, 10}},
        // An empty rect takes the other's values, even an empty other's.
        {{0, 0, 0, 0}, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {{0, 0, 0, 0}, {7, 8, 7, 9}, {7, 8, 7, 9}},
        {{4, 4, 1, 1}, {9, 9, 2, 2}, {9, 9, 2, 2}},
        // An empty other changes nothing.
        {{0, 0, 10, 10}, {50, 50, 50, 60}, {0, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.a) + " with " + ::testing::PrintToString(c.b));
        DoubleRect r = c.a;
        // For two non-empty rectangles the smaller left and top and the larger right and bottom
        // win: {0, 0, 10, 10} with {5, -5, 20, 8} gives {0, -5, 20, 10}.
        r.Union(c.b);
        EXPECT_EQ(r, c.expected);
    }
}

TEST(DoubleRectTest, ToLongRect) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        DoubleRect r;
        // Left and top round down, right and bottom round up, so the result covers the source:
        // -7.25 becomes -8, -1.0000001 becomes -1 and 0.1 becomes 1. Empty input has to be handled
        // apart, since rounding 3.7 both ways would turn zero width into the range 3 to 4.
        LongRect expected;
    } cases[] = {
        {{0.5, 0.5, 1.5, 1.5}, {0, 0, 2, 2}},
        {{-0.5, -0.5, 0.5, 0.5}, {-1, -1, 1, 1}},
        {{3.7, 2.2, 3.7, 5}, {3, 2, 3, 2}},  // empty: at floor(left), floor(top)
        {{1, 2, 3, 4}, {1, 2, 3, 4}},
        {{-7.25, 0, -1.0000001, 0.1}, {-8, 0, -1, 1}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        // Outside int32: saturation; not-a-number gives 0.
        {{-1e12, -1e12, 1e12, 1e12}, {kMin, kMin, kMax, kMax}},
        {{kNaN, 0, 5, 5}, {0, 0, 5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.r));
        // The row with a NaN left also fixes that such a rectangle is not taken as empty;
        // otherwise the result would collapse to {0, 0, 0, 0} instead of {0, 0, 5, 5}.
        EXPECT_EQ(c.r.ToLongRect(), c.expected);
    }
}

TEST(DoubleRectTest, ShiftInto) {
    struct Case {
        DoubleRect r, bounds, expected;
    } cases[] = {
        {{0, 0, 300, 50}, {100, 100, 300, 300}, {0, 100, 300, 150}},
        {{150, 150, 200, 200}, {100, 100, 300, 300}, {150, 150, 200, 200}},
        {{250, 280, 350, 320}, {100, 100, 300, 300}, {200, 260, 300, 300}},
        {{50, 50, 60, 60}, {100, 100, 300, 300}, {100, 100, 110, 110}},
        // Larger than the bounds: right and bottom on the bounds', sticking out left and top.
        {{0, 0, 500, 400}, {100, 100, 300, 300}, {-200, -100, 300, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.r));
        DoubleRect r = c.r;
        // Right and bottom win when both sides cannot fit: a 500 by 400 rectangle in bounds ending
        // at 300 gets left 300 - 500 = -200 and top 300 - 400 = -100.
        r.ShiftInto(c.bounds);
        EXPECT_EQ(r, c.expected);
        // The rectangle is moved, never resized, even when it is larger than the bounds.
        EXPECT_DOUBLE_EQ(r.Width(), c.r.Width());
        EXPECT_DOUBLE_EQ(r.Height(), c.r.Height());
    }
}

TEST(DoubleRectTest, FitAndCenterIn) {
    struct Case {
        DoubleRect r, bounds, expected;
    } cases[] = {
        // Fits already: only centred.
        {{0, 0, 100, 50}, {0, 0, 400, 400}, {150, 175, 250, 225}},
        // Too wide: shrinks by the width ratio, then centres.
        {{0, 0, 800, 200}, {0, 0, 400, 400}, {0, 150, 400, 250}},
        // Too tall.
        {{10, 10, 110, 1010}, {0, 0, 400, 500}, {175, 0, 225, 500}},
        // Degenerate cases: a zero-size rect in zero-size bounds (0/0)
        // keeps its size; a negative size does not flip.
        {{5, 5, 5, 5}, {10, 10, 10, 10}, {10, 10, 10, 10}},
        {{10, 0, 0, 10}, {0, 0, 100, 100}, {50, 50, 50, 50}},
        {{0, 0, 20, 20}, {0, 0, -10, 100}, {-5, 50, -5, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.r) + " in " + ::testing::PrintToString(c.bounds));
        DoubleRect r = c.r;
        // One factor serves both axes. 800 by 200 in 400 by 400 scales by 0.5 to 400 by 100, and
        // centring puts top at 200 - 50 = 150. A negative ratio counts as 0, so the row with width
        // -10 shrinks to the single point (50, 50).
        r.FitAndCenterIn(c.bounds);
        EXPECT_EQ(r, c.expected);
        EXPECT_FALSE(std::isnan(r.left) || std::isnan(r.top) || std::isnan(r.right) || std::isnan(r.bottom));
    }
}

TEST(DoubleRectTest, FitAndCenterInNeverGrowsAndKeepsAspect) {
    test::Random random(11);
    for (int i = 0; i < 500; ++i) {
        // Only left and top of this rectangle are used, as the origin of the next one.
        const DoubleRect r{random.Uniform(-500, 500), random.Uniform(-500, 500), 0, 0};
        // Both sizes are at least 1, which keeps the degenerate cases out of this property. Braced
        // initialisers are evaluated left to right, so the draws come in a fixed order.
        DoubleRect rr{r.left, r.top, r.left + random.Uniform(1, 2000), r.top + random.Uniform(1, 2000)};
        const DoubleRect b{random.Uniform(-500, 0), random.Uniform(-500, 0), random.Uniform(1, 800),
                           random.Uniform(1, 800)};
        const DoubleRect before = rr;
        rr.FitAndCenterIn(b);
        // The sides are rounded separately, so a width taken as their difference may exceed the
        // bound by a few last digits.
        EXPECT_LE(rr.Width(), before.Width() * (1 + 1e-12));
        EXPECT_LE(rr.Width(), b.Width() * (1 + 1e-12));
        EXPECT_LE(rr.Height(), b.Height() * (1 + 1e-12));
        // Equal aspect ratios, cross-multiplied to avoid a division; the tolerance scales with the
        // original area.
        EXPECT_NEAR(rr.Width() * before.Height(), rr.Height() * before.Width(),
                    1e-6 * before.Width() * before.Height());
        EXPECT_TRUE(PointNear(rr.Center(), b.Center(), 1e-9));
    }
}

TEST(DoubleRectTest, GetRotatedCorners) {
    const DoubleRect r{0.1, 0.2, 10.3, 4.7};
    DoubleQuad corners;
    // Coordinates like 0.1 might not survive being taken relative to the centre and back, so angle
    // 0 needs a result free of that arithmetic.
    r.GetRotatedCorners(0.0f, corners);
    // Exactly 0 writes the corners bit for bit, in the order TL, TR, BR, BL.
    EXPECT_EQ(corners[0], (DoublePoint{0.1, 0.2}));
    EXPECT_EQ(corners[1], (DoublePoint{10.3, 0.2}));
    EXPECT_EQ(corners[2], (DoublePoint{10.3, 4.7}));
    EXPECT_EQ(corners[3], (DoublePoint{0.1, 4.7}));

    // 90 degrees about the centre (5, 2): TL (0, 0) of {0, 0, 10, 4} goes to (7, -3).
    const DoubleRect s{0, 0, 10, 4};
    s.GetRotatedCorners(90.0f, corners);
    // Relative to the centre TL is (-5, -2); a quarter turn maps (x, y) to (-y, x), giving (2, -5)
    // and so (7, -3). The tolerance is needed because the cosine of 90 degrees does not come out
    // as exactly 0.
    EXPECT_TRUE(PointNear(corners[0], {7, -3}, 1e-12));
    EXPECT_TRUE(PointNear(corners[1], {7, 7}, 1e-12));
    EXPECT_TRUE(PointNear(corners[2], {3, 7}, 1e-12));
    EXPECT_TRUE(PointNear(corners[3], {3, -3}, 1e-12));

    // The single-precision angle is widened, not rounded through a double literal.
    s.GetRotatedCorners(33.3f, corners);
    // 33.3f is about 7.6e-7 below 33.3. Using the double 33.3 here would move the corner by some
    // 7e-8, far more than EXPECT_DOUBLE_EQ accepts.
    const double t = static_cast<double>(33.3f) * 0.017453292519943295;
    EXPECT_DOUBLE_EQ(corners[0].x, 5 + (-5) * std::cos(t) - (-2) * std::sin(t));
    EXPECT_DOUBLE_EQ(corners[0].y, 2 + (-5) * std::sin(t) + (-2) * std::cos(t));
}

TEST(DoubleRectTest, BoundsOfPoints) {
    struct Case {
        std::vector<DoublePoint> points;
        DoubleRect expected;
    } cases[] = {
        {{}, {0, 0, 0, 0}},
        {{{5, 5}}, {0, 0, 0, 0}},  // a short list gives the zero rect
        {{{1, 1}, {3, 2}}, {1, 1, 4, 3}},
        {{{3, 2}, {1, 1}}, {1, 1, 4, 3}},
        {{{-2.5, 7}, {4, -1}, {0, 0}, {1, 9}}, {-2.5, -1, 5, 10}},
        {{{2, 2}, {2, 2}}, {2, 2, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points.size());
        // Right and bottom are the largest coordinates plus 1, so (1, 1) and (3, 2) give {1, 1, 4,
        // 3}. Two equal points are enough for a 1 by 1 rectangle, while a single point is not.
        EXPECT_EQ(DoubleRect::BoundsOfPoints(c.points), c.expected);
    }
}

TEST(DoubleRectTest, BoundsOfQuadIsNeverEmpty) {
    struct Case {
        DoubleQuad quad;
        DoubleRect expected;
    } cases[] = {
        {{DoublePoint{5, 5}, DoublePoint{5, 5}, DoublePoint{5, 5}, DoublePoint{5, 5}},
         {5, 5, 5 + 0.001, 5 + 0.001}},
        {{DoublePoint{0, 0}, DoublePoint{10, 0}, DoublePoint{10, 5}, DoublePoint{0, 5}}, {0, 0, 10, 5}},
        {{DoublePoint{3, 1}, DoublePoint{1, 3}, DoublePoint{-1, 1}, DoublePoint{1, -1}},
         {-1, -1, 3 + 0.001, 3}},
        // Points that only reach the first point's 0.001 square leave it as it is.
        {{DoublePoint{2, 2}, DoublePoint{2.0005, 2.0005}, DoublePoint{2, 2}, DoublePoint{2, 2}},
         {2, 2, 2 + 0.001, 2 + 0.001}},
    };
    for (const Case& c : cases) {
        // The first corner opens a 0.001 square and the others extend it. In the diamond the first
        // corner is the rightmost, so right stays at 3 + 0.001, while bottom is replaced by
        // exactly 3.
        const DoubleRect r = DoubleRect::BoundsOfQuad(c.quad);
        EXPECT_EQ(r, c.expected);
        EXPECT_FALSE(r.IsEmpty());
        EXPECT_EQ(BoundingRectOfCorners(c.quad), r);
    }
}

}  // namespace
}  // namespace tamborelle
