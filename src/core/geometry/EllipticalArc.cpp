// Quadratic Bézier approximation of an elliptical arc.
#include "core/geometry/EllipticalArc.h"

#include <cmath>

namespace tamborelle {

EllipticalArc::EllipticalArc(const DoublePoint& center, double aIn, double bIn, double thetaIn)
    : cx(center.x),
      cy(center.y),
      a(aIn),
      b(bIn),
      theta(thetaIn),
      cosTheta(std::cos(thetaIn)),
      sinTheta(std::sin(thetaIn)),
      eta1(0.0),
      eta2(6.283185307179586) {}

DoublePoint EllipticalArc::PointAt(double eta) const {
    const double c = std::cos(eta), s = std::sin(eta);
    return {cx + a * c * cosTheta - b * s * sinTheta, cy + a * c * sinTheta + b * s * cosTheta};
}

DoublePoint EllipticalArc::TangentAt(double eta) const {
    const double c = std::cos(eta), s = std::sin(eta);
    return {-a * s * cosTheta - b * c * sinTheta, -a * s * sinTheta + b * c * cosTheta};
}

void EllipticalArc::AppendQuadraticBeziers(std::vector<DoublePoint>& out) const {
    const double delta = (eta2 - eta1) * 0.125;
    double eta = eta1;
    DoublePoint pa = PointAt(eta), ta = TangentAt(eta);
    out.push_back(pa);
    for (int segment = 0; segment < 8; ++segment) {
        eta += delta;
        const DoublePoint pb = PointAt(eta), tb = TangentAt(eta);
        const double denominator = ta.x * tb.y - ta.y * tb.x;
        // Parallel tangents (a or b is 0: the ellipse is a segment or a point) make
        // k = 0/0, or rounding noise over noise; the chord's midpoint is then the
        // control point, which keeps the piece on the degenerate curve.
        const double scale = std::hypot(ta.x, ta.y) * std::hypot(tb.x, tb.y);
        if (!(std::fabs(denominator) > 1e-12 * scale)) {
            out.push_back({(pa.x + pb.x) / 2, (pa.y + pb.y) / 2});
        } else {
            const double k = ((pb.x - pa.x) * tb.y - (pb.y - pa.y) * tb.x) / denominator;
            out.push_back({pa.x + k * ta.x, pa.y + k * ta.y});
        }
        out.push_back(pb);
        pa = pb;
        ta = tb;
    }
}

std::vector<DoublePoint> EllipseOutline(const DoublePoint& center, double radiusX, double radiusY,
                                        double angleRadians) {
    std::vector<DoublePoint> points;
    points.reserve(17);
    EllipticalArc(center, radiusX, radiusY, angleRadians).AppendQuadraticBeziers(points);
    return points;
}

}  // namespace tamborelle
