// The catenary: the polyline of a rope of a given length hanging
// between two anchors, toward larger y (y grows downward).
#pragma once

#include <vector>

#include "core/geometry/DoublePoint.h"

namespace tamborelle {

// The rope from the anchor with the smaller x (the first on equal x) to the other.
// A length not above the anchors' distance gives the two anchors; anchors within
// 0.01 in x give [left, lowest point, right]; both set isStraight. Otherwise 51
// samples of the catenary, with isStraight false.
std::vector<DoublePoint> CatenaryBetween(const DoublePoint& p1, const DoublePoint& p2, double length,
                                         bool& isStraight);

// 51 points of y = c cosh((x - x0) / c) + b: x = from.x, the midpoints of 49 equal
// intervals, then x = to.x. Only the anchors' x are used.
std::vector<DoublePoint> SampleCatenary(double c, const DoublePoint& from, const DoublePoint& to, double x0,
                                        double b);

}  // namespace tamborelle
