// EllipticalArc: the 17-point quadratic approximation of a rotated ellipse.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/geometry/EllipticalArc.h"
#include "core/geometry/GeometryTestSupport.h"

namespace tamborelle {
namespace {

using Points = std::vector<DoublePoint>;
using test::PointNear;

// Approximates ellipses by eight quadratic pieces and compares the points with the ellipse itself.
// Neighbouring pieces share an end point, which gives 2 * 8 + 1 = 17 points: even indices lie on
// the curve, odd ones are control points. This helper puts a dummy point in the list first, so an
// implementation that replaced the list instead of appending would lose a point and fail the size
// checks.
Points Approximate(const DoublePoint& c, double a, double b, double theta) {
    Points out = {{-1, -1}};  // appended to, not replaced
    EllipticalArc(c, a, b, theta).AppendQuadraticBeziers(out);
    out.erase(out.begin());
    return out;
}

TEST(EllipticalArcTest, Circle) {
    const Points out = Approximate({0, 0}, 10, 10, 0);
    ASSERT_EQ(out.size(), 17u);
    EXPECT_TRUE(PointNear(out.front(), {10, 0}, 1e-12));
    EXPECT_TRUE(PointNear(out.back(), {10, 0}, 1e-12));
    // Curve point 2k lies at parameter k * pi / 4, so index 8 is half a turn and index 4 a
    // quarter.
    EXPECT_TRUE(PointNear(out[8], {-10, 0}, 1e-12));
    EXPECT_TRUE(PointNear(out[4], {0, 10}, 1e-12));  // +y after a quarter: clockwise on screen
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double r = std::hypot(out[i].x, out[i].y);
        // A control point is where the tangents at both ends of a 45 degree piece meet, halfway
        // between them in angle, at radius 10 / cos(22.5 degrees), about 10.82.
        EXPECT_NEAR(r, i % 2 ? 10 / std::cos(std::numbers::pi / 8) : 10, 1e-12) << i;
    }
}

TEST(EllipticalArcTest, RotationAndCentre) {
    const Points turned = Approximate({0, 0}, 10, 10, std::numbers::pi / 2);
    EXPECT_TRUE(PointNear(turned.front(), {0, 10}, 1e-12));
    const Points moved = Approximate({5, -3}, 20, 10, std::numbers::pi / 2);
    // The turn points the semi-axis of 20 along +y, so the start is -3 + 20 = 17. The semi-axis of
    // 10 then points along -x, which puts index 4 at x = 5 - 10 = -5.
    EXPECT_TRUE(PointNear(moved.front(), {5, 17}, 1e-12));
    EXPECT_TRUE(PointNear(moved[4], {-5, -3}, 1e-12));
}

TEST(EllipticalArcTest, EllipseAlternatesCurveAndControlPoints) {
    const Points out = Approximate({0, 0}, 20, 10, 0);
    ASSERT_EQ(out.size(), 17u);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The ellipse equation with 20 and 10 squared: 1 on the curve, more than 1 outside, where
        // control points must lie.
        const double f = out[i].x * out[i].x / 400 + out[i].y * out[i].y / 100;
        if (i % 2 == 0) {
            EXPECT_NEAR(f, 1, 1e-12) << i;
        } else {
            EXPECT_GT(f, 1) << i;
        }
    }
}

