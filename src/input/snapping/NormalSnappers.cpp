// The normal lines of the shape stencils and the projection onto them.
#include "input/snapping/NormalSnappers.h"

#include <limits>

#include "core/geometry/IGCurve2D.h"
#include "core/geometry/PointGeometry.h"
#include "input/snapping/ClosedShapeSnappers.h"

namespace tamborelle {

namespace {

// Fixes one straight line at the press and drops later pen positions onto it at right angles.
// AdaptAtPress picks the points that define the line and stores them as members, and SnapPosition
// reads them back, so the press has to be adapted before later samples are projected. The curve
// and polygon kinds guard that order with pressed_; the radial kind has no flag and works from the
// centre and the pen-down point. When ProjectOntoLine reports no line, the position comes back
// unchanged.
DoublePoint ProjectOrKeep(const DoublePoint& p, const DoublePoint& a, const DoublePoint& b) {
    DoublePoint q;
    return ProjectOntoLine(p, a, b, q) ? q : p;
}

}  // namespace

// The line has no ends, so the stroke may cross the centre and go on at the far side. With the
// centre at (0, 0) and the pen down at (3, 4), a sample at (5, 0) lies 15/25 = 0.6 along and lands
// on (1.8, 2.4).
DoublePoint RadialNormalSnapper::SnapPosition(const DoublePoint& position) const {
    return ProjectOrKeep(position, center_, penDownPoint_);
}

// The radius is only kept for Radius(); it has no part in the line, so a press inside or outside
// the circle in the same direction gives the same one.
std::shared_ptr<CircleNormalSnapper> CircleNormalSnapper::Create(const DoublePoint& centre, double radius,
                                                                 double pageScale, ViewRef view) {
    return std::make_shared<CircleNormalSnapper>(centre, radius, pageScale, std::move(view));
}

std::shared_ptr<EllipseNormalSnapper> EllipseNormalSnapper::Create(const DoublePoint& centre, double across,
                                                                   double along, double angle,
                                                                   double pageScale, ViewRef view) {
    (void)angle;  // only the centre and the pen-down point fix the line
    return std::make_shared<EllipseNormalSnapper>(centre, across, along, pageScale, std::move(view));
}

// Off the curve, the line from the closest point to the pen already meets the tangent at a right
// angle, provided that point lies between the curve's ends.
void QuadraticBezierNormalSnapper::AdaptAtPress(const DoublePoint& position) {
    const IGCurve2D curve({controlPoints_[0].x, controlPoints_[0].y},
                          {controlPoints_[1].x, controlPoints_[1].y},
                          {controlPoints_[2].x, controlPoints_[2].y});
    const double t = curve.ClosestParameter({position.x, position.y});
    const IGPointAndDerivative at = curve.PointAndDerivative(t);
    normalAnchor_ = {at.point.x, at.point.y};
    penDownPoint_ = position;
    // through_ is derived from the two points just stored, so they must be set first. If they
    // nearly coincide they give no direction, and the derivative turned by a quarter replaces
    // them: anchor (2, 1) with derivative (4, 0) gives (2, 5), the line x = 2.
    pressed_ = true;
    // The pen on the curve itself: the line is the curve's normal there.
    through_ = LengthSquared(penDownPoint_ - normalAnchor_) >= kDegenerateLengthSquared
                   ? penDownPoint_
                   : DoublePoint{normalAnchor_.x - at.derivative.y, normalAnchor_.y + at.derivative.x};
}

DoublePoint QuadraticBezierNormalSnapper::SnapPosition(const DoublePoint& position) const {
    // The press is handed on where the pen came down.
    if (!pressed_ || position == penDownPoint_) {
        // Returning the point as it is keeps rounding in the projection from shifting the press.
        return position;
    }
    return ProjectOrKeep(position, normalAnchor_, through_);
}

std::shared_ptr<QuadraticBezierNormalSnapper> QuadraticBezierNormalSnapper::Create(
    const DoublePoint& p0, const DoublePoint& p1, const DoublePoint& p2, double viewScale, ViewRef view) {
    return std::make_shared<QuadraticBezierNormalSnapper>(p0, p1, p2, viewScale, std::move(view));
}

void RegularPolygonNormalSnapper::AdaptAtPress(const DoublePoint& position) {
    const std::size_t n = vertices_.size();
    // Without an edge pressed_ stays false, so SnapPosition passes the samples on.
    if (n < 2) {
        return;
    }
    double best = std::numeric_limits<double>::infinity();
    std::size_t edge = 0;
    DoublePoint foot;
    for (std::size_t i = 0; i < n; ++i) {
        // The modulo closes the outline: the last vertex is joined to the first.
        const DoublePoint f = ClosestPointOnSegment(position, vertices_[i], vertices_[(i + 1) % n]);
        const double d2 = LengthSquared(position - f);
        if (d2 < best) {
            best = d2;
            edge = i;
            foot = f;
        }
    }
    const DoublePoint start = vertices_[edge];
    normalAnchor_ = foot;
    if (foot == start && !(position == foot)) {
        normalThrough_ = position;  // from the corner through the pen-down point
    } else {
        // The edge's perpendicular through the foot (also with the pen on the corner).
        normalThrough_ = foot == start ? vertices_[(edge + 1) % n] : start;
        // The point turned must differ from the foot, or it would stay there and give no
        // direction. For the edge (0, 0) to (10, 0) and the pen at (4, 3), the foot is (4, 0) and
        // the line x = 4, whichever way the turn goes; a sample at (6, 7) then lands on (4, 7).
        RotatePointAboutCenter(normalThrough_, 90.0, foot);
    }
    pressed_ = true;
}

DoublePoint RegularPolygonNormalSnapper::SnapPosition(const DoublePoint& position) const {
    if (!pressed_) {
        return position;
    }
    return ProjectOrKeep(position, normalAnchor_, normalThrough_);
}

// The base takes neighbouring vertices as edges, so the builder has to supply the corners in order
// around the outline.
TriangleNormalSnapper::TriangleNormalSnapper(const DoublePoint& centre, double circumRadius, double angle,
                                             ViewRef view)
    : RegularPolygonNormalSnapper(BuildTriangleVertices(centre, circumRadius, angle), std::move(view)) {}
std::shared_ptr<TriangleNormalSnapper> TriangleNormalSnapper::Create(const DoublePoint& centre,
                                                                     double circumRadius, double angle,
                                                                     ViewRef view) {
    return std::make_shared<TriangleNormalSnapper>(centre, circumRadius, angle, std::move(view));
}

SquareNormalSnapper::SquareNormalSnapper(const DoublePoint& centre, double circumRadius, double angle,
                                         ViewRef view)
    : RegularPolygonNormalSnapper(BuildSquareVertices(centre, circumRadius, angle), std::move(view)) {}
std::shared_ptr<SquareNormalSnapper> SquareNormalSnapper::Create(const DoublePoint& centre,
                                                                 double circumRadius, double angle,
                                                                 ViewRef view) {
    return std::make_shared<SquareNormalSnapper>(centre, circumRadius, angle, std::move(view));
}

RectNormalSnapper::RectNormalSnapper(const DoublePoint& centre, double halfAcross, double halfAlong,
                                     double angle, ViewRef view)
    : RegularPolygonNormalSnapper(BuildRectCorners(centre, static_cast<float>(halfAcross),
                                                   static_cast<float>(halfAlong), static_cast<float>(angle)),
                                  std::move(view)) {}
std::shared_ptr<RectNormalSnapper> RectNormalSnapper::Create(const DoublePoint& centre, double halfAcross,
                                                             double halfAlong, double angle, ViewRef view) {
    return std::make_shared<RectNormalSnapper>(centre, halfAcross, halfAlong, angle, std::move(view));
}

}  // namespace tamborelle
