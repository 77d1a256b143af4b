// Projective maps between quadrilaterals by way of the unit square.
#include <gtest/gtest.h>

#include <cmath>

#include "core/geometry/GeometryTestSupport.h"
#include "core/geometry/ProjectiveMap.h"

namespace tamborelle {
namespace {

using test::PointNear;
using Kind = ProjectiveMapKind;

// Corners run (0,0), (1,0), (1,1), (0,1). The same index order pairs source and target corners
// throughout these tests, so reordering this list would change which corner maps to which.
constexpr DoubleQuad kUnitSquare{DoublePoint{0, 0}, DoublePoint{1, 0}, DoublePoint{1, 1}, DoublePoint{0, 1}};

// Pairs the corners by index, with the texture position first in each vertex and the screen
// position second. Both arguments have the same type, so swapping them compiles and silently asks
// for the opposite map.
TexturedQuad MakeTexturedQuad(const DoubleQuad& texture, const DoubleQuad& screen) {
    TexturedQuad q;
    for (int i = 0; i < 4; ++i)
        q.vertices[i] = {texture[i].x, texture[i].y, screen[i].x, screen[i].y};
    return q;
}

// A combination is affine only if both parts are. These checks run at compile time, so a wrong
// operator stops the build instead of failing a test.
TEST(ProjectiveMapTest, KindsCombineByOr) {
    static_assert((Kind::Affine | Kind::Affine) == Kind::Affine);
    static_assert((Kind::Affine | Kind::Projective) == Kind::Projective);
    static_assert((Kind::Projective | Kind::Affine) == Kind::Projective);
    static_assert(static_cast<int>(Kind::Bad) == -1);
}

TEST(ProjectiveMapTest, AdjugateTimesMatrixIsDeterminantTimesIdentity) {
    const ProjectiveMap a{{{2, -1, 0.5}, {3, 4, -2}, {1, 0.25, 5}}};
    ProjectiveMap b;
    const double det = Adjugate3x3(a, b);
    // Expansion along the first row: 41 + 17 - 1.625 = 56.375.
    EXPECT_NEAR(det, 2 * (20 + 0.5) + 1 * (15 + 2) + 0.5 * (0.75 - 4), 1e-12);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += a.M[i][k] * b.M[k][j];
            // Off the diagonal the products must cancel to 0, which catches a transposed result or
            // a wrong cofactor sign that the determinant alone would not show.
            EXPECT_NEAR(sum, i == j ? det : 0, 1e-12) << i << j;
        }
    }
    ProjectiveMap same = a;
    EXPECT_DOUBLE_EQ(Adjugate3x3(same, same), det);  // in place
    // This entry is -(2 * -2 - 0.5 * 3) = 5.5 and depends on elements from the first two rows.
    // Overwriting them before they are read would change it.
    EXPECT_DOUBLE_EQ(same.M[1][2], b.M[1][2]);
}

TEST(ProjectiveMapTest, SquareToQuadMap) {
    ProjectiveMap m;
    // Matrices that differ by a factor give the same projective map, so comparing with the exact
    // identity also pins the scale of the result.
    ASSERT_EQ(SquareToQuadMap(kUnitSquare, m), Kind::Affine);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(m.M[i][j], i == j ? 1 : 0);
    }

    // The square turned by 45 degrees: affine, determinant 2, and usable downstream.
    const DoubleQuad turned{DoublePoint{0, 0}, DoublePoint{1, 1}, DoublePoint{0, 2}, DoublePoint{-1, 1}};
    // Affine means a parallelogram: corner 0 - 1 + 2 - 3 is (0 - 1 + 0 + 1, 0 - 1 + 2 - 1) = (0,
    // 0). For the trapezoid below the same sum is (-1, 0).
    ASSERT_EQ(SquareToQuadMap(turned, m), Kind::Affine);
    ProjectiveMap inverse;
    EXPECT_DOUBLE_EQ(Adjugate3x3(m, inverse), 2);
    ProjectiveMap toRect;
    EXPECT_EQ(QuadToRectMap(0, 0, 1, 1, turned, toRect), Kind::Affine);

    // A trapezoid is projective.
    const DoubleQuad trapezoid{DoublePoint{0, 0}, DoublePoint{2, 0}, DoublePoint{1, 1}, DoublePoint{0, 1}};
    ASSERT_EQ(SquareToQuadMap(trapezoid, m), Kind::Projective);
    EXPECT_TRUE(PointNear(m.Apply({1, 1}), {1, 1}, 1e-12));
    EXPECT_TRUE(PointNear(m.Apply({1, 0}), {2, 0}, 1e-12));
}

