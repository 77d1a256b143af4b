// QuadraticBezierFlattener, adaptive subdivision of a quadratic Bézier curve.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include "core/geometry/GeometryTestSupport.h"
#include "core/geometry/QuadraticBezierFlattener.h"

namespace tamborelle {
namespace {

using Points = std::vector<DoublePoint>;
using test::PointNear;

DoublePoint Bezier(const DoublePoint& p1, const DoublePoint& p2, const DoublePoint& p3, double t) {
    const double s = 1 - t;
    return p1 * (s * s) + p2 * (2 * s * t) + p3 * (t * t);
}

Points Flatten(const DoublePoint& p1, const DoublePoint& p2, const DoublePoint& p3, double scale = 1,
               double angleTolerance = 0) {
    Points out = {{99, 99}};  // Flatten empties the list first
    QuadraticBezierFlattener flattener(out);
    flattener.SetApproximationScale(scale);
    flattener.SetAngleTolerance(angleTolerance);
    flattener.Flatten(p1, p2, p3);
    return out;
}

TEST(QuadraticBezierFlattenerTest, Table) {
    struct Case {
        const char* name;
        DoublePoint p1, p2, p3;
        double scale, angleTolerance;
        Points expected;
    } cases[] = {
        {"straight: the middle point is dropped", {0, 0}, {5, 0}, {10, 0}, 1, 0, {{0, 0}, {10, 0}}},
        {"all three equal", {3, 4}, {3, 4}, {3, 4}, 1, 0, {{3, 4}, {3, 4}, {3, 4}}},
        {"control within 0.5 of the chord: one midpoint",
         {0, 0},
         {5, 0.4},
         {10, 0},
         1,
         0,
         {{0, 0}, {5, 0.2}, {10, 0}}},
        {"control beyond 0.5: split once",
         {0, 0},
         {5, 0.6},
         {10, 0},
         1,
         0,
         {{0, 0}, {2.5, 0.225}, {7.5, 0.225}, {10, 0}}},
        {"a larger scale gives more points",
         {0, 0},
         {5, 0.4},
         {10, 0},
         2,
         0,
         {{0, 0}, {2.5, 0.15}, {7.5, 0.15}, {10, 0}}},
        {"collinear, control beyond the end: kept once near it",
         {0, 0},
         {12, 0},
         {10, 0},
         1,
         0,
         {{0, 0}, {10.5, 0}, {10, 0}}},
        {"angle test passes", {0, 0}, {5, 0.4}, {10, 0}, 1, 0.5, {{0, 0}, {5, 0.2}, {10, 0}}},
        {"angle test fails: split",
         {0, 0},
         {5, 0.4},
         {10, 0},
         1,
         0.1,
         {{0, 0}, {2.5, 0.15}, {7.5, 0.15}, {10, 0}}},
        {"angle tolerance below 0.01 is off",
         {0, 0},
         {5, 0.4},
         {10, 0},
         1,
         0.009,
         {{0, 0}, {5, 0.2}, {10, 0}}},
        {"the turn is taken the short way round",
         {10, 0},
         {5, -0.4},
         {0, 0},
         1,
         0.5,
         {{10, 0}, {5, -0.2}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Points out = Flatten(c.p1, c.p2, c.p3, c.scale, c.angleTolerance);
        ASSERT_EQ(out.size(), c.expected.size());
        for (std::size_t i = 0; i < out.size(); ++i)
            EXPECT_TRUE(PointNear(out[i], c.expected[i], 1e-12)) << i;
    }
}

TEST(QuadraticBezierFlattenerTest, FlattenSetsTheToleranceSquare) {
    Points out;
    QuadraticBezierFlattener flattener(out);
    flattener.SetApproximationScale(4);
    flattener.Flatten({0, 0}, {1, 1}, {2, 0});
    EXPECT_DOUBLE_EQ(flattener.DistanceToleranceSquare(), 0.125 * 0.125);
    QuadraticCurveFlattener alias(out);  // the other name
    alias.Flatten({0, 0}, {1, 1}, {2, 0});
    EXPECT_DOUBLE_EQ(alias.DistanceToleranceSquare(), 0.25);
}

TEST(QuadraticBezierFlattenerTest, RecursionStopsAtLevel32) {
    Points out;
    QuadraticBezierFlattener flattener(out);
    flattener.SetDistanceToleranceSquare(0.25);
    flattener.Subdivide({0, 0}, {50, 100}, {100, 0}, 32);
    EXPECT_TRUE(out.empty());
    flattener.Subdivide({0, 0}, {50, 100}, {100, 0}, 31);
    EXPECT_TRUE(out.empty());  // level 31 splits; its children at level 32 do nothing
    out.clear();
    flattener.Subdivide({0, 0}, {50, 0.1}, {100, 0}, 31);
    EXPECT_EQ(out.size(), 1u);  // accepted at level 31
}

// Input that no piece could ever satisfy ran the whole 2^32-call tree; it keeps the
// chord at once (a hang here would end in the test timeout).
TEST(QuadraticBezierFlattenerTest, NonFiniteInputKeepsTheChord) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        DoublePoint p2;
        double scale;
    } cases[] = {{{kNaN, 1}, 1}, {{5, kInf}, 1}, {{5, 5}, kInf}, {{5, 5}, kNaN}};
    for (const Case& c : cases) {
        const Points out = Flatten({0, 0}, c.p2, {10, 0}, c.scale);
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0], (DoublePoint{0, 0}));
        EXPECT_EQ(out[1], (DoublePoint{10, 0}));
    }
    // A zero scale means an infinite tolerance: one midpoint, as for any flat piece.
    EXPECT_EQ(Flatten({0, 0}, {5, 5}, {10, 0}, 0).size(), 3u);
}