// Property: each control point lies on both end tangents, and the quadratic pieces
// stay close to the ellipse.
TEST(EllipticalArcTest, PiecesFollowTheEllipse) {
    test::Random random(16);
    for (int i = 0; i < 300; ++i) {
        const DoublePoint c = random.Point(-100, 100);
        // Semi-axes of at least 1 keep the end tangents of a piece from being parallel, so they
        // have a proper intersection.
        const double a = random.Uniform(1, 100), b = random.Uniform(1, 100), theta = random.Uniform(-4, 4);
        const EllipticalArc arc(c, a, b, theta);
        Points out;
        arc.AppendQuadraticBeziers(out);
        ASSERT_EQ(out.size(), 17u);
        for (int k = 0; k < 8; ++k) {
            const double eta0 = k * std::numbers::pi / 4, eta1 = (k + 1) * std::numbers::pi / 4;
            const DoublePoint p0 = out[2 * k], control = out[2 * k + 1], p1 = out[2 * k + 2];
            EXPECT_TRUE(PointNear(p0, arc.PointAt(eta0), 1e-9));
            const auto offTangent = [](const DoublePoint& from, const DoublePoint& to,
                                       const DoublePoint& tangent) {
                // The cross product divided by the tangent's length is the distance from the
                // tangent line. The sign is dropped, so it does not matter on which side the point
                // lies.
                return std::fabs((to.x - from.x) * tangent.y - (to.y - from.y) * tangent.x) /
                       std::hypot(tangent.x, tangent.y);
            };
            EXPECT_LE(offTangent(p0, control, arc.TangentAt(eta0)), 1e-9 * (a + b));
            EXPECT_LE(offTangent(p1, control, arc.TangentAt(eta1)), 1e-9 * (a + b));
            // The piece's midpoint against the ellipse point at the middle parameter.
            const DoublePoint middle = p0 * 0.25 + control * 0.5 + p1 * 0.25;
            // A quadratic piece at its middle weighs its points 1/4, 1/2, 1/4. On a circle that
            // point lies about 0.3 percent outside, so a limit of 1 percent leaves room.
            EXPECT_LE(test::Distance(middle, arc.PointAt((eta0 + eta1) / 2)), 0.01 * std::max(a, b)) << i;
        }
    }
}

// A flat ellipse (one semi-axis 0) or a point has parallel tangents: the control
// points were 0/0 or rounding noise; they are now the chords' midpoints.
TEST(EllipticalArcTest, DegenerateEllipsesStayOnTheirSegment) {
    struct Case {
        double a, b, theta;
    } cases[] = {{0, 10, 0.7}, {10, 0, 0.7}, {0, 0, 0}, {0, 10, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.a + k.b + k.theta);
        const EllipticalArc arc({3, 4}, k.a, k.b, k.theta);
        const Points out = EllipseOutline({3, 4}, k.a, k.b, k.theta);
        ASSERT_EQ(out.size(), 17u);
        for (std::size_t i = 0; i < out.size(); ++i) {
            ASSERT_TRUE(std::isfinite(out[i].x) && std::isfinite(out[i].y)) << i;
            // On the segment of the flat ellipse: within max(a, b) of the centre, on its axis.
            const DoublePoint d = out[i] - DoublePoint{3, 4};
            // With a above 0 the segment runs along (cosTheta, sinTheta), otherwise along the
            // perpendicular; this is the signed distance from the centre on that axis.
            const double along =
                k.a > 0 ? d.x * arc.cosTheta + d.y * arc.sinTheta : -d.x * arc.sinTheta + d.y * arc.cosTheta;
            EXPECT_LE(std::fabs(along), std::max(k.a, k.b) + 1e-12) << i;
            // The full distance equals the part along the axis only if the point has not left the
            // axis sideways.
            EXPECT_NEAR(std::hypot(d.x, d.y), std::fabs(along), 1e-9) << i;
        }
        for (int s = 0; s < 8; ++s) {
            EXPECT_TRUE(PointNear(out[2 * s + 1], (out[2 * s] + out[2 * s + 2]) * 0.5, 1e-12)) << s;
        }
    }
}

TEST(EllipticalArcTest, EllipseOutlineIsTheWholeEllipse) {
    EXPECT_EQ(EllipseOutline({1, 2}, 30, 7, 0.3), Approximate({1, 2}, 30, 7, 0.3));
    const EllipticalArc arc({0, 0}, 1, 2, 0.5);
    EXPECT_EQ(arc.eta1, 0);
    // The parameter range is one full turn, so the outline ends where it started.
    EXPECT_EQ(arc.eta2, 6.283185307179586);
    EXPECT_DOUBLE_EQ(arc.cosTheta, std::cos(0.5));
    EXPECT_DOUBLE_EQ(arc.sinTheta, std::sin(0.5));
}

}  // namespace
}  // namespace tamborelle