TEST(ProjectiveMapTest, DegenerateInputIsBad) {
    // Three corners on one line make the construction's denominator 0.
    const DoubleQuad collinear{DoublePoint{0, 0}, DoublePoint{1, 0}, DoublePoint{1, 1}, DoublePoint{1, 2}};
    ProjectiveMap m;
    // A marker value, so that a write before the failure is detected would show.
    m.M[0][0] = 42;
    EXPECT_EQ(SquareToQuadMap(collinear, m), Kind::Bad);
    EXPECT_EQ(m.M[0][0], 42);  // not written
    EXPECT_EQ(QuadToRectMap(0, 0, 1, 1, collinear, m), Kind::Bad);
    EXPECT_EQ(TexturedQuadMap(MakeTexturedQuad(kUnitSquare, collinear), m), Kind::Bad);
    // Unlike the unit square, this texture is no rectangle: its alternating corner sum is (-0.1,
    // -0.1), so its own square map is projective too.
    const DoubleQuad textureQuad{DoublePoint{0, 0}, DoublePoint{1, 0.1}, DoublePoint{0.9, 1},
                                 DoublePoint{0, 1}};
    EXPECT_EQ(TexturedQuadMap(MakeTexturedQuad(textureQuad, collinear), m), Kind::Bad);
    EXPECT_EQ(TexturedQuadMap(MakeTexturedQuad(collinear, kUnitSquare), m), Kind::Bad);

    // A zero-width or zero-height texture rectangle.
    EXPECT_EQ(QuadToRectMap(3, 0, 3, 1, kUnitSquare, m), Kind::Bad);
    EXPECT_EQ(QuadToRectMap(0, 5, 1, 5, kUnitSquare, m), Kind::Bad);

    // All four corners in one point: an affine square map, but a singular one.
    const DoubleQuad point{DoublePoint{4, 4}, DoublePoint{4, 4}, DoublePoint{4, 4}, DoublePoint{4, 4}};
    // The alternating sum 4 - 4 + 4 - 4 is 0, as for a parallelogram, but both edge vectors are
    // zero and so is the determinant. The failure therefore has to come from the inversion step.
    EXPECT_EQ(QuadToRectMap(0, 0, 1, 1, point, m), Kind::Bad);
    EXPECT_EQ(TexturedQuadMap(MakeTexturedQuad(kUnitSquare, point), m), Kind::Bad);
    // A texture collapsed to one point is a rectangle of zero size.
    EXPECT_EQ(TexturedQuadMap(MakeTexturedQuad(point, kUnitSquare), m), Kind::Bad);
}

TEST(ProjectiveMapTest, TexturedQuadMapOfARectangle) {
    const DoubleQuad screen{DoublePoint{0, 0}, DoublePoint{100, 0}, DoublePoint{100, 50}, DoublePoint{0, 50}};
    ProjectiveMap m;
    ASSERT_EQ(TexturedQuadMap(MakeTexturedQuad(kUnitSquare, screen), m), Kind::Affine);
    // The map runs from screen to texture: the screen corner (100, 50) goes to texture (1, 1).
    EXPECT_TRUE(PointNear(m.Apply({100, 50}), {1, 1}, 1e-12));
    EXPECT_TRUE(PointNear(m.Apply({50, 25}), {0.5, 0.5}, 1e-12));

    // The same geometry listed from its second corner: the turned order, the same map.
    const TexturedQuad plain = MakeTexturedQuad(kUnitSquare, screen);
    TexturedQuad turned;
    // Starts at texture (1, 0), so the first edge now runs along v instead of u. Texture and
    // screen move together, which is why the map must not change.
    for (int i = 0; i < 4; ++i)
        turned.vertices[i] = plain.vertices[(i + 1) % 4];
    ProjectiveMap n;
    ASSERT_EQ(TexturedQuadMap(turned, n), Kind::Affine);
    for (const DoublePoint& p : {DoublePoint{0, 0}, DoublePoint{37, 11}, DoublePoint{100, 50}}) {
        EXPECT_TRUE(PointNear(n.Apply(p), m.Apply(p), 1e-12));
    }

    // A texture rectangle other than the unit square.
    const DoubleQuad texture{DoublePoint{0.25, 0.5}, DoublePoint{0.75, 0.5}, DoublePoint{0.75, 1},
                             DoublePoint{0.25, 1}};
    ASSERT_EQ(TexturedQuadMap(MakeTexturedQuad(texture, screen), m), Kind::Affine);
    // The screen centre goes to the texture centre: (0.25 + 0.75) / 2 = 0.5 and (0.5 + 1) / 2 =
    // 0.75.
    EXPECT_TRUE(PointNear(m.Apply({50, 25}), {0.5, 0.75}, 1e-12));
}

