// The snappers: where each one puts a stroke (a table of stencils and paths
// with the property every output must have), the worked cases of the
// geometry, degenerate stencils, and the protocol shared by all of them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "core/geometry/PointGeometry.h"
#include "input/SnapperTestSupport.h"
#include "input/snapping/ClosedShapeSnappers.h"
#include "input/snapping/LineSnappers.h"
#include "input/snapping/NormalSnappers.h"
#include "input/snapping/OpenPolylineSnapper.h"

namespace tamborelle {
namespace {

using test::DistanceToLine;
using test::DistanceToPath;
using test::DistanceToSegment;
using test::DriveSnapper;
using test::SnapSample;

constexpr double kPi = std::numbers::pi;

// A wavering loop around centre: radius r, swinging 18 % in and out, 40
// points over a bit more than one turn.
std::vector<DoublePoint> Loop(const DoublePoint& c, double r) {
    std::vector<DoublePoint> path;
    for (int i = 0; i < 40; ++i) {
        // The 39 steps cover 1.15 turns starting at 0.3 radians, so the loop runs over its own
        // beginning. A closed outline is thus crossed at the seam between its last and first
        // vertex as well.
        const double a = i * 2.0 * kPi * 1.15 / 39.0 + 0.3;
        // At i = 0 the sine is 0, so the first point, the pen-down, lies at exactly radius r. The
        // rows with parallel shapes rely on that. Later points swing between 0.82 r and 1.18 r.
        const double rr = r * (1.0 + 0.18 * std::sin(i * 1.7));
        path.push_back({c.x + rr * std::sin(a), c.y - rr * std::cos(a)});
    }
    return path;
}

// Along the line from a to b (and 20 % past both ends), wavering across it.
std::vector<DoublePoint> Along(const DoublePoint& a, const DoublePoint& b, double offset) {
    // The two ends must differ, since their distance is the divisor for the normal.
    const DoublePoint d = b - a;
    const double len = std::sqrt(LengthSquared(d));
    const DoublePoint n{-d.y / len, d.x / len};
    std::vector<DoublePoint> path;
    for (int i = 0; i < 30; ++i) {
        // The first 15 samples run from t = 0.3 to 1.28; the next one jumps back to 0.78 and the
        // rest run down to -0.2. The pen thus goes past b, turns round and goes past a. It comes
        // down at 0.3, well inside the segment.
        const double t = 0.3 + (i < 15 ? i : 29 - i) * 0.07 - 0.5 * (i >= 15);
        // The wave is 0 at the first sample, so the pen comes down at exactly the given offset.
        const double o = offset + 12.0 * std::sin(i * 1.3);
        path.push_back(a + d * t + n * o);
    }
    return path;
}

// The cross product divided by the length, so the sign tells the side. For a line from (0, 0) to
// (10, 0) the point (4, 3) gives 3 and (4, -3) gives -3. The parallel rows need the sign: a line
// at the right distance on the wrong side must count as an error. The two points must differ.
double SignedDistance(const DoublePoint& p, const DoublePoint& a, const DoublePoint& b) {
    const DoublePoint ab = b - a;
    return (ab.x * (p.y - a.y) - ab.y * (p.x - a.x)) / std::sqrt(LengthSquared(ab));
}

// The position of p's foot on the line, in units from a. It is not limited to the segment: a value
// below 0 lies before a, and one above the length lies past b. Two points with equal values lie on
// the same perpendicular, which is how the normal rows are checked.
double AlongLine(const DoublePoint& p, const DoublePoint& a, const DoublePoint& b) {
    const DoublePoint ab = b - a;
    return Dot(p - a, ab) / std::sqrt(LengthSquared(ab));
}

// Regular polygon built here from its definition: first corner straight above
// the centre, turned by angle, the others clockwise.
std::vector<DoublePoint> Regular(const DoublePoint& c, double r, double angleDeg, int n) {
    std::vector<DoublePoint> v;
    for (int k = 0; k < n; ++k) {
        // Sine for x and minus cosine for y put angle 0 at the top and turn clockwise, because y
        // grows downwards. Centre (50, 60) with radius 10, angle 0 and four corners starts with
        // (50, 50) and then (60, 60).
        const double a = (angleDeg + 360.0 * k / n) * kPi / 180.0;
        v.push_back({c.x + r * std::sin(a), c.y - r * std::cos(a)});
    }
    return v;
}

// Across and along are half extents. The corners start at the upper left for angle 0 and go round
// clockwise, so the first edge is a long one running in the along direction. For centre (300,
// 300), across 60 and along 100 they are (200, 240), (400, 240), (400, 360) and (200, 360).
std::vector<DoublePoint> Rect(const DoublePoint& c, double across, double along, double angleDeg) {
    const double a = angleDeg * kPi / 180.0;
    const DoublePoint u{std::cos(a), std::sin(a)};   // along
    const DoublePoint w{-std::sin(a), std::cos(a)};  // across, downwards at 0
    return {c - u * along - w * across, c + u * along - w * across, c + u * along + w * across,
            c - u * along + w * across};
}

// |q on the ellipse equation - 1| in the ellipse's own frame.
double EllipseResidual(const DoublePoint& q, const DoublePoint& c, double across, double along,
                       double angleDeg) {
    // The point is turned back by the angle so that the axes can be treated apart. The result is a
    // ratio and not a distance: 0.01 means that q lies one percent too far out or in, seen from
    // the centre. Both half axes must be greater than 0.
    const double a = angleDeg * kPi / 180.0;
    const DoublePoint d = q - c;
    const double u = d.x * std::cos(a) + d.y * std::sin(a);
    const double v = -d.x * std::sin(a) + d.y * std::cos(a);
    return std::fabs(std::sqrt((u / along) * (u / along) + (v / across) * (v / across)) - 1.0);
}

// The distance from q to the quadratic curve, sampled finely.
double DistanceToCurve(const DoublePoint& q, const DoublePoint& p0, const DoublePoint& p1,
                       const DoublePoint& p2) {
    // Takes the smallest distance to 20001 points of the curve, so the result can't fall below the
    // true distance to it. For the curve of these tests neighbouring samples are at most about
    // 0.026 apart, so a point exactly on it may measure up to about 0.013.
    double best = 1e300;
    for (int i = 0; i <= 20000; ++i) {
        const double t = i / 20000.0;
        const DoublePoint c = p0 * ((1 - t) * (1 - t)) + p1 * (2 * t * (1 - t)) + p2 * (t * t);
        best = std::min(best, std::sqrt(LengthSquared(q - c)));
    }
    return best;
}

// A press 15 outside the middle of the first edge, then samples all around.
std::vector<DoublePoint> BesideFirstEdge(const std::vector<DoublePoint>& v) {
    const DoublePoint mid = (v[0] + v[1]) * 0.5;
    const DoublePoint d = v[1] - v[0];
    const double len = std::sqrt(LengthSquared(d));
    // For a first edge along the top, d = (10, 0), this gives (0, -1), which points up and out of
    // the shape.
    const DoublePoint out{d.y / len, -d.x / len};  // clockwise outline: outward is to the left
    // The press sits opposite the middle of the edge, so its nearest outline point is inside that
    // edge and not at a corner. The later points go far out, through the shape and to the origin,
    // so the line fixed at the press is tested on both sides of the edge.
    return {mid + out * 15.0, mid + out * 60.0 + d * 0.3, mid - out * 90.0 - d * 0.2, mid + d * 0.7, {0, 0}};
}

// The line is slanted on purpose, with length about 223.6, so that mixing up the axes would show
// in the errors.
const DoublePoint kA{100, 100};
const DoublePoint kB{300, 200};
const DoublePoint kC{300, 300};
const DoublePoint kP0{150, 320};
const DoublePoint kP1{300, 120};
const DoublePoint kP2{450, 330};

// One stencil, the pen's path over it and the property its output must have. The maker is a
// function because a snapper keeps the state of its stroke, so every run needs a new one.
struct Row {
    std::string name;
    std::function<PointerEventSnapperRef()> make;
    std::vector<DoublePoint> path;
    // How far output q (pen down at p) lies from where this snapper must put it.
    std::function<double(const DoublePoint& q, const DoublePoint& p, const PointerEventSnapper& s)> error;
};

// Most error functions compare with geometry computed in this test. Several also compare with the
// snapper's own vertices, because a curved stencil is followed as a polygon whose edges cut
// slightly inside the curve. Subtracting a tolerance may make an error negative, which counts as
// none.
std::vector<Row> Rows() {
    const SnapLine line{kA, kB};
    // The cast to a reference throws when the snapper is of another kind, so a wrong row fails
    // instead of passing on an empty outline.
    const auto onPolygon = [](const PointerEventSnapper& s) {
        return dynamic_cast<const ClosedPolySnapper&>(s).Vertices();
    };
    // Half a vertex step's sag of a circle of radius r with one vertex per unit.
    const auto sag = [](double r) { return r * (1 - std::cos(kPi / std::ceil(2 * kPi * r))) + 1e-6; };
    std::vector<Row> rows;
    rows.push_back({"infinite line", [=] { return InfiniteLineSnapper::Create(line, nullptr); },
                    Along(kA, kB, 15), [](auto& q, auto&, auto&) { return DistanceToLine(q, kA, kB); }});
    rows.push_back({"line", [=] { return LineSnapper::Create(line, nullptr); }, Along(kA, kB, 15),
                    [](auto& q, auto&, auto&) { return DistanceToSegment(q, kA, kB); }});
    rows.push_back({"infinite parallel", [=] { return InfiniteParallelLineSnapper::Create(line, nullptr); },
                    Along(kA, kB, 25),
                    [](auto& q, auto& p, auto&) {
                        return std::fabs(SignedDistance(q, kA, kB) - SignedDistance(p, kA, kB));
                    }});
    rows.push_back({"parallel line", [=] { return ParallelLineSnapper::Create(line, nullptr); },
                    Along(kA, kB, 25),
                    [](auto& q, auto& p, auto&) {
                        // Two errors are added: the difference from the pen-down's signed
                        // distance, and how far the output lies beyond either end. With t = -5 the
                        // second part is 5, and it is 0 anywhere between the ends.
                        const double t = AlongLine(q, kA, kB);
                        const double len = std::sqrt(LengthSquared(kB - kA));
                        const double outside = std::max(0.0, std::max(-t, t - len));
                        return std::fabs(SignedDistance(q, kA, kB) - SignedDistance(p, kA, kB)) + outside;
                    }});
    rows.push_back(
        {"infinite normal", [=] { return InfiniteLineNormalSnapper::Create(line, nullptr); },
         Along(kA, kB, 25),
         [](auto& q, auto& p, auto&) { return std::fabs(AlongLine(q, kA, kB) - AlongLine(p, kA, kB)); }});
    // The press has its foot 30 percent along the segment, so the result is the plain
    // perpendicular there. Presses beyond an end behave differently and are covered by the worked
    // cases below.
    rows.push_back(
        {"line normal", [=] { return LineNormalSnapper::Create(line, nullptr); }, Along(kA, kB, 25),
         [](auto& q, auto& p, auto&) { return std::fabs(AlongLine(q, kA, kB) - AlongLine(p, kA, kB)); }});
    rows.push_back({"circle", [] { return CircleSnapper::Create(kC, 120, 1.0, nullptr); }, Loop(kC, 120),
                    [=](auto& q, auto&, auto& s) {
                        // The output must lie on the polygon, and its distance from the centre may
                        // fall short of 120 by the sag alone. With 754 vertices that is about
                        // 0.001.
                        return std::max(DistanceToPath(q, onPolygon(s), true),
                                        std::fabs(std::sqrt(LengthSquared(q - kC)) - 120) - sag(120));
                    }});
    rows.push_back({"ellipse", [] { return EllipseSnapper::Create(kC, 60, 130, 30, 1.0, nullptr); },
                    Loop(kC, 100),
                    [=](auto& q, auto&, auto& s) {
                        // The allowance of 2e-4 is for the edges between the vertices, which run
                        // just inside the true ellipse.
                        return std::max(DistanceToPath(q, onPolygon(s), true),
                                        EllipseResidual(q, kC, 60, 130, 30) - 2e-4);
                    }});
    // The corners lie at 100 and the edge middles at about 70.7, so a loop around 90 meets the
    // outline from inside and outside.
    rows.push_back({"square", [] { return SquareSnapper::Create(kC, 100, 20, nullptr); }, Loop(kC, 90),
                    [](auto& q, auto&, auto&) { return DistanceToPath(q, Regular(kC, 100, 20, 4), true); }});
    rows.push_back({"triangle", [] { return TriangleSnapper::Create(kC, 100, -35, nullptr); }, Loop(kC, 80),
                    [](auto& q, auto&, auto&) { return DistanceToPath(q, Regular(kC, 100, -35, 3), true); }});
    rows.push_back({"rectangle", [] { return RectSnapper::Create(kC, 60, 100, 15, nullptr); }, Loop(kC, 90),
                    [](auto& q, auto&, auto&) { return DistanceToPath(q, Rect(kC, 60, 100, 15), true); }});
    rows.push_back({"parallel circle", [] { return ParallelCircleSnapper::Create(kC, 120, 1.0, nullptr); },
                    Loop(kC, 70),
                    [=](auto& q, auto& p, auto& s) {
                        // The radius is taken from the pen-down point, which the loop puts at 70,
                        // so the circle shrinks from 120 to 70. The sag is worked out for the new
                        // radius, as the vertex count follows it.
                        const double r = std::sqrt(LengthSquared(p - kC));
                        return std::max(DistanceToPath(q, onPolygon(s), true),
                                        std::fabs(std::sqrt(LengthSquared(q - kC)) - r) - sag(r));
                    }});
    rows.push_back({"parallel square", [] { return ParallelSquareSnapper::Create(kC, 100, 20, nullptr); },
                    Loop(kC, 110),
                    [=](auto& q, auto& p, auto& s) {
                        const auto original = Regular(kC, 100, 20, 4);
                        // The loop starts at radius 110, outside a square whose corners lie at
                        // 100, so the distance is added to the circumradius.
                        const double h = DistanceToPath(p, original, true);
                        // On the snapper's outline within 1e-6; that outline is the grown square
                        // up to the single-precision step of its circumradius (7.6e-6 at 100).
                        return std::max(DistanceToPath(q, onPolygon(s), true),
                                        DistanceToPath(q, Regular(kC, 100 + h, 20, 4), true) - 8e-6);
                    }});
    rows.push_back({"parallel triangle", [] { return ParallelTriangleSnapper::Create(kC, 100, 0, nullptr); },
                    Loop(kC, 40),
                    [=](auto& q, auto& p, auto& s) {
                        // The loop starts inside, so the triangle shrinks.
                        const double h = DistanceToPath(p, Regular(kC, 100, 0, 3), true);
                        // The first point lies about 20.7 from the nearest edge, so the
                        // circumradius comes down from 100 to about 79.3.
                        return std::max(DistanceToPath(q, onPolygon(s), true),
                                        DistanceToPath(q, Regular(kC, 100 - h, 0, 3), true) - 8e-6);
                    }});
    rows.push_back({"parallel rectangle",
                    [] { return ParallelRectSnapper::Create(kC, 60, 100, 15, nullptr); }, Loop(kC, 50),
                    [=](auto& q, auto& p, auto& s) {
                        const double h = DistanceToPath(p, Rect(kC, 60, 100, 15), true);
                        // Pen-down beside an edge, inside: both half extents shrink by h (kept
                        // in single precision, so up to a step of 7.6e-6 off the reference).
                        return std::max(DistanceToPath(q, onPolygon(s), true),
                                        DistanceToPath(q, Rect(kC, 60 - h, 100 - h, 15), true) - 8e-6);
                    }});
    rows.push_back(
        {"parallel ellipse", [] { return ParallelEllipseSnapper::Create(kC, 60, 130, 30, 1.0, nullptr); },
         Loop(kC, 110),
         [=](auto& q, auto& p, auto& s) {
             // The change is read back from the snapper and then checked three ways: the output
             // fits an ellipse with that change on both half axes, along has changed by the same
             // amount as across, and the size of the change equals the distance from the pen-down
             // point to the original outline. The sign is dropped in the last check because the
             // shape may grow or shrink.
             const auto& grown = dynamic_cast<const ParallelEllipseSnapper&>(s);
             const double o = grown.Across() - 60;
             return std::max(
                 {DistanceToPath(q, onPolygon(s), true), EllipseResidual(q, kC, 60 + o, 130 + o, 30) - 2e-4,
                  std::fabs(grown.Along() - 130 - o),
                  std::fabs(
                      std::fabs(o) -
                      [&] { return DistanceToPath(p, BuildEllipseVertices(kC, 60, 130, 30, 1), true); }()) -
                      1e-4});
         }});
    rows.push_back({"curve", [] { return QuadraticBezierSnapper::Create(kP0, kP1, kP2, 1.0, nullptr); },
                    Along(kP0, kP2, -60),
                    [](auto& q, auto&, auto& s) {
                        // The first part holds the output to the vertices as an open line, with no
                        // edge from the last vertex back to the first. The second allows half a
                        // unit between those straight pieces and the true curve.
                        const auto& v = dynamic_cast<const OpenPolylineSnapper&>(s).Vertices();
                        return std::max(DistanceToPath(q, v, false), DistanceToCurve(q, kP0, kP1, kP2) - 0.5);
                    }});
    rows.push_back({"parallel curve",
                    [] { return ParallelQuadraticBezierSnapper::Create(kP0, kP1, kP2, 1.0, nullptr); },
                    Along(kP0, kP2, -20),
                    [](auto& q, auto& p, auto&) {
                        // The curve is moved as a whole, without changing its shape. The shift is
                        // the part of the pen-down point that stands at a right angle to the chord
                        // from start to end, so moving the pen along the chord would not alter it.
                        DoublePoint foot;
                        ProjectOntoLine(p, kP0, kP2, foot);
                        const DoublePoint d = p - foot;
                        return DistanceToCurve(q, kP0 + d, kP1 + d, kP2 + d) - 0.5;
                    }});
    rows.push_back({"circle normal", [] { return CircleNormalSnapper::Create(kC, 120, 1.0, nullptr); },
                    Loop(kC, 120), [](auto& q, auto& p, auto&) { return DistanceToLine(q, kC, p); }});
    // The expected line runs through the centre and the pen-down point, as for the circle, and is
    // not the ellipse's own perpendicular.
    rows.push_back({"ellipse normal",
                    [] { return EllipseNormalSnapper::Create(kC, 60, 130, 30, 1.0, nullptr); }, Loop(kC, 120),
                    [](auto& q, auto& p, auto&) { return DistanceToLine(q, kC, p); }});
    rows.push_back(
        {"curve normal", [] { return QuadraticBezierNormalSnapper::Create(kP0, kP1, kP2, 1.0, nullptr); },
         Along(kP0, kP2, -60),
         [](auto& q, auto& p, auto& s) {
             // The anchor is read from the snapper, so it has to be checked too; otherwise a wrong
             // anchor would give a wrong line that still agrees with itself.
             const DoublePoint anchor = dynamic_cast<const QuadraticBezierNormalSnapper&>(s).NormalAnchor();
             // The anchor is the curve point nearest to the pen-down point.
             const double anchorError =
                 std::fabs(std::sqrt(LengthSquared(p - anchor)) - DistanceToCurve(p, kP0, kP1, kP2));
             return std::max(DistanceToLine(q, anchor, p), anchorError - 1e-2);
         }});
    // Pen-down beside the first edge: the line is that edge's perpendicular through it.
    rows.push_back({"square normal", [] { return SquareNormalSnapper::Create(kC, 100, 10, nullptr); },
                    BesideFirstEdge(Regular(kC, 100, 10, 4)),
                    [](auto& q, auto& p, auto&) {
                        // Only the first edge is needed, because the path begins beside it. The
                        // output has to keep the press's position along that edge however far the
                        // pen wanders.
                        const auto v = Regular(kC, 100, 10, 4);
                        return std::fabs(AlongLine(q, v[0], v[1]) - AlongLine(p, v[0], v[1]));
                    }});
    rows.push_back({"triangle normal", [] { return TriangleNormalSnapper::Create(kC, 100, 0, nullptr); },
                    BesideFirstEdge(Regular(kC, 100, 0, 3)),
                    [](auto& q, auto& p, auto&) {
                        const auto v = Regular(kC, 100, 0, 3);
                        return std::fabs(AlongLine(q, v[0], v[1]) - AlongLine(p, v[0], v[1]));
                    }});
    rows.push_back({"rectangle normal", [] { return RectNormalSnapper::Create(kC, 60, 100, 15, nullptr); },
                    BesideFirstEdge(Rect(kC, 60, 100, 15)),
                    [](auto& q, auto& p, auto&) {
                        const auto v = Rect(kC, 60, 100, 15);
                        return std::fabs(AlongLine(q, v[0], v[1]) - AlongLine(p, v[0], v[1]));
                    }});
    return rows;
}

TEST(SnapperTest, EveryOutputLiesWhereItsBehaviourPutsIt) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        const PointerEventSnapperRef snapper = row.make();
        const test::SnapRun run = DriveSnapper(*snapper, row.path);
        // The output may be longer than the path, as snappers that follow an outline add the
        // vertices between two points.
        ASSERT_GE(run.out.size(), row.path.size());
        EXPECT_EQ(run.events.front(), 'P');
        EXPECT_EQ(run.events.back(), 'R');
        // The first R found is the last event, so there is exactly one release.
        EXPECT_EQ(run.events.find('R'), run.events.size() - 1);
        EXPECT_FALSE(snapper->IsActive());
        double worst = 0;
        for (const DoublePoint& q : run.out) {
            // This has to come before the maximum is taken: std::max(worst, NaN) returns worst, so
            // a NaN would otherwise pass unseen.
            ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
            worst = std::max(worst, row.error(q, row.path.front(), *snapper));
        }
        EXPECT_LE(worst, 1e-6);
        EXPECT_EQ(run.out.back(), snapper->LastSnapped());
    }
}

