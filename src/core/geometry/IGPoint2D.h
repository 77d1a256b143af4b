// The point types of the IG curve library: a Cartesian point and a
// weighted control point in homogeneous form, plus the curve bounds record.
#pragma once

namespace tamborelle {

struct IGPoint2D {
    double x = 0.0;
    double y = 0.0;
    friend constexpr bool operator==(const IGPoint2D&, const IGPoint2D&) = default;
};

// Homogeneous: the Cartesian point is (x / w, y / w), the weight is w.
struct IGRPoint2D {
    double x = 0.0;
    double y = 0.0;
    double w = 1.0;
    constexpr IGPoint2D Cartesian() const { return {x / w, y / w}; }
    friend constexpr bool operator==(const IGRPoint2D&, const IGRPoint2D&) = default;
};

struct IGRect2D {
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    friend constexpr bool operator==(const IGRect2D&, const IGRect2D&) = default;
};

// Coordinate 0 is x and 1 is y; any other index raises "Parameter Exception: 2".
double& CoordinateRef(IGPoint2D& p, int index);

}  // namespace tamborelle
