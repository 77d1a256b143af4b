// The hanging rope: Newton solution of the catenary through two anchors.
#include "core/geometry/Catenary.h"

#include <cmath>

namespace tamborelle {

std::vector<DoublePoint> SampleCatenary(double c, const DoublePoint& from, const DoublePoint& to, double x0,
                                        double b) {
    const double xa = from.x;
    const double xb = to.x;
    // A negative c turns the arch of cosh over, so the curve sags toward larger y. c must not be
    // zero.
    const auto at = [&](double x) { return DoublePoint{x, c * std::cosh((x - x0) / c) + b}; };
    std::vector<DoublePoint> points;
    points.reserve(51);
    points.push_back(at(xa));
    for (int i = 0; i < 49; ++i)
        points.push_back(at(xa + (i + 0.5) * (xb - xa) / 49));
    points.push_back(at(xb));
    return points;
}

std::vector<DoublePoint> CatenaryBetween(const DoublePoint& p1, const DoublePoint& p2, double length,
                                         bool& isStraight) {
    isStraight = true;
    const DoublePoint& left = p1.x > p2.x ? p2 : p1;
    const DoublePoint& right = p1.x > p2.x ? p1 : p2;
    const double distance = std::sqrt(LengthSquared(right - left));
    // Written as a negation so that a not-a-number length also takes the straight result.
    if (!(length > distance))
        return {left, right};
    const double dx = right.x - left.x;
    if (dx <= 0.01) {
        // The rope runs down and back up: for anchor heights 0 and 2 and length 6 the lowest y is
        // 4, with legs of 4 and 2. Returning here also keeps the division by dx away from tiny
        // spans.
        return {left, {(left.x + right.x) / 2, (left.y + right.y + length) / 2}, right};
    }
    const double dy = right.y - left.y;
    // sinh(z) = m z for z > 0, with m > 1: the half-span in units of the parameter.
    const double m = std::sqrt(length * length - dy * dy) / dx;
    // The slope cosh(z) - m is zero at acosh(m), and the wanted root lies above that point.
    // Starting 1 further on keeps the divisor positive and avoids the root at z = 0.
    double z = std::acosh(m) + 1;
    for (int step = 0; step < 100; ++step) {
        const double change = (std::sinh(z) - m * z) / (std::cosh(z) - m);
        z -= change;
        if (std::fabs(change) <= 1e-6)
            break;
    }
    const double a = dx / (2 * z);
    // Negative because y grows downward.
    const double c = -a;
    // t is left.x - x0, the left anchor's offset from the lowest point. At equal heights the
    // logarithm is 0 and t is -dx / 2, which puts x0 midway.
    const double t = (c * std::log((length + dy) / (length - dy)) - dx) / 2;
    const double x0 = left.x - t;
    // Chosen so that the curve passes through the left anchor.
    const double b = left.y - c * std::cosh(t / c);
    isStraight = false;
    return SampleCatenary(c, left, right, x0, b);
}

}  // namespace tamborelle
