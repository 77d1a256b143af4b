// DecimatePolyline: the reverse Chaikin filter, which halves the
// points of a stroke-like polyline before it becomes a smooth GPU path.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "core/geometry/DoublePoint.h"

namespace tamborelle {

// Number of points DecimatePolyline returns for n points: n for n <= 3, else ceil(n / 2).
std::size_t DecimatedPointCount(std::size_t n);

// n <= 3 points are copied; otherwise P[0], then for k = 1 .. c-2 the point
// -P[2k-1]/4 + 3P[2k]/4 + 3P[2k+1]/4 - P[2k+2]/4, then P[n-1].
std::vector<DoublePoint> DecimatePolyline(std::span<const DoublePoint> points);

}  // namespace tamborelle
