// EllipticalArc: a rotated ellipse, or an arc of it, approximated by
// eight quadratic Bézier segments of equal parameter length.
#pragma once

#include <vector>

#include "core/geometry/DoublePoint.h"

namespace tamborelle {

class EllipticalArc {
  public:
    // The whole ellipse: eta1 = 0, eta2 = 2 pi. theta in radians, turning +x toward +y.
    EllipticalArc(const DoublePoint& center, double a, double b, double theta);

    // The point and the tangent (derivative over eta) of parameter eta.
    DoublePoint PointAt(double eta) const;
    DoublePoint TangentAt(double eta) const;

    // Appends 17 points: the start point, then (control point, end point) per segment.
    void AppendQuadraticBeziers(std::vector<DoublePoint>& out) const;

    double cx, cy;
    double a, b;
    double theta;
    double cosTheta, sinTheta;
    double eta1, eta2;
};

// The 17 points of the whole ellipse (angle in radians), in one call.
std::vector<DoublePoint> EllipseOutline(const DoublePoint& center, double radiusX, double radiusY,
                                        double angleRadians);

}  // namespace tamborelle