// Two snappers are made from the same row, because the first run leaves its state behind. Events
// and positions are compared for exact equality, without a tolerance, as a batch has to go through
// the same steps as single samples.
TEST(SnapperTest, ABatchOfIntermediatePointsSnapsLikeSinglePoints) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        const PointerEventSnapperRef one = row.make();
        const PointerEventSnapperRef batched = row.make();
        const test::SnapRun single = DriveSnapper(*one, row.path, false);
        const test::SnapRun batch = DriveSnapper(*batched, row.path, true);
        EXPECT_EQ(single.events, batch.events);
        EXPECT_EQ(single.out, batch.out);
        EXPECT_GE(batch.out.size(), row.path.size());
    }
}

// One press and one later sample through a line snapper.
TEST(SnapperTest, LineSnappersOnTheWorkedCases) {
    using Make = std::function<PointerEventSnapperRef(const SnapLine&)>;
    // The line lies on the x axis, so in the table y is the distance from the line and x the
    // position along it.
    const SnapLine x{{0, 0}, {10, 0}};
    const struct {
        const char* name;
        Make make;
        DoublePoint press, later, pressOut, laterOut;
    } cases[] = {
        {"infinite on",
         [](auto& l) { return InfiniteLineSnapper::Create(l, nullptr); },
         {4, 3},
         {20, -7},
         {4, 0},
         {20, 0}},
        {"infinite parallel",
         [](auto& l) { return InfiniteParallelLineSnapper::Create(l, nullptr); },
         {4, 3},
         {20, -7},
         {4, 3},
         {20, 3}},
        {"infinite normal",
         [](auto& l) { return InfiniteLineNormalSnapper::Create(l, nullptr); },
         {4, 3},
         {9, -7},
         {4, 3},
         {4, -7}},
        {"segment on past the end",
         [](auto& l) { return LineSnapper::Create(l, nullptr); },
         {15, 2},
         {5, 0},
         {10, 0},
         {5, 0}},
        {"segment parallel past the end",
         [](auto& l) { return ParallelLineSnapper::Create(l, nullptr); },
         {15, 2},
         {-3, 9},
         {10, 2},
         {0, 2}},
        {"segment normal",
         [](auto& l) { return LineNormalSnapper::Create(l, nullptr); },
         {4, 3},
         {7, -2},
         {4, 3},
         {4, -2}},
        // The pen beyond end B: the segment pivots about B toward the pen.
        {"segment normal past B",
         [](auto& l) { return LineNormalSnapper::Create(l, nullptr); },
         {13, 4},
         {10, 8},
         {13, 4},
         {13.84, 5.12}},
        // The pen beyond end A: the segment pivots about A toward the pen.
        {"segment normal past A",
         [](auto& l) { return LineNormalSnapper::Create(l, nullptr); },
         {-3, 4},
         {0, 10},
         {-3, 4},
         {-4.8, 6.4}},
        // The pen on the perpendicular through A of an infinite line.
        {"infinite normal through A",
         [](auto& l) { return InfiniteLineNormalSnapper::Create(l, nullptr); },
         {0, 5},
         {3, -9},
         {0, 5},
         {0, -9}},
        // The pen on the line itself: the perpendicular there.
        {"infinite normal on the line",
         [](auto& l) { return InfiniteLineNormalSnapper::Create(l, nullptr); },
         {6, 0},
         {2, 4},
         {6, 0},
         {6, 4}},
        {"on the line stays",
         [](auto& l) { return InfiniteLineSnapper::Create(l, nullptr); },
         {2.5, 0},
         {-7.25, 0},
         {2.5, 0},
         {-7.25, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto snapper = c.make(x);
        // The later point is sent twice so that it appears as a move and then as the release. For
        // the pen past B the press (13, 4) gives the direction (0.6, 0.8) from (10, 0); the later
        // (10, 8) reaches 8 * 0.8 = 6.4 along it, which is (13.84, 5.12).
        const test::SnapRun run = DriveSnapper(*snapper, {c.press, c.later, c.later});
        // Exactly one output for each input: a straight stencil has no vertices to add.
        ASSERT_EQ(run.out.size(), 3u);
        // The normal turn is rounded to single precision.
        EXPECT_NEAR(run.out[0].x, c.pressOut.x, 1e-6);
        EXPECT_NEAR(run.out[0].y, c.pressOut.y, 1e-6);
        EXPECT_NEAR(run.out[1].x, c.laterOut.x, 1e-6);
        EXPECT_NEAR(run.out[1].y, c.laterOut.y, 1e-6);
    }
}

// Gives the tests a polygon with freely chosen corners, through the base class's own setter. The
// flag tells the base whether the edges are of equal length, and the missing view means that
// positions are handed on unmapped.
class TestPolygon final : public ClosedPolySnapper {
  public:
    explicit TestPolygon(std::vector<DoublePoint> v, bool equal = true) : ClosedPolySnapper(nullptr) {
        SetPolygon(std::move(v), equal);
    }
};

// The perimeter is 40. From (5, 0) to (10, 5) the way forward is 10 with the corner halfway, so
// the added sample has fraction 0.5. From (5, 0) to (5, 10) both ways are 20, and the tie goes
// forward with the first corner after 5 of 20, fraction 0.25. A press that snaps to a corner does
// not send that corner again.
TEST(SnapperTest, PolygonPathsRunTheShorterWayThroughTheCorners) {
    const std::vector<DoublePoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const struct {
        const char* name;
        DoublePoint press, move;
        std::vector<DoublePoint> out;  // what the move hands on
        float cornerFraction;          // of the first corner, when there is one
    } cases[] = {
        {"forward round one corner", {5, -1}, {10.5, 5}, {{10, 0}, {10, 5}}, 0.5f},
        {"backward round one corner", {5, -1}, {-0.5, 5}, {{0, 0}, {0, 5}}, 0.5f},
        {"half the perimeter goes forward", {5, -1}, {5, 10.5}, {{10, 0}, {10, 10}, {5, 10}}, 0.25f},
        {"within the edge", {5, -1}, {8, 1}, {{8, 0}}, 0},
        {"from the corner itself", {10, -1}, {11, 5}, {{10, 5}}, 0},
    };
    // The square has equal edges, so both settings of the flag are true to it and must give the
    // same output.
    for (bool equal : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (equal ? " uniform" : ""));
            TestPolygon poly(square, equal);
            auto target = std::make_shared<test::RecordingConsumer>();
            PointerEventConsumerRef t = target;
            PointerEventConsumerRef binding;
            poly.Snap(SnapSample(PointerEventKind::Pressed, c.press.x, c.press.y, 0, 0.2f), t, binding);
            poly.Snap(SnapSample(PointerEventKind::ContactMove, c.move.x, c.move.y, 1000, 0.6f), t, binding);
            // One more than the expected list, because the press is the first sample the target
            // gets.
            ASSERT_EQ(target->singles.size(), c.out.size() + 1);
            for (std::size_t i = 0; i < c.out.size(); ++i) {
                EXPECT_NEAR(target->singles[i + 1].Data.Position.x, c.out[i].x, 1e-9);
                EXPECT_NEAR(target->singles[i + 1].Data.Position.y, c.out[i].y, 1e-9);
            }
            // Rows with one output have no corner, and their fraction is a filler. For 0.25 the
            // pressure is 0.2 + 0.4 * 0.25 = 0.3 and the time 250, so added samples lie between
            // their neighbours in both and the time doesn't run backwards.
            if (c.out.size() > 1) {
                const auto& corner = target->singles[1].Data;
                EXPECT_NEAR(corner.Pressure, 0.2f + (0.6f - 0.2f) * c.cornerFraction, 1e-6);
                EXPECT_EQ(corner.Timestamp, static_cast<std::uint64_t>(1000 * c.cornerFraction));
                EXPECT_EQ(corner.EventKind, PointerEventKind::ContactMove);
            }
            EXPECT_EQ(target->events, std::string("P") + std::string(c.out.size(), 'M'));
        }
    }
}

