// How far a point lies inside a quadrilateral, for checks of where a warped
// quad's pixels land.
#pragma once

#include <algorithm>
#include <cmath>

#include "core/geometry/DoublePoint.h"

namespace tamborelle::test {

// Signed distance of p from the directed edge a -> b (positive on the left, that is
// inside a clockwise quad in y-down coordinates).
inline double EdgeDistance(const DoublePoint& a, const DoublePoint& b, const DoublePoint& p) {
    const double ex = b.x - a.x;
    const double ey = b.y - a.y;
    return (ex * (p.y - a.y) - ey * (p.x - a.x)) / std::hypot(ex, ey);
}

// The distance of p inside the clockwise quad, negative outside.
inline double InsideBy(const DoubleQuad& q, const DoublePoint& p) {
    double d = 1e9;
    for (int i = 0; i < 4; ++i) {
        d = std::min(d, EdgeDistance(q[i], q[(i + 1) % 4], p));
    }
    return d;
}

}  // namespace tamborelle::test
