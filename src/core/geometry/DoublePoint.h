// DoublePoint: the 2D point of the geometry, curve and path code.
// x grows to the right, y grows downward.
#pragma once

#include <array>
#include <cmath>

namespace tamborelle {

struct DoublePoint {
    double x = 0.0;
    double y = 0.0;

    constexpr DoublePoint& operator+=(const DoublePoint& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr DoublePoint& operator-=(const DoublePoint& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    friend constexpr DoublePoint operator+(DoublePoint a, const DoublePoint& b) { return a += b; }
    friend constexpr DoublePoint operator-(DoublePoint a, const DoublePoint& b) { return a -= b; }
    friend constexpr DoublePoint operator*(const DoublePoint& a, double s) { return {a.x * s, a.y * s}; }
    friend constexpr DoublePoint operator*(double s, const DoublePoint& a) { return {a.x * s, a.y * s}; }
    friend constexpr bool operator==(const DoublePoint&, const DoublePoint&) = default;
};

// Dot product and squared length, the two building blocks of the distance tests.
constexpr double Dot(const DoublePoint& a, const DoublePoint& b) {
    return a.x * b.x + a.y * b.y;
}
constexpr double LengthSquared(const DoublePoint& a) {
    return Dot(a, a);
}
// The distance between two points.
inline double Distance(const DoublePoint& a, const DoublePoint& b) {
    return std::sqrt(LengthSquared(a - b));
}

// Four corners of a quadrilateral; by convention top-left, top-right,
// bottom-right, bottom-left where the corners of a rectangle are meant.
using DoubleQuad = std::array<DoublePoint, 4>;

}  // namespace tamborelle