TEST(SnapperTest, OutlinesHaveTheirVertexCountsAndStartAboveTheCentre) {
    const DoublePoint c{50, 60};
    const auto circle = CircleSnapper::Create(c, 100, 1.0, nullptr);
    // The circumference is 628.3 and is rounded up to whole edges of at most one unit, which gives
    // 629.
    EXPECT_EQ(circle->Vertices().size(), 629u);
    EXPECT_NEAR(circle->Vertices()[0].x, 50, 1e-12);
    EXPECT_NEAR(circle->Vertices()[0].y, -40, 1e-12);
    EXPECT_TRUE(circle->EqualEdges());
    for (const DoublePoint& v : circle->Vertices()) {
        EXPECT_NEAR(std::sqrt(LengthSquared(v - c)), 100, 1e-6);
    }
    // Twice the zoom halves the page units, and so the vertices.
    EXPECT_EQ(CircleSnapper::Create(c, 100, 0.5, nullptr)->Vertices().size(), 315u);
    // The count matches 2 pi * sqrt((100 * 100 + 50 * 50) / 2) = 496.7 rounded up. That estimate
    // lies above the true perimeter of about 484, so the edges come out a little shorter than one
    // unit on average.
    EXPECT_EQ(EllipseSnapper::Create(c, 100, 50, 0, 1.0, nullptr)->Vertices().size(), 497u);
    const auto square = SquareSnapper::Create(c, 10, 0, nullptr);
    EXPECT_NEAR(square->Vertices()[0].x, 50, 1e-12);
    EXPECT_NEAR(square->Vertices()[0].y, 50, 1e-12);
    EXPECT_NEAR(square->Vertices()[1].x, 60, 1e-12);
    EXPECT_NEAR(square->Vertices()[1].y, 60, 1e-12);
}

