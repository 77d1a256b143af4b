// Products, inversion and rectangle mapping of the canvas's affine matrices.
#include "core/geometry/AffineMatrix.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace tamborelle {

// The offset of a passes through b's linear part before b's own offset is added, so order matters:
// Translation(1, 0) x Scale(2) has dx 2, while Scale(2) x Translation(1, 0) has dx 1.
AffineMatrix AffineMatrix::Multiply(const AffineMatrix& a, const AffineMatrix& b) {
    return {a.m11 * b.m11 + a.m12 * b.m21,      a.m11 * b.m12 + a.m12 * b.m22,
            a.m21 * b.m11 + a.m22 * b.m21,      a.m21 * b.m12 + a.m22 * b.m22,
            a.dx * b.m11 + a.dy * b.m21 + b.dx, a.dx * b.m12 + a.dy * b.m22 + b.dy};
}

bool AffineMatrix::Invert(AffineMatrix& out) const {
    // The limit is absolute, not relative to the matrix entries: Scale(1e-8) has determinant 1e-16
    // and counts as singular.
    const double det = m11 * m22 - m12 * m21;
    // Also catches a not-a-number determinant.
    if (!(std::fabs(det) >= std::numeric_limits<double>::epsilon())) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        out = {nan, nan, nan, nan, nan, nan};
        return false;
    }
    // The last two terms are the negated offset sent through the inverted linear part. All six
    // values are computed before the assignment, so out may be this matrix itself.
    out = {m22 / det,
           -m12 / det,
           -m21 / det,
           m11 / det,
           (m21 * dy - m22 * dx) / det,
           (m12 * dx - m11 * dy) / det};
    return true;
}

DoubleQuad AffineMatrix::TransformRectCorners(const DoubleRect& r) const {
    return {TransformPoint({r.left, r.top}), TransformPoint({r.right, r.top}),
            TransformPoint({r.right, r.bottom}), TransformPoint({r.left, r.bottom})};
}

void AffineMatrix::TransformRectBounds(DoubleRect& rect) const {
    const DoubleQuad corners = TransformRectCorners(rect);
    // The corners are already computed, so rect can be overwritten. Starting from a transformed
    // corner keeps the old bounds out of the result.
    rect = {corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    // Taking minimum and maximum over all four corners keeps left <= right and top <= bottom even
    // when the matrix mirrors or rotates.
    for (const DoublePoint& p : corners) {
        rect.left = std::min(rect.left, p.x);
        rect.top = std::min(rect.top, p.y);
        rect.right = std::max(rect.right, p.x);
        rect.bottom = std::max(rect.bottom, p.y);
    }
}

// Same order as FromFloats takes; narrowing loses precision, so a round trip need not compare
// equal.
std::array<float, 6> AffineMatrix::ToFloats() const {
    return {static_cast<float>(m11), static_cast<float>(m12), static_cast<float>(m21),
            static_cast<float>(m22), static_cast<float>(dx),  static_cast<float>(dy)};
}

AffineMatrix RotationAboutPoint(double angleRadians, const DoublePoint& centre) {
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    double angle = std::fmod(angleRadians, kTwoPi);
    // fmod keeps the sign of its input, so -pi/2 stays negative and becomes 3 pi/2 here.
    if (angle < 0.0) {
        angle += kTwoPi;
    }
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // The offset keeps centre in place. For a quarter turn about (1, 0), c is 0 and s is 1, giving
    // the offset (1, -1), and (1, 0) maps to itself.
    return {c, s, -s, c, centre.x * (1.0 - c) + centre.y * s, centre.y * (1.0 - c) - centre.x * s};
}

}  // namespace tamborelle
