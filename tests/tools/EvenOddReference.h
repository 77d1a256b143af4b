// The CPU reference of what an outline encloses: the even-odd rule at a point.
#pragma once

#include <cstddef>
#include <vector>

#include "core/geometry/DoublePoint.h"

namespace tamborelle::test {

// Whether the point lies inside the closed polygon by the even-odd rule: the
// edges a ray to the right of it crosses.
inline bool InsideEvenOdd(const std::vector<DoublePoint>& polygon, double x, double y) {
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const DoublePoint& a = polygon[i];
        const DoublePoint& b = polygon[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

}  // namespace tamborelle::test