TEST(SnapperTest, ParallelShapesGrowToThePenDownPoint) {
    const DoublePoint c{0, 0};
    {
        auto s = ParallelCircleSnapper::Create(c, 100, 1.0, nullptr);
        // The press (30, 40) is 50 from the centre, which fixes the radius. The other points lie
        // at different distances and must not change it.
        const auto run = DriveSnapper(*s, {{30, 40}, {-50, 3}, {0, 60}, {44, -20}});
        for (const DoublePoint& q : run.out) {
            EXPECT_NEAR(std::sqrt(LengthSquared(q)), 50, 2.6e-3);  // the 315-gon's sag
        }
    }
    // One distance changes both half extents. A press 5 above the top edge gives 55 and 105, one 5
    // below it gives 45 and 95, and one 4 to the right of the right edge gives 54 and 104.
    const struct {
        DoublePoint press;
        float halfAcross, halfAlong;
    } rects[] = {{{0, -55}, 55, 105}, {{0, -45}, 45, 95}, {{104, 10}, 54, 104}};
    for (const auto& r : rects) {
        auto s = ParallelRectSnapper::Create(c, 50, 100, 0, nullptr);
        DriveSnapper(*s, {r.press, r.press});
        EXPECT_NEAR(s->HalfAcross(), r.halfAcross, 1e-4);
        EXPECT_NEAR(s->HalfAlong(), r.halfAlong, 1e-4);
    }
    // 4 outside the edge between the corners at 45 and 135 degrees.
    const double inradius = 100 * std::cos(kPi / 4);
    // Turned by 45 degrees, the square has one side facing the press. The distance of 4 is added
    // to the circumradius, from 100 to 104.
    auto square = ParallelSquareSnapper::Create(c, 100, 45, nullptr);
    DriveSnapper(*square, {{inradius + 4, 0}, {inradius + 4, 0}});
    EXPECT_NEAR(square->CircumRadius(), 104, 1e-4);
}

