// QuadraticBezierFlattener: adaptive midpoint subdivision of a quadratic Bézier
// curve into a polyline that stays within 0.5 / approximationScale of the curve.
#pragma once

#include <vector>

#include "core/geometry/DoublePoint.h"

namespace tamborelle {

class QuadraticBezierFlattener {
  public:
    // The output list stays the caller's; it must outlive the flattener's use.
    explicit QuadraticBezierFlattener(std::vector<DoublePoint>& output) : points_(&output) {}

    // Empties the output, then appends p1, the accepted points in curve order, and p3.
    void Flatten(const DoublePoint& p1, const DoublePoint& p2, const DoublePoint& p3);

    // One subdivision step; levels 0 to 31 are processed, deeper calls do nothing.
    void Subdivide(const DoublePoint& p1, const DoublePoint& p2, const DoublePoint& p3, unsigned level);

    // Set by Flatten from the approximation scale; Subdivide reads it.
    double DistanceToleranceSquare() const { return distanceToleranceSquare_; }
    void SetDistanceToleranceSquare(double square) { distanceToleranceSquare_ = square; }
    // Larger gives a finer polyline.
    double ApproximationScale() const { return approximationScale_; }
    void SetApproximationScale(double scale) { approximationScale_ = scale; }
    // Radians; below 0.01 the angle test is off.
    double AngleTolerance() const { return angleTolerance_; }
    void SetAngleTolerance(double tolerance) { angleTolerance_ = tolerance; }

  private:
    // Share of the squared tolerance (half the tolerance) allowed for the two ways a
    // flat-looking piece can still leave the polyline: running past an end of its
    // chord, and a corner at its start that the next segment cuts.
    static constexpr double kHalfToleranceSquareShare = 0.25;

    bool OvershootWithinTolerance(const DoublePoint& p1, const DoublePoint& p2, const DoublePoint& p3) const;
    bool CutsCorner(const DoublePoint& corner, const DoublePoint& next) const;
    // Appends point for the piece that starts at pieceStart, the start first when
    // the new segment would cut it off.
    void Emit(const DoublePoint& pieceStart, const DoublePoint& point);

    std::vector<DoublePoint>* points_;
    double distanceToleranceSquare_ = 0.25;
    double approximationScale_ = 1.0;
    double angleTolerance_ = 0.0;
};

// The other name the same worker goes by.
using QuadraticCurveFlattener = QuadraticBezierFlattener;

}  // namespace tamborelle
