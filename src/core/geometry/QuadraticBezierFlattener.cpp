// Adaptive quadratic Bézier flattening with a distance and an optional angle test.
#include "core/geometry/QuadraticBezierFlattener.h"

#include <cmath>
#include <numbers>

#include "core/geometry/PointGeometry.h"

namespace tamborelle {

bool QuadraticBezierFlattener::OvershootWithinTolerance(const DoublePoint& p1, const DoublePoint& p2,
                                                        const DoublePoint& p3) const {
    // Closeness to the chord's line says nothing when the control point projects
    // beyond an end: the curve then runs past that end before it turns back, by
    // L b^2 / (1 + 2b) for a chord of length L and a projection b chord lengths
    // beyond the end.
    const double s = LengthSquared(p3 - p1);
    if (!(s > 0))
        return true;
    const double u = Dot(p2 - p1, p3 - p1) / s;
    const double beyond = u < 0 ? -u : (u > 1 ? u - 1 : 0.0);
    if (beyond == 0)
        return true;
    const double overshoot = beyond * beyond / (1 + 2 * beyond);
    return overshoot * overshoot * s <= kHalfToleranceSquareShare * distanceToleranceSquare_;
}

bool QuadraticBezierFlattener::CutsCorner(const DoublePoint& corner, const DoublePoint& next) const {
    if (points_->empty())
        return false;  // Subdivide called on its own
    const DoublePoint nearest = ClosestPointOnSegment(corner, points_->back(), next);
    return LengthSquared(nearest - corner) > kHalfToleranceSquareShare * distanceToleranceSquare_;
}

void QuadraticBezierFlattener::Emit(const DoublePoint& pieceStart, const DoublePoint& point) {
    // A flat piece adds only its midpoint, so the segment from the previous output
    // point skips the piece's start, a point of the curve. Where the curve turns
    // sharply there (a spike whose tip falls on a piece boundary) the cut corner
    // can be many tolerances deep; the start is then kept.
    if (CutsCorner(pieceStart, point))
        points_->push_back(pieceStart);
    points_->push_back(point);
}

void QuadraticBezierFlattener::Flatten(const DoublePoint& p1, const DoublePoint& p2, const DoublePoint& p3) {
    points_->clear();
    const double tolerance = 0.5 / approximationScale_;
    distanceToleranceSquare_ = tolerance * tolerance;
    points_->push_back(p1);
    // A not-a-number or infinite coordinate, or a tolerance square of 0 or not a
    // number, accepts no piece at all, and even the 32-level bound then allows 2^32
    // calls: such input keeps the chord.
    const bool finite = std::isfinite(p1.x) && std::isfinite(p1.y) && std::isfinite(p2.x) &&
                        std::isfinite(p2.y) && std::isfinite(p3.x) && std::isfinite(p3.y);
    if (finite && distanceToleranceSquare_ > 0)
        Subdivide(p1, p2, p3, 0);
    points_->push_back(p3);
}

void QuadraticBezierFlattener::Subdivide(const DoublePoint& p1, const DoublePoint& p2, const DoublePoint& p3,
                                         unsigned level) {
    if (level >= 32)
        return;
    const DoublePoint p12{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
    const DoublePoint p23{(p2.x + p3.x) / 2, (p2.y + p3.y) / 2};
    const DoublePoint p123{(p12.x + p23.x) / 2, (p12.y + p23.y) / 2};
    const double dx = p3.x - p1.x;
    const double dy = p3.y - p1.y;
    const double d = std::fabs((p2.x - p1.x) * dy - (p2.y - p1.y) * dx);
    if (d > 1e-30) {
        // The control point lies within the tolerance of the chord's line.
        if (d * d <= distanceToleranceSquare_ * (dx * dx + dy * dy) && OvershootWithinTolerance(p1, p2, p3)) {
            if (angleTolerance_ < 0.01) {
                Emit(p1, p123);
                return;
            }
            double a = std::fabs(std::atan2(p3.y - p2.y, p3.x - p2.x) - std::atan2(p2.y - p1.y, p2.x - p1.x));
            if (a >= std::numbers::pi)
                a = 2 * std::numbers::pi - a;
            if (a < angleTolerance_) {
                Emit(p1, p123);
                return;
            }
        }
    } else {
        // Collinear: a control point between the ends makes a straight piece.
        const double s = dx * dx + dy * dy;
        double e;
        if (s == 0) {
            e = LengthSquared(p2 - p1);
        } else {
            const double u = ((p2.x - p1.x) * dx + (p2.y - p1.y) * dy) / s;
            if (u > 0 && u < 1) {
                if (CutsCorner(p1, p3))
                    points_->push_back(p1);
                return;
            }
            e = u <= 0 ? LengthSquared(p2 - p1) : LengthSquared(p2 - p3);
        }
        if (e < distanceToleranceSquare_) {
            Emit(p1, p2);
            return;
        }
    }
    Subdivide(p1, p12, p123, level + 1);
    Subdivide(p123, p23, p3, level + 1);
}

}  // namespace tamborelle
