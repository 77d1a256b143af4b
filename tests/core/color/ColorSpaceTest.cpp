// Transfer-curve presets of the colour-space record and the 3 × 3 inverse.
#include <gtest/gtest.h>

#include "core/color/Matrix3x3.h"
#include "core/color/RGBColorSpace.h"

namespace tamborelle {
namespace {

// An expected 7 means that the preset leaves the field alone. Kinds 2, 13 and 14 and the unknown
// 99 and -1 change nothing, and kind 12 sets a, b and d but keeps gamma. The tables and the kind
// itself must survive in each case.
TEST(RGBColorSpaceTest, PresetsSetOnlyTheirOwnParameters) {
    struct Case {
        int32_t kind;
        // Where a preset sets both c and a non-zero d, c is about b times d, which puts the two
        // thresholds at the same point of the curve: kind 4 has 16 × 0.001953125 = 0.03125 and
        // kind 3 has 4.5 × 0.018 = 0.081.
        float gamma, a, b, c, d;
    };
    // Start from a record whose every parameter is 7, so that kept fields show.
    const Case cases[] = {
        {0, 1.0f, 7, 1.0f, 7, 0},
        {1, 2.4f, 0.055f, 12.92f, 0.04045f, 0.0031308f},
        {2, 7, 7, 7, 7, 7},
        {3, 2.2222223f, 0.099f, 4.5f, 0.081f, 0.018f},
        {4, 1.8f, 7, 16.0f, 0.03125f, 0.001953125f},
        {5, 1.8f, 7, 1.0f, 7, 0},
        {6, 2.2f, 7, 1.0f, 7, 0},
        {7, 2.4f, 7, 1.0f, 7, 0},
        {8, 2.5f, 7, 0, 7, 0},
        {9, 2.8f, 7, 1.0f, 7, 0},
        {10, 3.0f, 7, 1.0f, 7, 0},
        {11, 2.19921875f, 7, 0, 7, 0},
        {12, 7, 0, 1.0f, 7, 0},
        {13, 7, 7, 7, 7, 7},
        {14, 7, 7, 7, 7, 7},
        {15, 3.0f, 0.16f, 9.033f, 0.08f, 0.008856f},
        {99, 7, 7, 7, 7, 7},
        {-1, 7, 7, 7, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        RGBColorSpace space;
        space.gamma = space.a = space.b = space.c = space.d = 7;
        space.redTable = {0.5f};
        space.kind = c.kind;
        space.SetTransferCurvePreset();
        EXPECT_EQ(space.gamma, c.gamma);
        EXPECT_EQ(space.a, c.a);
        EXPECT_EQ(space.b, c.b);
        EXPECT_EQ(space.c, c.c);
        EXPECT_EQ(space.d, c.d);
        EXPECT_EQ(space.kind, c.kind);
        EXPECT_EQ(space.redTable.size(), 1u);
    }
}

Matrix3x3 Multiply(const Matrix3x3& x, const Matrix3x3& y) {
    // The braces zero the result, which the loops need because they add to it. Element (r, c) lies
    // at r * 3 + c, row by row.
    Matrix3x3 out{};
    for (size_t r = 0; r < 3; ++r) {
        for (size_t c = 0; c < 3; ++c) {
            for (size_t k = 0; k < 3; ++k) {
                out[r * 3 + c] += x[r * 3 + k] * y[k * 3 + c];
            }
        }
    }
    return out;
}

TEST(Matrix3x3InverseTest, InvertsRegularMatricesAndGivesIdentityForSingularOnes) {
    const Matrix3x3 identity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const Matrix3x3 regular[] = {
        {0.4361f, 0.3851f, 0.1431f, 0.2225f, 0.7169f, 0.0606f, 0.0139f, 0.0971f, 0.7141f},
        {2, 0, 5, 0, 3, 7, 0, 0, 1},  // affine: last row 0, 0, 1
        {0, 1, 0, 0, 0, 1, 1, 0, 0},
        {1e-3f, 0, 0, 0, 1e-3f, 0, 0, 0, 1e-3f},
    };
    for (const Matrix3x3& m : regular) {
        // Multiplying back avoids a table of expected inverses. The permutation matrix has zeros
        // on its diagonal, and the last matrix has a determinant of only 1e-9, which must not be
        // taken for singular.
        const Matrix3x3 product = Multiply(m, Matrix3x3Inverse(m));
        for (size_t k = 0; k < 9; ++k) {
            EXPECT_NEAR(product[k], identity[k], 1e-5f) << k;
        }
    }
    EXPECT_EQ(Matrix3x3Inverse(Matrix3x3{}), identity);
    // The second row is twice the first, so the determinant is 0: -2 - 4 + 6. The caller gets the
    // identity and no sign of failure.
    EXPECT_EQ(Matrix3x3Inverse(Matrix3x3{1, 2, 3, 2, 4, 6, 0, 1, 1}), identity);
}

}  // namespace
}  // namespace tamborelle