TEST(SnapperTest, CurvePathsRunThroughTheVerticesInBetween) {
    // A middle control point on the chord gives the chord alone.
    EXPECT_EQ(QuadraticBezierSnapper::Create({0, 0}, {5, 0}, {10, 0}, 1.0, nullptr)->Vertices().size(), 2u);

    auto curve = QuadraticBezierSnapper::Create({0, 0}, {200, 300}, {400, 0}, 1.0, nullptr);
    const auto& v = curve->Vertices();
    // The indexes used below go up to v[5], so a curve with fewer vertices has to stop the test
    // here.
    ASSERT_GT(v.size(), 8u);
    const auto mid = [&](std::size_t i) { return (v[i] + v[i + 1]) * 0.5; };
    auto target = std::make_shared<test::RecordingConsumer>();
    PointerEventConsumerRef t = target;
    PointerEventConsumerRef binding;
    // Carries the last edge on by five times its length, to a point the curve does not reach.
    const DoublePoint beyond = v.back() + (v.back() - v[v.size() - 2]) * 5.0;
    curve->Snap(SnapSample(PointerEventKind::Pressed, beyond.x, beyond.y), t, binding);
    EXPECT_EQ(target->singles.back().Data.Position, v.back());  // past the end: the end point

    // A second snapper with the same shape, because the first has already taken a press. The
    // vertices read from the first one still hold for it.
    auto path = QuadraticBezierSnapper::Create({0, 0}, {200, 300}, {400, 0}, 1.0, nullptr);
    target = std::make_shared<test::RecordingConsumer>();
    t = target;
    // The target is captured by reference and passed on as such, since a snap may change it.
    const auto send = [&](PointerEventKind k, const DoublePoint& p) {
        path->Snap(SnapSample(k, p.x, p.y), t, binding);
    };
    send(PointerEventKind::Pressed, mid(1));
    send(PointerEventKind::ContactMove, mid(4));
    send(PointerEventKind::ContactMove, mid(1));
    send(PointerEventKind::ContactMove, (mid(1) + v[2]) * 0.5);
    // The way out adds the vertices 2, 3 and 4, and the way back adds them in reverse. The last
    // move stays within one edge and adds none. That makes 1 + 4 + 4 + 1 = 10 samples.
    const std::vector<DoublePoint> expected{mid(1), v[2], v[3], v[4],   mid(4),
                                            v[4],   v[3], v[2], mid(1), (mid(1) + v[2]) * 0.5};
    ASSERT_EQ(target->singles.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(target->singles[i].Data.Position.x, expected[i].x, 1e-6) << i;
        EXPECT_NEAR(target->singles[i].Data.Position.y, expected[i].y, 1e-6) << i;
    }
}

