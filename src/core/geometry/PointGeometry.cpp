// Angles and point operations.
#include "core/geometry/PointGeometry.h"

#include <cmath>

namespace tamborelle {

// Computes bearings, rotations, distances and hit tests on plain doubles, catching coincident
// points before anything is divided by their distance. Bearings are brought into range by
// NormalizeAngleDegrees, and ClampPointToRect runs ClosestPointOnSegment on the four border edges
// and keeps the nearest result.
double NormalizeAngleDegrees(double a) {
    if (a >= 0)
        return std::fmod(a, 360.0) + 0.0;  // + 0.0 turns -0 into +0
    const double result = 360.0 - std::fmod(-a, 360.0);
    // -30 gives 360 - 30 = 330, but -720 gives 360 - 0 = 360, and a tiny negative such as -1e-20
    // rounds to 360 as well; folding that to 0 keeps 360 out of the range.
    return result == 360.0 ? 0.0 : result;
}

void RotatePointAboutCenter(DoublePoint& p, double angleDegrees, const DoublePoint& c) {
    if (angleDegrees == 0)
        return;
    const double t = angleDegrees * kRadiansPerDegree;
    const double cosT = std::cos(t);
    const double sinT = std::sin(t);
    const double dx = p.x - c.x;
    const double dy = p.y - c.y;
    p = {c.x + dx * cosT - dy * sinT, c.y + dx * sinT + dy * cosT};
}

double AngleOfPointAroundCenter(const DoublePoint& p, const DoublePoint& c) {
    const double dx = p.x - c.x;
    const double dy = p.y - c.y;
    if (std::sqrt(dx * dx + dy * dy) == 0)
        return 0.0;
    // atan2 measures from +x, so adding 90 moves zero to straight up: dx = 0, dy = -1 gives -90 +
    // 90 = 0, and dx = -1, dy = 0 gives 180 + 90 = 270.
    return NormalizeAngleDegrees(std::atan2(dy, dx) * kDegreesPerRadian + 90.0);
}

DoublePoint PlacePointAtDistance(const DoublePoint& p, double distance, const DoublePoint& c) {
    const DoublePoint v = p - c;
    const double d = std::sqrt(LengthSquared(v));
    // The negated test also catches a NaN distance, which d <= 0 would let through.
    if (!(d > 0))
        return p;
    return {c.x + v.x * distance / d, c.y + v.y * distance / d};
}

DoublePoint ExtendPointFromCenter(const DoublePoint& p, double distance, const DoublePoint& c) {
    const DoublePoint v = p - c;
    const double d = std::sqrt(LengthSquared(v));
    if (!(d > 0))
        return p;
    return {c.x + v.x * (d + distance) / d, c.y + v.y * (d + distance) / d};
}

DoublePoint ClosestPointOnSegment(const DoublePoint& p, const DoublePoint& a, const DoublePoint& b) {
    const DoublePoint ab = b - a;
    if (std::fabs(ab.x) < 1e-8 && std::fabs(ab.y) < 1e-8)
        return a;
    double t = Dot(p - a, ab) / LengthSquared(ab);
    if (t < 0)
        t = 0;
    if (t > 1)
        t = 1;
    return a + ab * t;
}

void ClampPointToRect(DoublePoint& p, const DoubleRect& r) {
    if (r.Contains(p))
        return;
    const DoublePoint tl{r.left, r.top}, tr{r.right, r.top}, bl{r.left, r.bottom}, br{r.right, r.bottom};
    const DoublePoint edges[4][2] = {{tl, tr}, {tl, bl}, {bl, br}, {tr, br}};
    DoublePoint best{};
    double bestDistance = 0;
    for (int i = 0; i < 4; ++i) {
        const DoublePoint candidate = ClosestPointOnSegment(p, edges[i][0], edges[i][1]);
        const double distance = std::sqrt(LengthSquared(candidate - p));
        if (i == 0 || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    // The result can lie on the right or bottom border, which the half-open Contains still
    // rejects: in a square from 0 to 10, (15, 4) becomes (10, 4).
    p = best;
}

bool PointInRectCircle(const DoubleRect& r, const DoublePoint& p, double minRadius) {
    const double h = (r.bottom - r.top) * 0.5;
    if (h == 0)
        return false;
    const double radius = h > minRadius ? h : minRadius;
    return radius >= std::sqrt(LengthSquared(p - r.Center()));
}

bool IsSeparatingEdge(const DoublePoint& a, const DoublePoint& b, const DoublePoint& ref,
                      const DoubleQuad& quad) {
    // The sign of the cross product of b - a and q - a tells the side. When a equals b it is 0 for
    // finite points, so they all share one side and nothing is separated.
    const auto side = [&](const DoublePoint& q) {
        return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x) >= 0;
    };
    const bool refSide = side(ref);
    for (const DoublePoint& q : quad) {
        if (side(q) == refSide)
            return false;
    }
    return true;
}

}  // namespace tamborelle