// Distance from q to the exact curve. The squared distance has the cubic derivative
// f(t) = (B(t) - q) . B'(t); the roots of f' split [0, 1] into pieces on which f is
// monotone, and bisection finds each piece's root, so narrow tips are never missed.
double DistanceToCurve(const DoublePoint& q, const DoublePoint& p1, const DoublePoint& p2,
                       const DoublePoint& p3) {
    const DoublePoint A = p1 - p2 * 2 + p3, Bv = (p2 - p1) * 2, C = p1 - q;
    const double c3 = 2 * Dot(A, A), c2 = 3 * Dot(A, Bv), c1 = Dot(Bv, Bv) + 2 * Dot(A, C), c0 = Dot(Bv, C);
    const auto f = [&](double t) { return ((c3 * t + c2) * t + c1) * t + c0; };
    std::vector<double> bounds = {0.0, 1.0};
    const double a = 3 * c3, b = 2 * c2, c = c1, disc = b * b - 4 * a * c;
    if (a != 0 && disc >= 0) {
        for (double r : {(-b - std::sqrt(disc)) / (2 * a), (-b + std::sqrt(disc)) / (2 * a)}) {
            if (r > 0 && r < 1)
                bounds.push_back(r);
        }
    } else if (a == 0 && b != 0 && -c / b > 0 && -c / b < 1) {
        bounds.push_back(-c / b);
    }
    std::sort(bounds.begin(), bounds.end());
    double best = std::min(test::Distance(p1, q), test::Distance(p3, q));
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        double lo = bounds[i], hi = bounds[i + 1];
        if ((f(lo) > 0) == (f(hi) > 0))
            continue;
        for (int step = 0; step < 200 && hi - lo > 1e-17; ++step) {
            const double mid = (lo + hi) / 2;
            ((f(mid) > 0) == (f(lo) > 0) ? lo : hi) = mid;
        }
        best = std::min(best, test::Distance(Bezier(p1, p2, p3, (lo + hi) / 2), q));
    }
    return best;
}

// The largest distance between the polyline and the exact curve, both ways.
double Deviation(const Points& out, const DoublePoint& p1, const DoublePoint& p2, const DoublePoint& p3);

double DistanceToPolyline(const DoublePoint& q, const Points& polyline) {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i + 1 < polyline.size(); ++i) {
        best = std::min(best, test::DistanceToSegment(q, polyline[i], polyline[i + 1]));
    }
    return best;
}

