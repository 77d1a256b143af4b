// Angles and point operations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/geometry/GeometryTestSupport.h"
#include "core/geometry/PointGeometry.h"

namespace tamborelle {
namespace {

using test::PointNear;

TEST(PointGeometryTest, PointArithmetic) {
    DoublePoint p{1, 2};
    DoublePoint& same = (p += DoublePoint{0.5, -4});
    EXPECT_EQ(&same, &p);
    EXPECT_EQ(p, (DoublePoint{1.5, -2}));
    static_assert(DoublePoint{1, 2} + DoublePoint{3, 4} == DoublePoint{4, 6});
    static_assert(DoublePoint{1, 2} - DoublePoint{3, 5} == DoublePoint{-2, -3});
    static_assert(DoublePoint{1, 2} * 3.0 == DoublePoint{3, 6});
    static_assert(Dot(DoublePoint{1, 2}, DoublePoint{3, 4}) == 11);
}

TEST(PointGeometryTest, NormalizeAngleDegrees) {
    struct Case {
        double in, out;
    } cases[] = {
        {0, 0},   {-360, 0}, {-90, 270},  {720, 0},       {359.5, 359.5}, {-1e-20, 0},    {360, 0},
        {90, 90}, {-720, 0}, {-450, 270}, {1e-20, 1e-20}, {-359.5, 0.5},  {725.25, 5.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const double r = NormalizeAngleDegrees(c.in);
        EXPECT_EQ(r, c.out);
        EXPECT_GE(r, 0.0);
        EXPECT_LT(r, 360.0);
    }
    EXPECT_FALSE(std::signbit(NormalizeAngleDegrees(-0.0)));
}

TEST(PointGeometryTest, NormalizeAngleDegreesStaysInRange) {
    test::Random random(3);
    for (int i = 0; i < 10000; ++i) {
        const double a = random.Uniform(-1e6, 1e6) * (i % 2 ? 1 : 1e-9);
        const double r = NormalizeAngleDegrees(a);
        ASSERT_GE(r, 0.0) << a;
        ASSERT_LT(r, 360.0) << a;
        EXPECT_NEAR(std::remainder(r - a, 360.0), 0.0, 1e-9 * (1 + std::fabs(a)));
    }
}

TEST(PointGeometryTest, AngleOfPointAroundCenter) {
    const DoublePoint c{3, 4};
    struct Case {
        DoublePoint p;
        double angle;
    } cases[] = {
        {{3, -6}, 0},    // 10 above
        {{13, 4}, 90},   // 10 right
        {{3, 14}, 180},  // 10 below
        {{-7, 4}, 270},  // 10 left
        {{3, 4}, 0},     // the centre itself
        {{13, -6}, 45}, {{13, 14}, 135}, {{-7, 14}, 225}, {{-7, -6}, 315},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::PrintToString(k.p));
        EXPECT_NEAR(AngleOfPointAroundCenter(k.p, c), k.angle, 1e-12);
    }
}

TEST(PointGeometryTest, RotatePointAboutCenter) {
    DoublePoint p{1, 0};
    RotatePointAboutCenter(p, 90, {0, 0});
    EXPECT_TRUE(PointNear(p, {0, 1}, 1e-15));  // +x turns toward +y: clockwise on screen

    DoublePoint q{12.3456789, -9.87654321};
    const DoublePoint before = q;
    RotatePointAboutCenter(q, 0, {5, 5});
    EXPECT_EQ(std::memcmp(&q, &before, sizeof q), 0);  // exactly 0: bit for bit untouched

    DoublePoint r{7, 5};
    RotatePointAboutCenter(r, 180, {5, 5});
    EXPECT_TRUE(PointNear(r, {3, 5}, 1e-14));
    RotatePointAboutCenter(r, -90, {5, 5});
    EXPECT_TRUE(PointNear(r, {5, 7}, 1e-14));
}

// Rotation and bearing agree: rotating a point by d degrees adds d to its bearing.
TEST(PointGeometryTest, RotationAddsToTheBearing) {
    test::Random random(4);
    for (int i = 0; i < 2000; ++i) {
        const DoublePoint c = random.Point(-100, 100);
        DoublePoint p = random.Point(-100, 100);
        const double before = AngleOfPointAroundCenter(p, c);
        const double turn = random.Uniform(-720, 720);
        const double radius = test::Distance(p, c);
        RotatePointAboutCenter(p, turn, c);
        EXPECT_NEAR(test::Distance(p, c), radius, 1e-9);
        const double after = AngleOfPointAroundCenter(p, c);
        EXPECT_NEAR(std::remainder(after - before - turn, 360.0), 0.0, 1e-7);
    }
}

TEST(PointGeometryTest, PlaceAndExtendAlongTheRay) {
    const DoublePoint c{1, 1};
    EXPECT_TRUE(PointNear(PlacePointAtDistance({4, 5}, 10, c), {7, 9}, 1e-12));
    EXPECT_TRUE(PointNear(PlacePointAtDistance({4, 5}, 2.5, c), {2.5, 3}, 1e-12));
    EXPECT_TRUE(PointNear(ExtendPointFromCenter({4, 5}, 5, c), {7, 9}, 1e-12));
    EXPECT_TRUE(PointNear(ExtendPointFromCenter({4, 5}, -2.5, c), {2.5, 3}, 1e-12));
    EXPECT_TRUE(PointNear(MovePointTowards({4, 5}, 10, c), {7, 9}, 1e-12));
    // Zero distance from the centre: the point itself.
    EXPECT_EQ(PlacePointAtDistance(c, 10, c), c);
    EXPECT_EQ(ExtendPointFromCenter(c, 10, c), c);
    EXPECT_EQ(MovePointTowards(c, 3, c), c);
}

TEST(PointGeometryTest, ClosestPointOnSegment) {
    const DoublePoint a{0, 0}, b{10, 0};
    struct Case {
        DoublePoint p, expected;
    } cases[] = {
        {{5, 3}, {5, 0}},
        {{-4, 3}, {0, 0}},    // t raised to 0
        {{14, -3}, {10, 0}},  // t lowered to 1
        {{10, 0}, {10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.p));
        EXPECT_EQ(ClosestPointOnSegment(c.p, a, b), c.expected);
        DoublePoint out;
        ClosestPointOnSegment(c.p, a, b, out);
        EXPECT_EQ(out, c.expected);
    }
    // A segment shorter than 1e-8 in both axes gives a.
    EXPECT_EQ(ClosestPointOnSegment({5, 5}, {1, 1}, {1 + 9e-9, 1 - 9e-9}), (DoublePoint{1, 1}));
    EXPECT_EQ(ClosestPointOnSegment({5, 5}, {1, 1}, {1, 1}), (DoublePoint{1, 1}));
    // Long in one axis only: a true projection.
    EXPECT_TRUE(PointNear(ClosestPointOnSegment({5, 5}, {0, 0}, {1e-9, 10}), {5e-10, 5}, 1e-9));
}

TEST(PointGeometryTest, ClampPointToRect) {
    const DoubleRect r{0, 0, 10, 10};
    struct Case {
        DoublePoint p, expected;
    } cases[] = {
        // Inside, the top-left corner included: unchanged.
        {{5, 5}, {5, 5}},
        {{0, 0}, {0, 0}},
        // On the exclusive right or bottom edge: outside, and its nearest border point is itself.
        {{10, 5}, {10, 5}},
        {{5, 10}, {5, 10}},
        // Outside: to the nearest border point.
        {{5, -1}, {5, 0}},
        {{-3, 4}, {0, 4}},
        {{14, 7}, {10, 7}},
        {{5, 12}, {5, 10}},
        {{13, 14}, {10, 10}},
        // A tie between the top and left edges keeps the earlier one (the same corner).
        {{-2, -2}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.p));
        DoublePoint p = c.p;
        ClampPointToRect(p, r);
        EXPECT_EQ(p, c.expected);
    }
    // An empty rect: every point is outside and goes to the degenerate border.
    DoublePoint p{7, 8};
    ClampPointToRect(p, {3, 3, 3, 3});
    EXPECT_EQ(p, (DoublePoint{3, 3}));
}

TEST(PointGeometryTest, PointInRectCircle) {
    struct Case {
        DoubleRect r;
        DoublePoint p;
        double minRadius;
        bool inside;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5}, 0, true},
        {{0, 0, 10, 10}, {10, 5}, 0, true},  // radius h = 5 reaches exactly
        {{0, 0, 10, 10}, {10.01, 5}, 0, false},
        {{0, 0, 10, 10}, {12, 5}, 7, true},   // the minimum radius wins over h
        {{0, 5, 10, 5}, {5, 5}, 100, false},  // zero height: false even at the centre
        {{0, 10, 10, 0}, {5, 5}, 3, true},    // negative height falls back to the minimum
        {{0, 10, 10, 0}, {5, 9}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.r) + " " + ::testing::PrintToString(c.p));
        EXPECT_EQ(PointInRectCircle(c.r, c.p, c.minRadius), c.inside);
    }
}

