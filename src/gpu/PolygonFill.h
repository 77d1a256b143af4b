// Splits a polygon into triangles that cover exactly its non-zero-winding area,
// each point of it once, so that a concave or self-crossing outline fills right.
#pragma once

#include <span>
#include <vector>

#include "core/geometry/DoublePoint.h"

namespace tamborelle {

// Triangles as consecutive point triples. Bands between the vertices' and the
// edge crossings' heights are cut into trapezoids between the edges that bound
// the filled spans; neighbouring pieces share their edges exactly.
std::vector<DoublePoint> TriangulateNonZero(std::span<const DoublePoint> polygon);

}  // namespace tamborelle
