// Inverse of a 3 × 3 matrix.
#include "core/color/Matrix3x3.h"

#include <cmath>

namespace tamborelle {

namespace {

// Divides the adjugate by the determinant, computing in double for either element type and
// narrowing only when the result is stored. Both public overloads go through this one template. A
// caller gets no error signal: the identity can mean either an identity input or a matrix that
// could not be inverted.
template <class T>
std::array<T, 9> Inverse(const std::array<T, 9>& m) {
    const auto at = [&m](size_t k) { return static_cast<double>(m[k]); };
    const double a = at(0), b = at(1), c = at(2);
    const double d = at(3), e = at(4), f = at(5);
    const double g = at(6), h = at(7), i = at(8);
    const double adjugate[9] = {
        e * i - f * h, c * h - b * i, b * f - c * e,  //
        f * g - d * i, a * i - c * g, c * d - a * f,  //
        d * h - e * g, b * g - a * h, a * e - b * d,
    };
    // Expansion along the first row, reusing the adjugate's first column: diag(2, 4, 5) gives 2 *
    // 20 = 40.
    const double det = a * adjugate[0] + b * adjugate[3] + c * adjugate[6];
    const double magnitude = std::fabs(det);
    if (magnitude < 1.0) {
        // Too small a determinant for the adjugate's entries: the result would not be finite.
        const double limit = magnitude * std::ldexp(1.0, 126);
        // A zero determinant makes the limit 0, which even a zero entry reaches, so nothing is
        // divided by zero.
        for (const double entry : adjugate) {
            if (std::fabs(entry) >= limit) {
                return {1, 0, 0, 0, 1, 0, 0, 0, 1};
            }
        }
    }
    std::array<T, 9> inverse{};
    for (size_t k = 0; k < 9; ++k) {
        inverse[k] = static_cast<T>(adjugate[k] / det);
    }
    return inverse;
}

}  // namespace

Matrix3x3 Matrix3x3Inverse(const Matrix3x3& m) {
    return Inverse(m);
}

std::array<double, 9> Matrix3x3Inverse(const std::array<double, 9>& m) {
    return Inverse(m);
}

}  // namespace tamborelle
