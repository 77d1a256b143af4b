// DoubleRect::ClipSegment, Cohen–Sutherland clipping against the closed rect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/geometry/DoubleRect.h"
#include "core/geometry/GeometryTestSupport.h"

namespace tamborelle {
namespace {

using test::PointNear;

// Top is 0 and bottom is 10, so y grows downward, and "above" in the case names means a negative
// y.
constexpr DoubleRect kRect{0, 0, 10, 10};

TEST(ClipSegmentTest, Table) {
    // The two corner cases differ by one unit. The line from {-5, 5} to {5, -5} has x + y = 0 and
    // meets the rect in {0, 0} alone, which counts as a hit on a closed rect and collapses both
    // ends onto that point. With x + y = -1 the line crosses x = 0 at y = -1 and y = 0 at x = -1,
    // both outside.
    struct Case {
        const char* name;
        DoublePoint p1, p2;
        bool result;
        DoublePoint q1, q2;  // expected ends (the entry values when the result is false)
    } cases[] = {
        {"wholly left", {-5, 1}, {-1, 9}, false, {-5, 1}, {-1, 9}},
        {"wholly above", {-5, -1}, {15, -2}, false, {-5, -1}, {15, -2}},
        {"inside", {1, 2}, {3, 4}, true, {1, 2}, {3, 4}},
        {"along the top border", {0, 0}, {10, 0}, true, {0, 0}, {10, 0}},
        {"along the right border", {10, -5}, {10, 15}, true, {10, 0}, {10, 10}},
        {"through horizontally", {-5, 5}, {15, 5}, true, {0, 5}, {10, 5}},
        {"through vertically, reversed", {5, 20}, {5, -20}, true, {5, 10}, {5, 0}},
        {"diagonal corner to corner", {-5, -5}, {15, 15}, true, {0, 0}, {10, 10}},
        {"from inside out", {5, 5}, {5, 25}, true, {5, 5}, {5, 10}},
        {"touching a corner only", {-5, 5}, {5, -5}, true, {0, 0}, {0, 0}},
        {"missing a corner, no shared bit", {-6, 5}, {5, -6}, false, {-6, 5}, {5, -6}},
        {"a point inside", {3, 3}, {3, 3}, true, {3, 3}, {3, 3}},
        {"a point outside", {13, 3}, {13, 3}, false, {13, 3}, {13, 3}},
        {"a point on the border", {10, 10}, {10, 10}, true, {10, 10}, {10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ClipSegment moves its arguments in place, so it gets copies and the table entry stays
        // available for the comparison after a rejection.
        DoublePoint p1 = c.p1, p2 = c.p2;
        EXPECT_EQ(kRect.ClipSegment(p1, p2), c.result);
        EXPECT_TRUE(PointNear(p1, c.q1, 1e-12));
        EXPECT_TRUE(PointNear(p2, c.q2, 1e-12));
        if (!c.result) {
            EXPECT_EQ(p1, c.p1);  // restored bit for bit
            EXPECT_EQ(p2, c.p2);
        }
    }
}

TEST(ClipSegmentTest, ThroughTheRectEndsOnTheBorder) {
    DoublePoint p1{-3, 2}, p2{14, 7};
    ASSERT_TRUE(kRect.ClipSegment(p1, p2));
    // The coordinate on the crossed border must equal that border exactly; only the other,
    // interpolated one gets a tolerance.
    EXPECT_EQ(p1.x, 0);
    EXPECT_EQ(p2.x, 10);
    // The segment spans 17 in x and 5 in y. It reaches x = 0 after 3 of the 17 units, at y of
    // about 2.88, and x = 10 after 13, at y of about 5.82.
    EXPECT_NEAR(p1.y, 2 + 5 * 3.0 / 17, 1e-12);
    EXPECT_NEAR(p2.y, 2 + 5 * 13.0 / 17, 1e-12);
}

// Liang–Barsky: the parameter interval of the segment that lies in the closed rect.
bool ReferenceClip(const DoubleRect& r, DoublePoint a, DoublePoint b, double& t0, double& t1) {
    // Start with the whole segment; each border can only narrow the interval.
    t0 = 0;
    t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    // For each border, in the order left, right, top, bottom, the point at parameter t is inside
    // while t * p <= q. Both arrays must keep the same order.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - r.left, r.right - a.x, a.y - r.top, r.bottom - a.y};
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to this border never crosses it, and dividing by p would be
        // meaningless. It is out if it starts beyond the border; q == 0 lies on the border and
        // stays in.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        // Negative p means the segment is entering across this border, otherwise it is leaving.
        // From {-5, 5} to {15, 5} in a rect from 0 to 10, left gives -5 / -20 = 0.25 and right
        // gives 15 / 20 = 0.75.
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
    }
    // Equal parameters mean contact in a single point, which the closed rect accepts.
    return t0 <= t1;
}

// Property: a clipped segment never leaves the closed rect, lies on the original
// segment, and agrees with an independent clipper away from borderline cases.
TEST(ClipSegmentTest, NeverReturnsASegmentOutsideTheRect) {
    test::Random random(7);
    int clipped = 0, rejected = 0;
    for (int i = 0; i < 20000; ++i) {
        // Only left and top of r are used. The rect below adds at least 0.001 to each, so it
        // always has a positive width and height.
        const DoubleRect r{random.Uniform(-100, 100), random.Uniform(-100, 100), 0, 0};
        const DoubleRect rect{r.left, r.top, r.left + random.Uniform(0.001, 200),
                              r.top + random.Uniform(0.001, 200)};
        const DoublePoint a = random.Point(-400, 400), b = random.Point(-400, 400);
        DoublePoint p1 = a, p2 = b;
        const bool result = rect.ClipSegment(p1, p2);
        double t0, t1;
        const bool expected = ReferenceClip(rect, a, b, t0, t1);
        const double length = test::Distance(a, b);
        if (result) {
            ++clipped;
            for (const DoublePoint& p : {p1, p2}) {
                // Containment is checked without any tolerance, while the distance from the
                // original segment may show rounding in proportion to its length.
                EXPECT_GE(p.x, rect.left);
                EXPECT_LE(p.x, rect.right);
                EXPECT_GE(p.y, rect.top);
                EXPECT_LE(p.y, rect.bottom);
                EXPECT_LE(test::DistanceToSegment(p, a, b), 1e-9 * (1 + length));
            }
            if (expected) {
                // Pairing p1 with t0 and p2 with t1 also checks that the ends keep their order.
                EXPECT_TRUE(PointNear(p1, a + (b - a) * t0, 1e-9 * (1 + length)));
                EXPECT_TRUE(PointNear(p2, a + (b - a) * t1, 1e-9 * (1 + length)));
            } else {
                ADD_FAILURE() << "clipped a segment that misses the rect";
            }
        } else {
            ++rejected;
            EXPECT_EQ(p1, a);
            EXPECT_EQ(p2, b);
            // Only a graze within rounding of a corner may be rejected by one clipper alone.
            if (expected) {
                // The product is the length of the piece inside the rect according to the
                // reference.
                EXPECT_LE((t1 - t0) * length, 1e-9 * (1 + length));
            }
        }
    }
    // Both outcomes must occur often, or the checks in one of the branches would prove little.
    EXPECT_GT(clipped, 1000);
    EXPECT_GT(rejected, 1000);
}

// A segment through a corner, where a rounded crossing lands one unit outside the
// other border: the end point used to bounce between the two borders forever.
TEST(ClipSegmentTest, SegmentThroughACornerEndsAtTheCorner) {
    // Hexadecimal literals fix every bit of these values, on which the rounding depends. The
    // segment enters through the left border at y of about 14.1 and leaves at the right top
    // corner.
    const DoubleRect rect{-0x1.3d2a81fb8765cp+2, 0x1.249193af22c7dp+2, 0x1.5de885f5b52dap-2,
                          0x1.f3d16af4c9f1fp+3};
    DoublePoint p1{-0x1.208a04417362cp+3, 0x1.56f4b52fd9a9bp+4};
    DoublePoint p2{0x1.686479ddcf4dcp+4, -0x1.1b33bd9e074a6p+5};
    ASSERT_TRUE(rect.ClipSegment(p1, p2));
    EXPECT_EQ(p1.x, rect.left);
    EXPECT_EQ(p2, (DoublePoint{rect.right, rect.top}));
}

// Property: segments through the corners, many of which meet that rounding, end
// inside the rect, and only miss it when they miss it.
TEST(ClipSegmentTest, CornerGrazingSegmentsEndInside) {
    test::Random random(8);
    int clipped = 0;
    for (int i = 0; i < 200000; ++i) {
        const DoubleRect r{random.Uniform(-10, 10), random.Uniform(-10, 10), 0, 0};
        const DoubleRect rect{r.left, r.top, r.left + random.Uniform(0.001, 20),
                              r.top + random.Uniform(0.001, 20)};
        const DoublePoint corners[4] = {{rect.left, rect.top},
                                        {rect.right, rect.top},
                                        {rect.right, rect.bottom},
                                        {rect.left, rect.bottom}};
        const DoublePoint corner = corners[i % 4];
        const DoublePoint direction = random.Point(-1, 1);
        // The ends lie on opposite sides of the corner along one line, at independent distances,
        // so the segment passes through the corner except for rounding.
        const DoublePoint a = corner + direction * random.Uniform(0.01, 100);
        const DoublePoint b = corner - direction * random.Uniform(0.01, 100);
        DoublePoint p1 = a, p2 = b;
        if (rect.ClipSegment(p1, p2)) {
            ++clipped;
            for (const DoublePoint& p : {p1, p2}) {
                // ASSERT ends the test at the first point outside, rather than reporting up to
                // 200000 rounds.
                ASSERT_TRUE(p.x >= rect.left && p.x <= rect.right && p.y >= rect.top && p.y <= rect.bottom)
                    << i;
            }
        } else {
            EXPECT_EQ(p1, a);
            EXPECT_EQ(p2, b);
            double t0, t1;
            if (ReferenceClip(rect, a, b, t0, t1)) {
                EXPECT_LE((t1 - t0) * test::Distance(a, b), 1e-9 * (1 + test::Distance(a, b))) << i;
            }
        }
    }
    // About half of the random directions lead into the rect from a given corner, roughly 100000
    // rounds, so this bound leaves ample room.
    EXPECT_GT(clipped, 50000);
}

}  // namespace
}  // namespace tamborelle