double Deviation(const Points& out, const DoublePoint& p1, const DoublePoint& p2, const DoublePoint& p3) {
    double worst = 0;
    for (std::size_t k = 0; k + 1 < out.size(); ++k) {
        for (int j = 0; j <= 8; ++j) {
            worst = std::max(worst, DistanceToCurve(out[k] + (out[k + 1] - out[k]) * (j / 8.0), p1, p2, p3));
        }
    }
    for (int j = 0; j <= 400; ++j)
        worst = std::max(worst, DistanceToPolyline(Bezier(p1, p2, p3, j / 400.0), out));
    return worst;
}

// A spike whose tip falls on a piece boundary: both halves look flat, and their
// midpoints alone cut the tip off 12.5 deep; the tip is kept.
TEST(QuadraticBezierFlattenerTest, KeepsTheTipOfASpike) {
    const DoublePoint p1{0, 0}, p2{1, 100}, p3{2, 0};
    const Points out = Flatten(p1, p2, p3, 1);
    const Points expected = {{0, 0}, {0.5, 37.5}, {1, 50}, {1.5, 37.5}, {2, 0}};
    ASSERT_EQ(out.size(), expected.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_TRUE(PointNear(out[i], expected[i], 1e-12)) << i;
    EXPECT_LE(Deviation(out, p1, p2, p3), 0.5);
}

// A control point close to the chord's line but beyond one end: the curve runs
// 5.6 past that end, which a single midpoint misses.
TEST(QuadraticBezierFlattenerTest, FollowsACurveThatRunsPastAnEnd) {
    const DoublePoint p1{0, 0}, p2{-30, 0.1}, p3{100, 0};
    const Points out = Flatten(p1, p2, p3, 1);
    EXPECT_GT(out.size(), 3u);
    double leftmost = 0;
    for (const DoublePoint& p : out)
        leftmost = std::min(leftmost, p.x);
    EXPECT_LE(leftmost, -5.625 + 0.5);  // the curve reaches x = -100 * 0.09 / 1.6
    EXPECT_LE(Deviation(out, p1, p2, p3), 0.5);
}

// Property: the polyline stays within the tolerance 0.5 / scale of the exact curve,
// both ways, for curves of every shape: gentle ones, loops back past an end and spikes.
TEST(QuadraticBezierFlattenerTest, StaysWithinItsToleranceOfTheCurve) {
    test::Random random(9);
    for (int i = 0; i < 300; ++i) {
        const double scale = std::pow(10.0, random.Uniform(-1, 1.3));
        const double size = std::pow(10.0, random.Uniform(0, 3));
        const DoublePoint p1 = random.Point(0, size), p3 = random.Point(0, size);
        // Every third curve is a spike: the ends close together, the control far off.
        const bool spike = i % 3 == 2;
        const DoublePoint end = spike ? p1 + random.Point(-0.05, 0.05) * size : p3;
        const DoublePoint p2 = spike ? p1 + random.Point(-3, 3) * size : random.Point(-size, 2 * size);
        const Points out = Flatten(p1, p2, end, scale);
        ASSERT_GE(out.size(), 2u);
        EXPECT_EQ(out.front(), p1);
        EXPECT_EQ(out.back(), end);
        EXPECT_LE(Deviation(out, p1, p2, end), 0.5 / scale) << "case " << i;
    }
}

// Property: the points come in curve order (their nearest parameters never decrease).
TEST(QuadraticBezierFlattenerTest, PointsRunFromStartToEnd) {
    test::Random random(10);
    for (int i = 0; i < 100; ++i) {
        const DoublePoint p1 = random.Point(0, 500), p2 = random.Point(0, 500), p3 = random.Point(0, 500);
        const Points out = Flatten(p1, p2, p3, 1);
        // Every point but the ends is p123 of some piece: B(t) for a dyadic t. Recover t by
        // projection on the curve's dense samples and check the order.
        double previous = -1;
        for (const DoublePoint& q : out) {
            double bestT = 0, bestD = std::numeric_limits<double>::infinity();
            for (int j = 0; j <= 4096; ++j) {
                const double d = test::Distance(Bezier(p1, p2, p3, j / 4096.0), q);
                if (d < bestD)
                    bestD = d, bestT = j / 4096.0;
            }
            EXPECT_GE(bestT, previous - 2.0 / 4096) << "case " << i;
            previous = bestT;
        }
    }
}

}  // namespace
}  // namespace tamborelle
