// The rational B-spline curve IGCurve2D: evaluation, derivative, nearest parameter, errors.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/geometry/GeometryTestSupport.h"
#include "core/geometry/IGCurve2D.h"

namespace tamborelle {
namespace {

IGPoint2D Bezier(const IGPoint2D& a, const IGPoint2D& b, const IGPoint2D& c, double t) {
    const double s = 1 - t;
    return {s * s * a.x + 2 * s * t * b.x + t * t * c.x, s * s * a.y + 2 * s * t * b.y + t * t * c.y};
}

double Distance(const IGPoint2D& a, const IGPoint2D& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The message an IG error carries (and echoes to standard output).
template <typename F>
std::string ErrorText(F&& f) {
    testing::internal::CaptureStdout();
    try {
        f();
    } catch (const IGraphicException& e) {
        const std::string echoed = testing::internal::GetCapturedStdout();
        return e.what() + std::string("|") + echoed;
    }
    testing::internal::GetCapturedStdout();
    return "no exception";
}

const IGCurve2D kArch({0, 0}, {50, 100}, {100, 0});

TEST(IGCurve2DTest, ThreePointConstruction) {
    EXPECT_EQ(kArch.Knots(), (std::vector<double>{0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(kArch.Order(), 3u);
    EXPECT_EQ(kArch.ControlPointCount(), 3u);
    EXPECT_EQ(kArch.ControlPoint(1), (IGRPoint2D{50, 100, 1}));
    EXPECT_EQ(kArch.Bounds(), (IGRect2D{0, 0, 100, 100}));
}

TEST(IGCurve2DTest, PointAndDerivative) {
    struct Case {
        double t;
        IGPoint2D point, derivative;
    } cases[] = {
        {0.5, {50, 50}, {100, 0}},
        {0, {0, 0}, {100, 200}},
        {1, {100, 0}, {100, -200}},  // the end of the range uses the last span
        {0.25, {25, 37.5}, {100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const IGPointAndDerivative r = kArch.PointAndDerivativeAt(c.t);
        EXPECT_NEAR(r.point.x, c.point.x, 1e-12);
        EXPECT_NEAR(r.point.y, c.point.y, 1e-12);
        EXPECT_NEAR(r.derivative.x, c.derivative.x, 1e-12);
        EXPECT_NEAR(r.derivative.y, c.derivative.y, 1e-12);
        const IGPointAndDerivative alias = kArch.PointAndDerivative(c.t);
        EXPECT_EQ(alias.point, r.point);
        const IGPoint2D p = kArch.PointAt(c.t, 2);
        EXPECT_NEAR(p.x, c.point.x, 1e-12);
        EXPECT_NEAR(p.y, c.point.y, 1e-12);
    }
}

// Property: the curve is the quadratic Bézier curve of its points, and the derivative
// matches a central difference.
TEST(IGCurve2DTest, MatchesTheBezierCurve) {
    test::Random random(14);
    for (int i = 0; i < 200; ++i) {
        const IGPoint2D a{random.Uniform(-100, 100), random.Uniform(-100, 100)};
        const IGPoint2D b{random.Uniform(-100, 100), random.Uniform(-100, 100)};
        const IGPoint2D c{random.Uniform(-100, 100), random.Uniform(-100, 100)};
        const IGCurve2D curve(a, b, c);
        for (double t = 0.05; t < 1; t += 0.1) {
            const IGPointAndDerivative r = curve.PointAndDerivativeAt(t);
            EXPECT_LE(Distance(r.point, Bezier(a, b, c, t)), 1e-10);
            const double h = 1e-6;
            const IGPoint2D ahead = Bezier(a, b, c, t + h), behind = Bezier(a, b, c, t - h);
            EXPECT_NEAR(r.derivative.x, (ahead.x - behind.x) / (2 * h), 1e-5);
            EXPECT_NEAR(r.derivative.y, (ahead.y - behind.y) / (2 * h), 1e-5);
        }
    }
}

TEST(IGCurve2DTest, ClosestParameter) {
    EXPECT_NEAR(kArch.ClosestParameter({50, 100}), 0.5, 1e-12);
    EXPECT_EQ(kArch.ClosestParameter({-10, 0}), 0);
    EXPECT_EQ(kArch.ClosestParameter({110, 0}), 1);  // exactly, without refinement
    EXPECT_NEAR(kArch.ClosestParameter({50, 50}), 0.5, 1e-12);
}

// Property: a point on the curve, or off it along the normal by less than the radius
// of curvature, gives back its own parameter up to the refinement's resolution.
TEST(IGCurve2DTest, ClosestParameterFindsPointsOnTheCurve) {
    test::Random random(15);
    for (int i = 0; i < 300; ++i) {
        const IGPoint2D a{random.Uniform(0, 100), random.Uniform(0, 100)};
        const IGPoint2D c{random.Uniform(0, 100), random.Uniform(0, 100)};
        // The control point off the chord's middle by at most the chord's length: no spikes.
        const IGPoint2D middle{(a.x + c.x) / 2, (a.y + c.y) / 2};
        const double chord = Distance(a, c);
        const IGPoint2D b{middle.x + random.Uniform(-0.5, 0.5) * chord,
                          middle.y + random.Uniform(-0.5, 0.5) * chord};
        const IGCurve2D curve(a, b, c);
        const double t = random.Uniform(0, 1);
        const IGPoint2D q = Bezier(a, b, c, t);
        const double found = curve.ClosestParameter(q);
        EXPECT_NEAR(found, t, 1.0 / 36) << i;
        // The point found is near q: within a refined segment's sag.
        EXPECT_LE(Distance(curve.PointAt(found, 2), q), 2e-3 * (chord + 1)) << i;
    }
}

TEST(IGCurve2DTest, Errors) {
    EXPECT_EQ(ErrorText([] { kArch.ControlPoint(3); }), "Parameter Exception: 4\n|Parameter Exception: 4\n");
    EXPECT_EQ(ErrorText([] { kArch.ControlPoint(2); }), "no exception");

    const IGCurve2D unset;  // never set up: order 0
    EXPECT_EQ(unset.Order(), 0u);
    const std::string internal = "Internal Exception: 1\n|Internal Exception: 1\n";
    EXPECT_EQ(ErrorText([&] { unset.ClosestParameter({1, 2}); }), internal);
    EXPECT_EQ(ErrorText([&] { unset.PointAndDerivativeAt(0.5); }), internal);
    EXPECT_EQ(ErrorText([&] { unset.PointAt(0.5, 0); }), internal);
    EXPECT_EQ(ErrorText([&] { unset.ControlPointCount(); }), internal);
    EXPECT_EQ(ErrorText([&] { unset.ControlPoint(0); }), internal);
    EXPECT_EQ(unset.Bounds(), IGRect2D{});

    IGPoint2D p{3, 4};
    EXPECT_EQ(CoordinateRef(p, 0), 3);
    CoordinateRef(p, 1) = 7;
    EXPECT_EQ(p.y, 7);
    EXPECT_EQ(ErrorText([&] { CoordinateRef(p, 2); }), "Parameter Exception: 2\n|Parameter Exception: 2\n");
    EXPECT_EQ(FormatIGMessage(IGMessage::Internal, -12), "Internal Exception: -12\n");
}

// A curve whose point count falls out of step with its control points.
class DesyncedCurve : public IGCurve2D {
  public:
    DesyncedCurve() : IGCurve2D({0, 0}, {1, 1}, {2, 0}) { fControlPoints.pop_back(); }
};

TEST(IGCurve2DTest, OutOfSyncCountIsAnAssertion) {
    const DesyncedCurve curve;
    EXPECT_EQ(ErrorText([&] { curve.ControlPointCount(); }),
              "fNumPoints is out of sync|Internal Assertion: fNumPoints is out of sync\n");
    EXPECT_EQ(ErrorText([&] { curve.Bounds(); }),
              "fNumPoints is out of sync|Internal Assertion: fNumPoints is out of sync\n");
}

// The weighted form: with the middle weight cos 45 degrees the curve is a quarter of
// the unit circle, which checks the rational point and derivative.
class QuarterCircle : public IGCurve2D {
  public:
    QuarterCircle() : IGCurve2D({1, 0}, {1, 1}, {0, 1}) {
        const double w = std::sqrt(0.5);
        fControlPoints[1] = {w, w, w};  // (1, 1) with weight w, in homogeneous form
    }
};

TEST(IGCurve2DTest, RationalCurveIsAConic) {
    const QuarterCircle circle;
    EXPECT_EQ(circle.Bounds(), (IGRect2D{0, 0, 1, 1}));
    for (double t = 0; t <= 1; t += 0.125) {
        const IGPointAndDerivative r = circle.PointAndDerivativeAt(t);
        EXPECT_NEAR(std::hypot(r.point.x, r.point.y), 1, 1e-12) << t;
        EXPECT_NEAR(r.point.x * r.derivative.x + r.point.y * r.derivative.y, 0, 1e-12) << t;  // tangent
        const double h = 1e-6;
        const IGPoint2D ahead = circle.PointAt(t + h, 2), behind = circle.PointAt(t - h, 2);
        EXPECT_NEAR(r.derivative.x, (ahead.x - behind.x) / (2 * h), 1e-6) << t;
        EXPECT_NEAR(r.derivative.y, (ahead.y - behind.y) / (2 * h), 1e-6) << t;
    }
    // The nearest point to (3, 1) lies on the radius through it, found to within
    // about half a refining segment (a refining segment spans some 0.045 radians here).
    const double t = circle.ClosestParameter({3, 1});
    const IGPoint2D p = circle.PointAt(t, 2);
    EXPECT_NEAR(std::atan2(p.y, p.x), std::atan2(1.0, 3.0), 0.025);
}

TEST(IGCurve2DTest, ParametersOutsideTheRangeStayInsideTheLists) {
    // Unsettled results, but the evaluation uses the end spans and reads no further.
    const IGPointAndDerivative before = kArch.PointAndDerivativeAt(-1);
    const IGPointAndDerivative after = kArch.PointAndDerivativeAt(2);
    EXPECT_TRUE(std::isfinite(before.point.x) && std::isfinite(after.point.y));
    const IGPoint2D far = kArch.PointAt(0.5, 99);
    EXPECT_NEAR(far.x, 50, 1e-12);
}

TEST(IGCurve2DTest, DistanceToSegment) {
    struct Case {
        IGPoint2D p, a, b;
        double s, distance;
    } cases[] = {
        {{5, 3}, {0, 0}, {10, 0}, 0.5, 3},
        {{-3, 4}, {0, 0}, {10, 0}, 0, 5},  // before a
        {{13, 4}, {0, 0}, {10, 0}, 1, 5},  // beyond b
        {{3, 4}, {0, 0}, {0, 0}, 0, 5},    // zero length
    };
    for (const Case& c : cases) {
        const IGSegmentDistance r = DistanceToSegment(c.p, c.a, c.b);
        EXPECT_DOUBLE_EQ(r.s, c.s);
        EXPECT_DOUBLE_EQ(r.distance, c.distance);
    }
}

TEST(IGCurve2DTest, InlineDoubleArray) {
    InlineDoubleArray small(6), large(7);
    EXPECT_FALSE(small.OnHeap());
    EXPECT_TRUE(large.OnHeap());
    for (std::size_t i = 0; i < 7; ++i)
        large[i] = static_cast<double>(i);
    EXPECT_EQ(large[6], 6);
    small[5] = 2.5;
    EXPECT_EQ(small[5], 2.5);
    EXPECT_EQ(small.size(), 6u);
}

}  // namespace
}  // namespace tamborelle
