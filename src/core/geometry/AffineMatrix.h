// A 2x3 affine matrix (the canvas geometry, the stroke filters), applied to row vectors:
// (x, y) -> (x m11 + y m21 + dx, x m12 + y m22 + dy). A x B applies A, then B.
#pragma once

#include <array>

#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"

namespace tamborelle {

struct AffineMatrix {
    double m11 = 1.0;
    double m12 = 0.0;
    double m21 = 0.0;
    double m22 = 1.0;
    double dx = 0.0;
    double dy = 0.0;

    static constexpr AffineMatrix Identity() { return {}; }
    static constexpr AffineMatrix Translation(double x, double y) { return {1.0, 0.0, 0.0, 1.0, x, y}; }
    static constexpr AffineMatrix Scale(double s) { return {s, 0.0, 0.0, s, 0.0, 0.0}; }
    // The six floats of a published 3x2 transform, widened.
    static constexpr AffineMatrix FromFloats(const std::array<float, 6>& m) {
        return {m[0], m[1], m[2], m[3], m[4], m[5]};
    }

    // a x b: a first, then b.
    static AffineMatrix Multiply(const AffineMatrix& a, const AffineMatrix& b);
    friend AffineMatrix operator*(const AffineMatrix& a, const AffineMatrix& b) { return Multiply(a, b); }

    // False, with all six outputs quiet NaN, when |determinant| is below 2^-52.
    bool Invert(AffineMatrix& out) const;

    constexpr DoublePoint TransformPoint(const DoublePoint& p) const {
        return {p.x * m11 + p.y * m21 + dx, p.x * m12 + p.y * m22 + dy};
    }
    // Top-left, top-right, bottom-right, bottom-left.
    DoubleQuad TransformRectCorners(const DoubleRect& rect) const;
    // The rect becomes the axis-aligned bounds of its four transformed corners.
    void TransformRectBounds(DoubleRect& rect) const;

    std::array<float, 6> ToFloats() const;

    friend constexpr bool operator==(const AffineMatrix&, const AffineMatrix&) = default;
};

// Rotation by angleRadians about centre; the angle is first brought into [0, 2 pi).
AffineMatrix RotationAboutPoint(double angleRadians, const DoublePoint& centre);

}  // namespace tamborelle
