// Angles and point operations: bearings, rotation, distances, clamping and hit tests.
// Angles are degrees; 0 is straight up around a centre, growing clockwise on a
// y-down screen; normalised angles lie in [0, 360). Nothing here fails or throws.
#pragma once

#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"

namespace tamborelle {

inline constexpr double kRadiansPerDegree = 0.017453292519943295;  // pi / 180
inline constexpr double kDegreesPerRadian = 57.29577951308232;     // 180 / pi

// a >= 0: fmod(a, 360); a < 0: 360 - fmod(-a, 360), a result equal to 360 giving 0.
double NormalizeAngleDegrees(double a);

// Rotates p about c; a positive angle turns +x toward +y. Exactly 0 leaves p untouched.
void RotatePointAboutCenter(DoublePoint& p, double angleDegrees, const DoublePoint& c);

// Bearing of p seen from c: 0 up, 90 right, 180 down, 270 left; 0 when p == c.
double AngleOfPointAroundCenter(const DoublePoint& p, const DoublePoint& c);

// The point at distance D from c on the ray through p; p itself when p == c.
DoublePoint PlacePointAtDistance(const DoublePoint& p, double distance, const DoublePoint& c);

// p moved D further from c along the ray from c; p itself when p == c.
DoublePoint ExtendPointFromCenter(const DoublePoint& p, double distance, const DoublePoint& c);

// The point of segment a-b nearest to p (t clamped to [0, 1]); a when the segment
// is shorter than 1e-8 in both axes.
DoublePoint ClosestPointOnSegment(const DoublePoint& p, const DoublePoint& a, const DoublePoint& b);
inline void ClosestPointOnSegment(const DoublePoint& p, const DoublePoint& a, const DoublePoint& b,
                                  DoublePoint& out) {
    out = ClosestPointOnSegment(p, a, b);
}

// A point outside r (half-open) moves to the nearest point of r's border; edges are
// tried top, left, bottom, right and ties keep the earlier edge.
void ClampPointToRect(DoublePoint& p, const DoubleRect& r);

// True when p lies within max(half the height, minRadius) of r's centre; always
// false for a rect of zero height.
bool PointInRectCircle(const DoubleRect& r, const DoublePoint& p, double minRadius);

// True when the line through a and b has all four points on the side opposite to
// ref (a point on the line counts on the non-negative side).
bool IsSeparatingEdge(const DoublePoint& a, const DoublePoint& b, const DoublePoint& ref,
                      const DoubleQuad& quad);

// Other names the same operations go by.
inline DoublePoint MovePointTowards(const DoublePoint& s, double distance, const DoublePoint& anchor) {
    return PlacePointAtDistance(s, distance, anchor);
}
inline bool EdgeSeparatesPoints(const DoublePoint& start, const DoublePoint& end, const DoublePoint& third,
                                const DoubleQuad& points) {
    return IsSeparatingEdge(start, end, third, points);
}

}  // namespace tamborelle
