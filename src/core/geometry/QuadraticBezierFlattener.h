// QuadraticBezierFlattener: adaptive midpoint subdivision of a quadratic Bézier
// curve into a polyline that stays within 0.5 / approximationScale of the curve.
#pragma once

#include <vector>

#include "core/geometry/DoublePoint.h"

namespace tamborelle {

class QuadraticBezierFlattener {
  public:
    // The output list stays the caller's; it must outlive the flattener's use.
    explicit QuadraticBezierFlattener(std::vector<DoublePoint>& output) : points(&output) {}

    // Empties the output, then appends p1, the accepted points in curve order, and p3.
    void Flatten(const DoublePoint& p1, const DoublePoint& p2, const DoublePoint& p3);

    // One subdivision step; levels 0 to 31 are processed, deeper calls do nothing.
    void Subdivide(const DoublePoint& p1, const DoublePoint& p2, const DoublePoint& p3, unsigned level);

    std::vector<DoublePoint>* points;
    double distanceToleranceSquare = 0.25;  // set by Flatten
    double approximationScale = 1.0;        // larger gives a finer polyline
    double angleTolerance = 0.0;            // radians; below 0.01 the angle test is off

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
};

// The other name the same worker goes by.
using QuadraticCurveFlattener = QuadraticBezierFlattener;

}  // namespace tamborelle