TEST(ProjectiveMapTest, GeneralQuadsAreProjective) {
    const DoubleQuad texture{DoublePoint{0, 0}, DoublePoint{1, 0.2}, DoublePoint{0.8, 1},
                             DoublePoint{0.1, 0.9}};
    const DoubleQuad screen{DoublePoint{0, 0}, DoublePoint{200, 0}, DoublePoint{150, 100},
                            DoublePoint{50, 100}};
    ProjectiveMap m;
    // Neither quad is a parallelogram: the alternating sums are (-0.3, -0.1) for the texture and
    // (-100, 0) for the screen.
    ASSERT_EQ(TexturedQuadMap(MakeTexturedQuad(texture, screen), m), Kind::Projective);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(PointNear(m.Apply(screen[i]), texture[i], 1e-12)) << i;
}

// A random quadrilateral: the corners of a jittered square, kept convex and not thin.
DoubleQuad RandomQuad(test::Random& random, double size) {
    const DoublePoint origin = random.Point(-2 * size, 2 * size);
    DoubleQuad q;
    for (int i = 0; i < 4; ++i) {
        // The jitter scales with the size, so proportions do not depend on it. Neighbouring
        // corners stay at least 1 - 2 * 0.3 = 0.4 sizes apart along their shared edge's axis.
        q[i] = origin + kUnitSquare[i] * size + random.Point(-0.3, 0.3) * size;
    }
    return q;
}

// Property: every map sends its four source corners to the four target corners.
TEST(ProjectiveMapTest, MapsSendCornersToCorners) {
    test::Random random(13);
    int projective = 0;
    for (int i = 0; i < 3000; ++i) {
        // The exponent is drawn evenly, so sizes from 0.1 to 10000 get equal weight per decade.
        const double size = std::pow(10.0, random.Uniform(-1, 4));
        const DoubleQuad screen = RandomQuad(random, size);
        const double tolerance = 1e-9;

        ProjectiveMap square;
        ASSERT_NE(SquareToQuadMap(screen, square), Kind::Bad);
        // These targets are screen points, so the tolerance grows with the size. The two checks
        // below land in texture space, where coordinates stay within a few units, and use it
        // unscaled.
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(PointNear(square.Apply(kUnitSquare[k]), screen[k], tolerance * size));

        const double u0 = random.Uniform(-1, 1), v0 = random.Uniform(-1, 1);
        // Even i puts u1 below u0, which covers mirrored rectangles. The offset is at least 0.1 in
        // size, so the zero-width and zero-height cases that return Bad cannot occur.
        const double u1 = u0 + random.Uniform(0.1, 2) * (i % 2 ? 1 : -1), v1 = v0 + random.Uniform(0.1, 2);
        ProjectiveMap toRect;
        ASSERT_NE(QuadToRectMap(u0, v0, u1, v1, screen, toRect), Kind::Bad);
        const DoublePoint rect[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(PointNear(toRect.Apply(screen[k]), rect[k], tolerance));

        const DoubleQuad texture = RandomQuad(random, 1);
        ProjectiveMap general;
        const Kind kind = TexturedQuadMap(MakeTexturedQuad(texture, screen), general);
        ASSERT_NE(kind, Kind::Bad);
        projective += kind == Kind::Projective;
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(PointNear(general.Apply(screen[k]), texture[k], tolerance));
    }
    // Jittered corners hardly ever form parallelograms, so nearly all 3000 maps should be
    // projective. A lower count would mean the general case was barely exercised, even if every
    // corner matched.
    EXPECT_GT(projective, 2900);
}

}  // namespace
}  // namespace tamborelle
