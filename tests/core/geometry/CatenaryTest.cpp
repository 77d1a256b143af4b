// The hanging rope: CatenaryBetween and SampleCatenary.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/geometry/Catenary.h"
#include "core/geometry/GeometryTestSupport.h"

namespace tamborelle {
namespace {

using Points = std::vector<DoublePoint>;
using test::PointNear;

TEST(CatenaryTest, TautAndVerticalRopes) {
    struct Case {
        const char* name;
        DoublePoint p1, p2;
        double length;
        Points expected;
    } cases[] = {
        {"shorter than the distance", {10, 0}, {0, 0}, 5, {{0, 0}, {10, 0}}},
        {"exactly the distance", {0, 0}, {3, 4}, 5, {{0, 0}, {3, 4}}},
        {"zero length between equal anchors", {2, 2}, {2, 2}, 0, {{2, 2}, {2, 2}}},
        {"not a number", {0, 0}, {3, 4}, std::nan(""), {{0, 0}, {3, 4}}},
        {"anchors above each other", {0, 0}, {0.005, 100}, 200, {{0, 0}, {0.0025, 150}, {0.005, 100}}},
        {"equal x keeps the first anchor first", {0, 100}, {0, 0}, 300, {{0, 100}, {0, 200}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool isStraight = false;
        const Points out = CatenaryBetween(c.p1, c.p2, c.length, isStraight);
        EXPECT_TRUE(isStraight);
        ASSERT_EQ(out.size(), c.expected.size());
        for (std::size_t i = 0; i < out.size(); ++i)
            EXPECT_TRUE(PointNear(out[i], c.expected[i], 1e-12)) << i;
    }
}

TEST(CatenaryTest, SymmetricRope) {
    bool isStraight = true;
    const Points out = CatenaryBetween({0, 0}, {100, 0}, 150, isStraight);
    EXPECT_FALSE(isStraight);
    ASSERT_EQ(out.size(), 51u);
    EXPECT_EQ(out.front().x, 0);
    EXPECT_EQ(out.back().x, 100);
    EXPECT_NEAR(out.front().y, 0, 1e-9);
    EXPECT_NEAR(out.back().y, 0, 1e-9);
    for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_NEAR(out[i].x + out[out.size() - 1 - i].x, 100, 1e-9) << i;  // symmetric about x = 50
        EXPECT_NEAR(out[i].y, out[out.size() - 1 - i].y, 1e-9) << i;
        if (i > 0 && i + 1 < out.size()) {
            EXPECT_GT(out[i].y, 0) << i;  // hangs toward larger y
        }
    }
    // The samples: the ends, then the midpoints of 49 equal intervals.
    EXPECT_NEAR(out[1].x, 0.5 * 100 / 49, 1e-12);
    EXPECT_NEAR(out[25].x, 50, 1e-12);
    EXPECT_NEAR(out[49].x, 48.5 * 100 / 49, 1e-12);
}

TEST(CatenaryTest, AnchorOrderDoesNotMatter) {
    bool a = false, b = false;
    const Points forward = CatenaryBetween({-20, 30}, {80, -10}, 180, a);
    const Points backward = CatenaryBetween({80, -10}, {-20, 30}, 180, b);
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(a, b);
}

TEST(CatenaryTest, SampleCatenaryUsesOnlyTheAnchorsX) {
    const Points out = SampleCatenary(-10, {0, 1234}, {20, -99}, 10, 30);
    ASSERT_EQ(out.size(), 51u);
    EXPECT_DOUBLE_EQ(out.front().y, -10 * std::cosh(-1.0) + 30);
    EXPECT_DOUBLE_EQ(out.back().y, -10 * std::cosh(1.0) + 30);
    EXPECT_DOUBLE_EQ(out[25].y, -10 + 30);  // x = 10, the lowest point
}

// A length one unit above the distance, where rounding makes the slack ratio exactly
// 1: the Newton iteration creeps toward 0 and the rope comes out straight to a
// thousandth of a pixel, not NaN.
TEST(CatenaryTest, BarelySlackRope) {
    const DoublePoint p1{0, 0}, p2{468.22156458799384, -77.89300003858477};
    const double length = std::nextafter(test::Distance(p1, p2), 1e9);
    bool isStraight = true;
    const Points out = CatenaryBetween(p1, p2, length, isStraight);
    EXPECT_FALSE(isStraight);
    ASSERT_EQ(out.size(), 51u);
    EXPECT_TRUE(PointNear(out.front(), p1, 1e-6));
    EXPECT_TRUE(PointNear(out.back(), p2, 1e-6));
    for (const DoublePoint& p : out)
        EXPECT_LE(test::DistanceToSegment(p, p1, p2), 1e-3);
}

// Property: the rope passes through both anchors, is as long as asked, and hangs
// below the straight line between the anchors.
TEST(CatenaryTest, RopeMeetsItsAnchorsAndLength) {
    test::Random random(12);
    for (int i = 0; i < 2000; ++i) {
        const DoublePoint p1 = random.Point(-500, 500);
        const DoublePoint p2 = p1 + DoublePoint{random.Uniform(0.02, 800), random.Uniform(-800, 800)};
        const double distance = test::Distance(p1, p2);
        const double length = distance * (1 + std::pow(10.0, random.Uniform(-6, 1)));
        bool isStraight = true;
        const Points out = CatenaryBetween(i % 2 ? p1 : p2, i % 2 ? p2 : p1, length, isStraight);
        ASSERT_FALSE(isStraight);
        ASSERT_EQ(out.size(), 51u);
        const double tolerance = 1e-6 * length;
        EXPECT_TRUE(PointNear(out.front(), p1, tolerance)) << i;
        EXPECT_TRUE(PointNear(out.back(), p2, tolerance)) << i;
        double polyline = 0;
        for (std::size_t k = 0; k + 1 < out.size(); ++k)
            polyline += test::Distance(out[k], out[k + 1]);
        EXPECT_LE(polyline, length * (1 + 1e-9)) << i;  // a polyline through the curve is shorter
        EXPECT_GE(polyline, length * (1 - 2e-3)) << i;  // but only by the sampling
        for (const DoublePoint& p : out) {
            const double chordY = p1.y + (p2.y - p1.y) * (p.x - p1.x) / (p2.x - p1.x);
            EXPECT_GE(p.y, chordY - tolerance) << i;
            EXPECT_FALSE(std::isnan(p.y)) << i;
        }
    }
}

}  // namespace
}  // namespace tamborelle