TEST(SnapperTest, NormalShapeSnappersOnTheWorkedCases) {
    // Square (0, 0), (10, 0), (10, 10), (0, 10) with edge 0 along the top.
    const auto square = [] { return SquareNormalSnapper::Create({5, 5}, 5 * std::sqrt(2.0), -45, nullptr); };
    const struct {
        const char* name;
        std::function<PointerEventSnapperRef()> make;
        DoublePoint press, later, pressOut, laterOut;
    } cases[] = {
        {"circle",
         [] {
             return CircleNormalSnapper::Create({0, 0}, 20, 1.0, nullptr);
         },
         {30, 40},
         {0, 50},
         {30, 40},
         {24, 32}},
        {"square beside an edge", square, {4, -3}, {7, 20}, {4, -3}, {4, 20}},
        {"square beyond the first corner", square, {-3, -4}, {-6, 0}, {-3, -4}, {-2.16, -2.88}},
        {"square beyond the second corner", square, {13, -4}, {2, 7}, {10, -4}, {10, 7}},
        {"curve",
         [] {
             return QuadraticBezierNormalSnapper::Create({0, 0}, {50, 0}, {100, 0}, 1.0, nullptr);
         },
         {30, 8},
         {33, -20},
         {30, 8},
         {30, -20}},
        // The pen on a corner: the first edge's perpendicular there.
        {"square on the corner", square, {10, 0}, {13, 6}, {10, 0}, {10, 6}},
        // The pen on the curve: the curve's normal there.
        {"curve on the curve",
         [] {
             return QuadraticBezierNormalSnapper::Create({0, 0}, {50, 0}, {100, 0}, 1.0, nullptr);
         },
         {40, 0},
         {44, 9},
         {40, 0},
         {40, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = c.make();
        // For the circle, the press (30, 40) gives the direction (0.6, 0.8); the later (0, 50)
        // reaches 40 along it, which is (24, 32). Beyond the square's first corner the line turns
        // about that corner: the direction is (-0.6, -0.8) and (-6, 0) reaches 3.6. Beyond the
        // second corner the press is brought to the perpendicular through it, x = 10.
        const auto run = DriveSnapper(*s, {c.press, c.later, c.later});
        ASSERT_EQ(run.out.size(), 3u);
        EXPECT_NEAR(run.out[0].x, c.pressOut.x, 1e-6);
        EXPECT_NEAR(run.out[0].y, c.pressOut.y, 1e-6);
        EXPECT_NEAR(run.out[1].x, c.laterOut.x, 1e-6);
        EXPECT_NEAR(run.out[1].y, c.laterOut.y, 1e-6);
    }
}

// Stencils without a usable shape hand every sample on unchanged (no NaN, no
// read outside an empty outline).
TEST(SnapperTest, DegenerateStencilsPassSamplesUnchanged) {
    // The ends are a billionth apart and not equal, so a test for an exact length of 0 would miss
    // this line.
    const SnapLine point{{5, 5}, {5, 5 + 1e-9}};
    // Shapes fail for different reasons. Some have no extent from the start, and a radius of 0.1
    // gives a circumference of 0.63 and so a single vertex. Others are fine until the press: at
    // the centre a parallel circle shrinks to nothing, and a normal has no direction. A curve
    // whose ends coincide has no chord to be shifted from.
    const struct {
        const char* name;
        std::function<PointerEventSnapperRef()> make;
        DoublePoint press;
    } cases[] = {
        {"infinite line", [&] { return InfiniteLineSnapper::Create(point, nullptr); }, {9, 1}},
        {"line", [&] { return LineSnapper::Create(point, nullptr); }, {9, 1}},
        {"infinite parallel", [&] { return InfiniteParallelLineSnapper::Create(point, nullptr); }, {9, 1}},
        {"parallel line", [&] { return ParallelLineSnapper::Create(point, nullptr); }, {9, 1}},
        {"infinite normal", [&] { return InfiniteLineNormalSnapper::Create(point, nullptr); }, {9, 1}},
        {"line normal", [&] { return LineNormalSnapper::Create(point, nullptr); }, {9, 1}},
        {"circle of radius 0",
         [] {
             return CircleSnapper::Create({5, 5}, 0, 1.0, nullptr);
         },
         {9, 1}},
        {"circle of one vertex",
         [] {
             return CircleSnapper::Create({5, 5}, 0.1, 1.0, nullptr);
         },
         {9, 1}},
        {"ellipse of size 0",
         [] {
             return EllipseSnapper::Create({5, 5}, 0, 0, 10, 1.0, nullptr);
         },
         {9, 1}},
        {"parallel circle at its centre",
         [] {
             return ParallelCircleSnapper::Create({5, 5}, 40, 1.0, nullptr);
         },
         {5, 5}},
        {"parallel curve with coinciding ends",
         [] {
             return ParallelQuadraticBezierSnapper::Create({5, 5}, {50, 9}, {5, 5}, 1.0, nullptr);
         },
         {9, 1}},
        {"circle normal at its centre",
         [] {
             return CircleNormalSnapper::Create({5, 5}, 40, 1.0, nullptr);
         },
         {5, 5}},
        {"ellipse normal at its centre",
         [] {
             return EllipseNormalSnapper::Create({5, 5}, 40, 20, 0, 1.0, nullptr);
         },
         {5, 5}},
    };
    const std::vector<DoublePoint> later{{12, -3}, {40.5, 17}, {-8, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DoublePoint> path{c.press};
        path.insert(path.end(), later.begin(), later.end());
        const auto s = c.make();
        const auto run = DriveSnapper(*s, path);
        // Compared exactly, because the samples have to pass through untouched and not merely come
        // out close. Four events for four points show that no vertices were added.
        EXPECT_EQ(run.out, path);
        EXPECT_EQ(run.events, "PMMR");
    }
}

// A valid view with nothing to do but hold a transform. Tracking moves nothing, so the mapping
// stays as the test set it for the whole stroke.
class FakeView final : public StrokeCanvasViewLink {
  public:
    int ViewId() const override { return 3; }
    float Zoom() const override { return 0.5f; }
    bool IsValid() const override { return true; }
    bool IsSuspended() const override { return false; }
    StrokeViewTransform GetViewTransform() const override { return transform; }
    void SetViewTransform(const StrokeViewTransform& t) override { transform = t; }
    bool TrackPen() override { return false; }
    StrokeViewTransform transform;
};

TEST(SnapperTest, HandedOnPositionsAreMappedToThePageAndTheLastSampleIsNot) {
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "plain");
        auto view = std::make_shared<FakeView>();
        // Maps x to 2x + 10 and y to 2y + 20. When mirrored, x is then taken from the page width
        // of 1000.
        view->transform.viewToPage = {2, 0, 0, 2, 10, 20};
        view->transform.mirrored = mirrored;
        view->transform.pageWidth = 1000;
        for (const bool path : {false, true}) {
            // The conversions give both branches of the conditional one type. One branch covers
            // the snappers that follow an outline, the other those that place each point by
            // itself.
            PointerEventSnapperRef s =
                path ? PointerEventSnapperRef(SquareSnapper::Create({50, 50}, 50, 45, view))
                     : PointerEventSnapperRef(InfiniteLineSnapper::Create({{0, 0}, {0, 100}}, view));
            const auto run = DriveSnapper(*s, {{3, 40}, {3, 44}, {3, 48}});
            // The square's left edge stands at 50 - 50 * sqrt(0.5), about 14.6, and is the nearest
            // one to x = 3. The line lies on the y axis, so x becomes 0. On the page that is 10,
            // or 990 when mirrored, and y = 48 becomes 116.
            const DoublePoint snapped = path ? DoublePoint{50 - 50 * std::sqrt(0.5), 48} : DoublePoint{0, 48};
            ASSERT_FALSE(run.out.empty());
            const double x = 2 * snapped.x + 10;
            EXPECT_NEAR(run.out.back().x, mirrored ? 1000 - x : x, 1e-9);
            EXPECT_NEAR(run.out.back().y, 2 * snapped.y + 20, 1e-9);
            // The last sample keeps the snapped position before the mapping, which would otherwise
            // be applied to a point that already lies on the page.
            EXPECT_NEAR(s->LastSample().Data.Position.x, snapped.x, 1e-9);
            EXPECT_NEAR(s->LastSample().Data.Position.y, snapped.y, 1e-9);
        }
    }
}

TEST(SnapperTest, IgnoredKindsChangeNothingAndReachNoConsumer) {
    for (const bool path : {false, true}) {
        PointerEventSnapperRef s =
            path ? PointerEventSnapperRef(CircleSnapper::Create({0, 0}, 30, 1.0, nullptr))
                 : PointerEventSnapperRef(LineSnapper::Create({{0, 0}, {10, 0}}, nullptr));
        auto target = std::make_shared<test::RecordingConsumer>();
        PointerEventConsumerRef t = target;
        PointerEventConsumerRef binding;
        s->Snap(SnapSample(PointerEventKind::Pressed, 4, 3), t, binding);
        // Both values are saved before the ignored kinds arrive. These are sent at (90, 90), far
        // from the shape, so that a snapper which did take them would show a different position.
        const DoublePoint snapped = s->LastSnapped();
        const DoublePoint last = s->LastSample().Data.Position;
        for (const PointerEventKind k :
             {PointerEventKind::HoverMove, PointerEventKind::Canceled, PointerEventKind::CaptureLost,
              PointerEventKind::Entered, PointerEventKind::Exited}) {
            s->Snap(SnapSample(k, 90, 90), t, binding);
        }
        EXPECT_EQ(target->events, "P");
        EXPECT_EQ(s->LastSnapped(), snapped);
        EXPECT_EQ(s->LastSample().Data.Position, last);
        // Even a cancel or a lost capture leaves the stroke active here; among the kinds these
        // tests send, the release is what ends it.
        EXPECT_TRUE(s->IsActive());
    }
}

// Snapping and handing on are separate: with no target there is nobody to receive the sample, but
// the position, the last sample and the active state must still follow the pen through to the
// release.
TEST(SnapperTest, AnEmptyTargetStillAdvancesTheState) {
    auto s = LineSnapper::Create({{0, 0}, {10, 0}}, nullptr);
    PointerEventConsumerRef none;
    PointerEventConsumerRef binding;
    s->Snap(SnapSample(PointerEventKind::Pressed, 4, 3), none, binding);
    EXPECT_TRUE(s->IsActive());
    EXPECT_EQ(s->LastSnapped(), (DoublePoint{4, 0}));
    s->Snap(SnapSample(PointerEventKind::Released, 6, -2), none, binding);
    EXPECT_FALSE(s->IsActive());
    EXPECT_EQ(s->LastSample().Data.Position, (DoublePoint{6, 0}));
    EXPECT_EQ(s->LastSample().Data.EventKind, PointerEventKind::Released);
}

// Puts its replacement into the binding when pressed.
class ReplacingConsumer final : public test::RecordingConsumer {
  public:
    // The base class runs first, to log the press and do what it does with the binding; the
    // replacement is written afterwards so that it is the value that remains.
    bool OnPressed(const PointerSample& s, PointerEventConsumerRef& next) override {
        RecordingConsumer::OnPressed(s, next);
        next = replacement;
        return true;
    }
    PointerEventConsumerRef replacement;
};

TEST(SnapperTest, ATargetThatReplacesItselfHandsTheRestToItsReplacement) {
    for (const bool path : {false, true}) {
        PointerEventSnapperRef s =
            path ? PointerEventSnapperRef(SquareSnapper::Create({0, 0}, 30, 0, nullptr))
                 : PointerEventSnapperRef(LineSnapper::Create({{0, 0}, {10, 0}}, nullptr));
        auto first = std::make_shared<ReplacingConsumer>();
        auto second = std::make_shared<test::RecordingConsumer>();
        first->replacement = second;
        // The same reference goes into all three calls. The snapper writes the replacement into it
        // at the press, so the caller must pass that variable on and not the consumer it started
        // with.
        PointerEventConsumerRef t = first;
        PointerEventConsumerRef binding;
        s->Snap(SnapSample(PointerEventKind::Pressed, 4, 3), t, binding);
        EXPECT_EQ(t, second);
        s->Snap(SnapSample(PointerEventKind::ContactMove, 5, 3), t, binding);
        s->Snap(SnapSample(PointerEventKind::Released, 6, 3), t, binding);
        // The first consumer sees the press and nothing after it. For the second just the first
        // and last events are checked, because the square may add corners between them.
        EXPECT_EQ(first->events, "P");
        EXPECT_EQ(second->events.front(), 'M');
        EXPECT_EQ(second->events.back(), 'R');
        EXPECT_EQ(t, nullptr);  // the recording consumer lets go at the release
    }
}

}  // namespace
}  // namespace tamborelle
