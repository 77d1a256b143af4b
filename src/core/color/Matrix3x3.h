// 3 × 3 float matrices, row by row, as the colour code passes them (RGB to XYZ and back).
#pragma once

#include <array>

namespace tamborelle {

using Matrix3x3 = std::array<float, 9>;
using Matrix4x4 = std::array<float, 16>;

// The inverse by the adjugate over the determinant; the identity for a singular matrix.
Matrix3x3 Matrix3x3Inverse(const Matrix3x3& m);
// The same in double precision, for colorimetry computed ahead of time.
std::array<double, 9> Matrix3x3Inverse(const std::array<double, 9>& m);

}  // namespace tamborelle