TEST(PointGeometryTest, IsSeparatingEdge) {
    const DoubleQuad right{DoublePoint{2, 0}, DoublePoint{3, 0}, DoublePoint{3, 1}, DoublePoint{2, 1}};
    // The line x = 1 (downward) separates the quad at x >= 2 from a reference at x = 0.
    EXPECT_TRUE(IsSeparatingEdge({1, 0}, {1, 1}, {0, 0}, right));
    EXPECT_TRUE(IsSeparatingEdge({1, 1}, {1, 0}, {0, 0}, right));  // either direction
    EXPECT_TRUE(EdgeSeparatesPoints({1, 0}, {1, 1}, {0, 0}, right));
    // The reference on the quad's side: no separation.
    EXPECT_FALSE(IsSeparatingEdge({1, 0}, {1, 1}, {5, 0}, right));
    // One quad point across the line.
    const DoubleQuad straddling{DoublePoint{2, 0}, DoublePoint{3, 0}, DoublePoint{3, 1}, DoublePoint{0.5, 1}};
    EXPECT_FALSE(IsSeparatingEdge({1, 0}, {1, 1}, {0, 0}, straddling));
    // A point on the line counts on the non-negative side.
    const DoubleQuad touching{DoublePoint{1, 0.5}, DoublePoint{3, 0}, DoublePoint{3, 1}, DoublePoint{2, 1}};
    // Direction (1,0)->(1,1): side of q is -(q.x - 1) >= 0, true for x <= 1. The
    // reference (0, 0) is on the non-negative side, and so is the touching point.
    EXPECT_FALSE(IsSeparatingEdge({1, 0}, {1, 1}, {0, 0}, touching));
    // Reversed direction: the reference is negative, the touching point still non-negative.
    EXPECT_TRUE(IsSeparatingEdge({1, 1}, {1, 0}, {0, 0}, touching));
}

}  // namespace
}  // namespace tamborelle
