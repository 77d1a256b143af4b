// The symmetry copy transforms against a table computed independently with
// numpy (tests/core/symmetry_copies_reference.py writes kCopyCases).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/SymmetryParams.h"

namespace tamborelle {
namespace {

// Checks the copies that SymmetryParams builds for its symmetry kinds, and the repair of
// out-of-range records. One test compares BuildTransforms with a table of matrices and angles, a
// second sends single points through the matrices so the results can be worked out by hand, and a
// third calls SymmetryCopyAngle directly. The last runs Clamp before BuildTransforms. Transforms
// act on row vectors, x' = x*m11 + y*m21 + dx, so m31 and m32 here are the translation. The
// untransformed original is not among the copies, which is why rotational 4 lists three.
struct ReferenceCopy {
    double m11, m12, m21, m22, m31, m32;
    // In degrees. For a rotated copy of kinds 3 and 4 it is the direction of (m11, m12) plus 180
    // less the mask angle; for a reflected copy the 180 is left out. The first copy of rotational
    // 4 with mask 30 points to 270, and 270 + 180 - 30 = 420 wraps to 60.
    double angle;
};

// One set of inputs with the copies expected, in order. A rotational count n, held to 1..10, gives
// n - 1 copies, copy i turning by -(i + 1) * 360 / n degrees. A snowflake count n, held to 2..5,
// gives n - 1 rotations followed by n reflections, so 8 is built as 5 and gives 4 + 5 = 9. Kinds 0
// and 1 give one copy, kind 2 gives three, and a disabled record or an unknown kind gives none.
struct CopyTableCase {
    const char* label;
    // Both counts are filled in on every row, but the expected copies of kind 3 follow the first
    // and those of kind 4 the second.
    std::int32_t kind, rotational, snowflake;
    float angle, cx, cy;
    std::uint8_t enabled;
    // Changes the expected angles and leaves the matrices alone: vertical with mask 45 goes from 0
    // to 315. In mirror both the middle copy takes the mask with the opposite sign, so mask 20
    // gives 20 - 180 = -160, the same direction as 200.
    float maskAngle;
    std::vector<ReferenceCopy> copies;
};

// clang-format off
const CopyTableCase kCopyCases[] = {
    {"rotational 1", 3, 1, 5, 0.0f, 120.0f, 80.0f, 1, 0.0f,
     {
     }},
    {"rotational 4", 3, 4, 5, 0.0f, 120.0f, 80.0f, 1, 0.0f,
     {
         {-1.8369701987210297e-16, -1, 1, -1.8369701987210297e-16, 40.000000000000028, 200, 90},
         {-1, 1.2246467991473532e-16, -1.2246467991473532e-16, -1, 240, 159.99999999999997, 0},
         {6.123233995736766e-17, 1, -1, 6.123233995736766e-17, 200, -40.000000000000014, 270},
     }},
    {"rotational 4 turned 25, mask 30", 3, 4, 5, 25.0f, 120.0f, 80.0f, 1, 30.0f,
     {
         {5.5511151231257827e-17, -1, 1, 5.5511151231257827e-17, 39.999999999999993, 199.99999999999997, 60},
         {-1, -1.6653345369377348e-16, 1.6653345369377348e-16, -1, 239.99999999999997, 160, 330},
         {-2.2204460492503131e-16, 1, -1, -2.2204460492503131e-16, 200.00000000000003, -39.999999999999993, 240},
     }},
    {"rotational 7", 3, 7, 5, 0.0f, 120.0f, 80.0f, 1, 10.0f,
     {
         {0.62348982416740995, -0.78183146467745357, 0.78183146467745357, 0.62348982416740995, -17.365296074285475, 123.94058982790162, 118.57142639160156},
         {-0.22252087831938347, -0.97492792488058833, 0.97492792488058833, -0.22252087831938347, 68.708271407878954, 214.79302125122126, 67.142860412597656},
         {-0.90096880187370632, -0.43388387622756641, 0.43388387622756641, -0.90096880187370632, 193.40554612663945, 204.14356929720446, 15.71429443359375},
         {-0.90096891742394003, 0.43388363628504545, -0.43388363628504545, -0.90096891742394003, 262.82696099367649, 100.01147703970976, 324.28573608398438},
         {-0.22252100813888753, 0.97492789525013246, -0.97492789525013246, -0.22252100813888753, 224.6967525966771, -19.189666778904893, 272.85714721679688},
         {0.62348956389948373, 0.78183167223413985, -0.78183167223413985, 0.62348956389948373, 107.72778611079315, -63.698965780055474, 221.4285888671875},
     }},
    {"rotational 0 clamped to 1", 3, 0, 5, 0.0f, 120.0f, 80.0f, 1, 0.0f,
     {
     }},
    {"rotational 11 clamped to 10", 3, 11, 5, 0.0f, 120.0f, 80.0f, 1, 0.0f,
     {
         {0.80901699437494734, -0.58778525229247336, 0.58778525229247336, 0.80901699437494734, -24.104859508391549, 85.812870725101021, 144},
         {0.30901699437494723, -0.95105651629515364, 0.95105651629515364, 0.30901699437494723, 6.8334393713940358, 169.40542240542266, 108},
         {-0.30901699437494756, -0.95105651629515353, 0.95105651629515353, -0.30901699437494756, 80.997518021381424, 218.84814150541422, 72},
         {-0.80901699437494756, -0.58778525229247303, 0.58778525229247303, -0.80901699437494756, 170.05921914159586, 215.25558982509256, 36},
         {-1, 1.2246467991473532e-16, -1.2246467991473532e-16, -1, 240, 159.99999999999997, 0},
         {-0.80901699437494734, 0.58778525229247325, -0.58778525229247325, -0.80901699437494734, 264.10485950839154, 74.187129274898993, 324},
         {-0.30901699437494734, 0.95105651629515364, -0.95105651629515364, -0.30901699437494734, 233.16656062860599, -9.405422405422641, 288},
         {0.30901699437494745, 0.95105651629515353, -0.95105651629515353, 0.30901699437494745, 159.00248197861856, -58.848141505414219, 252},
         {0.80901699437494745, 0.58778525229247314, -0.58778525229247314, 0.80901699437494745, 69.940780858404167, -55.255589825092571, 216},
     }},
    {"rotational 255 clamped to 10", 3, 255, 5, 0.0f, 120.0f, 80.0f, 1, 0.0f,
     {
         {0.80901699437494734, -0.58778525229247336, 0.58778525229247336, 0.80901699437494734, -24.104859508391549, 85.812870725101021, 144},
         {0.30901699437494723, -0.95105651629515364, 0.95105651629515364, 0.30901699437494723, 6.8334393713940358, 169.40542240542266, 108},
         {-0.30901699437494756, -0.95105651629515353, 0.95105651629515353, -0.30901699437494756, 80.997518021381424, 218.84814150541422, 72},
         {-0.80901699437494756, -0.58778525229247303, 0.58778525229247303, -0.80901699437494756, 170.05921914159586, 215.25558982509256, 36},
         {-1, 1.2246467991473532e-16, -1.2246467991473532e-16, -1, 240, 159.99999999999997, 0},
         {-0.80901699437494734, 0.58778525229247325, -0.58778525229247325, -0.80901699437494734, 264.10485950839154, 74.187129274898993, 324},
         {-0.30901699437494734, 0.95105651629515364, -0.95105651629515364, -0.30901699437494734, 233.16656062860599, -9.405422405422641, 288},
         {0.30901699437494745, 0.95105651629515353, -0.95105651629515353, 0.30901699437494745, 159.00248197861856, -58.848141505414219, 252},
         {0.80901699437494745, 0.58778525229247314, -0.58778525229247314, 0.80901699437494745, 69.940780858404167, -55.255589825092571, 216},
     }},
    {"rotational -3 clamped to 1", 3, -3, 5, 0.0f, 120.0f, 80.0f, 1, 0.0f,
     {
     }},
    {"snowflake 1 as 2", 4, 4, 1, 0.0f, 120.0f, 80.0f, 1, 0.0f,
     {
         {-1, 1.2246467991473532e-16, -1.2246467991473532e-16, -1, 240, 159.99999999999997, 0},
         {1, 1.2246467991473532e-16, 1.2246467991473532e-16, -1, 0, 159.99999999999997, 8.1001871876651421e-13},
         {-1, 0, 0, 1, 240, 0, 180},
     }},
    {"snowflake 3 turned 40", 4, 4, 3, 40.0f, 120.0f, 80.0f, 1, 0.0f,
     {
         {-0.50000000000000067, -0.86602540378443804, 0.86602540378443804, -0.50000000000000067, 110.71796769724502, 223.92304845413267, 60},
         {-0.49999999999999944, 0.86602540378443882, -0.86602540378443882, -0.49999999999999944, 249.28203230275503, 16.076951545867296, 300},
         {0.93969262078590798, 0.34202014332566943, 0.34202014332566943, -0.93969262078590798, -20.124725960362554, 114.13299246379231, 20},
         {-0.76604444311897824, 0.64278760968653881, 0.64278760968653881, 0.76604444311897824, 160.50232439935428, -58.418068611902903, 140},
         {-0.17364817766692997, -0.98480775301220813, -0.98480775301220813, 0.17364817766692997, 219.62240156100825, 184.28507614811056, 260},
     }},
    {"snowflake 8 as 5", 4, 4, 8, 0.0f, 120.0f, 80.0f, 1, 0.0f,
     {
         {0.30901699437494723, -0.95105651629515364, 0.95105651629515364, 0.30901699437494723, 6.8334393713940358, 169.40542240542266, 108},
         {-0.80901699437494756, -0.58778525229247303, 0.58778525229247303, -0.80901699437494756, 170.05921914159586, 215.25558982509256, 36},
         {-0.80901699437494734, 0.58778525229247325, -0.58778525229247325, -0.80901699437494734, 264.10485950839154, 74.187129274898993, 324},
         {0.30901699437494745, 0.95105651629515353, -0.95105651629515353, 0.30901699437494745, 159.00248197861856, -58.848141505414219, 252},
         {-0.30901699437494723, -0.95105651629515364, -0.95105651629515364, 0.30901699437494723, 233.16656062860596, 169.40542240542266, 252},
         {0.80901699437494756, -0.58778525229247303, -0.58778525229247303, -0.80901699437494756, 69.940780858404139, 215.25558982509256, 324},
         {0.80901699437494734, 0.58778525229247325, 0.58778525229247325, -0.80901699437494734, -24.104859508391542, 74.187129274898993, 36},
         {-0.30901699437494745, 0.95105651629515353, 0.95105651629515353, 0.30901699437494745, 80.997518021381438, -58.848141505414219, 108},
         {-1, 0, 0, 1, 240, 0, 180},
     }},
    {"horizontal at 0", 0, 4, 5, 0.0f, 100.0f, 100.0f, 1, 0.0f,
     {
         {-1, 0, 0, 1, 200, 0, 180},
     }},
    {"horizontal at 90", 0, 4, 5, 90.0f, 100.0f, 100.0f, 1, 0.0f,
     {
         {1, 1.224646799147353e-16, 1.224646799147353e-16, -1, -2.8421709430404007e-14, 199.99999999999994, 0},
     }},
    {"vertical at 0, mask 45", 1, 4, 5, 0.0f, 120.0f, 80.0f, 1, 45.0f,
     {
         {1, 0, 0, -1, 0, 160, 315},
     }},
    {"mirror both", 2, 4, 5, 0.0f, 120.0f, 80.0f, 1, 0.0f,
     {
         {-1, 0, 0, 1, 240, 0, 180},
         {-1, 0, 0, -1, 240, 160, 180},
         {1, 0, 0, -1, 0, 160, 0},
     }},
    {"mirror both turned 30, mask 20", 2, 4, 5, 30.0f, 120.0f, 80.0f, 1, 20.0f,
     {
         {-0.49999999999999961, -0.86602540378443882, -0.86602540378443882, 0.49999999999999961, 249.28203230275506, 143.9230484541327, 220},
         {-1, 6.106226635438361e-16, -6.106226635438361e-16, -1, 240.00000000000006, 159.99999999999991, -160},
         {0.49999999999999961, 0.86602540378443882, 0.86602540378443882, -0.49999999999999961, -9.28203230275507, 16.076951545867296, 40},
     }},
    {"mirror both off", 2, 4, 5, 0.0f, 120.0f, 80.0f, 0, 0.0f,
     {
     }},
    {"unknown kind 7", 7, 4, 5, 0.0f, 120.0f, 80.0f, 1, 0.0f,
     {
     }},
};
// clang-format on

TEST(SymmetryCopiesTest, TransformsAndAnglesMatchTheReferenceForEveryKind) {
    for (const CopyTableCase& c : kCopyCases) {
        SCOPED_TRACE(c.label);
        SymmetryParams p;
        p.kind = c.kind;
        p.rotationalCopyCount = c.rotational;
        p.snowflakeCount = c.snowflake;
        p.angle = c.angle;
        p.centerX = c.cx;
        p.centerY = c.cy;
        p.enabled = c.enabled;
        SymmetryCopies out;
        // Neither -1 is a possible result, so the checks below prove that BuildTransforms writes
        // both fields even when it produces no copies.
        out.count = -1;
        out.kind = -1;
        const int n = p.BuildTransforms(out, c.maskAngle);
        // Has to stop the test on a mismatch, because the loop below uses n to index the row's
        // reference copies.
        ASSERT_EQ(n, static_cast<int>(c.copies.size()));
        EXPECT_EQ(out.count, n);
        // The kind is reported as given, also for the disabled row and for the unknown kind 7.
        EXPECT_EQ(out.kind, c.kind);
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(i);
            const AffineMatrix& t = out.transforms[static_cast<std::size_t>(i)];
            const ReferenceCopy& e = c.copies[static_cast<std::size_t>(i)];
            // This tolerance is tight enough to pin the rounding of the angle steps. In rotational
            // 7 the first and last copies turn by equal amounts in opposite directions and should
            // share one m11, yet the table has 0.62348982 and 0.62348956. Code that takes the
            // steps in another precision gives a valid picture but fails here.
            EXPECT_NEAR(t.m11, e.m11, 1e-12);
            EXPECT_NEAR(t.m12, e.m12, 1e-12);
            EXPECT_NEAR(t.m21, e.m21, 1e-12);
            EXPECT_NEAR(t.m22, e.m22, 1e-12);
            // Translations run to hundreds of units where the other four entries stay within 1, so
            // their rounding error is larger and the tolerance is wider.
            EXPECT_NEAR(t.dx, e.m31, 1e-9);
            EXPECT_NEAR(t.dy, e.m32, 1e-9);
            // Angles are float32 on both sides; near 0/360 the same angle may land
            // on either end.
            const auto got = static_cast<double>(out.angles[static_cast<std::size_t>(i)]);
            // Measures the distance the short way round. With 359.9999 against 0, d is 359.9999
            // and 360 - d is 0.0001, which passes. The same step makes 200 and the table's -160
            // equal.
            const double d = std::fabs(got - e.angle);
            EXPECT_LT(std::min(d, 360.0 - d), 1e-3) << got;
        }
        // Slots past the count keep the identity the caller set.
        for (int i = n; i < SymmetryCopies::kMaxCopies; ++i) {
            // The comparison is exact, and for rows without copies it starts at slot 0, so a stray
            // write to a slot that is not counted shows up.
            EXPECT_EQ(out.transforms[static_cast<std::size_t>(i)], AffineMatrix::Identity()) << i;
        }
    }
}

// Ties the matrices to visible geometry, which the number table alone does not show. The centre is
// not set here, so the expected points rely on the default of (100, 100): mirroring x = 150 gives
// 2 * 100 - 150 = 50.
TEST(SymmetryCopiesTest, CopiesMapPointsWhereTheMirrorsAndRotationsPutThem) {
    struct PointCase {
        const char* label;
        // The count is used as the rotational count only; the mirror rows carry a 4 that does not
        // affect them.
        std::int32_t kind, count;
        float angle;
        // Zero-based index into the built copies. Rotational 4 has copies 0 to 2, turning by 270,
        // 180 and 90 degrees.
        int copy;
        DoublePoint in, out;
    };
    const PointCase cases[] = {
        {"horizontal at 0", 0, 4, 0.0f, 0, {150, 40}, {50, 40}},
        {"horizontal at 90 mirrors across y = 100", 0, 4, 90.0f, 0, {150, 40}, {150, 160}},
        {"mirror both point copy", 2, 4, 0.0f, 1, {130, 60}, {70, 140}},
        {"rotational 4 first copy turns 270 (a quarter back)", 3, 4, 0.0f, 0, {150, 100}, {100, 50}},
        {"rotational 4 last copy turns 90", 3, 4, 0.0f, 2, {150, 100}, {100, 150}},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.label);
        SymmetryParams p;
        p.kind = c.kind;
        p.rotationalCopyCount = c.count;
        p.angle = c.angle;
        // A disabled record builds no copies, and the count check below would then fail.
        p.enabled = 1;
        SymmetryCopies out;
        // The slot must be below the count. One past it would still hold the identity and would
        // return the input point unchanged.
        ASSERT_GT(p.BuildTransforms(out, 0.0f), c.copy);
        // For the first rotational copy x' = y and y' = 200 - x about the default centre, so (150,
        // 100) lands on (100, 50).
        const DoublePoint q = out.transforms[static_cast<std::size_t>(c.copy)].TransformPoint(c.in);
        EXPECT_NEAR(q.x, c.out.x, 1e-9);
        EXPECT_NEAR(q.y, c.out.y, 1e-9);
    }
}

// The arguments are the transform, the symmetry centre and the mask angle. The result depends on
// where the transform puts a point next to the centre, so the identity already has a direction of
// its own, which the mask angle is then taken from.
TEST(SymmetryCopiesTest, IdentityCopyAngleIsHalfATurn) {
    EXPECT_FLOAT_EQ(SymmetryCopyAngle(AffineMatrix::Identity(), {10, 20}, 0.0f), 180.0f);
    // 180 - 200 is -20, which has to come back wrapped as 340.
    EXPECT_FLOAT_EQ(SymmetryCopyAngle(AffineMatrix::Identity(), {10, 20}, 200.0f), 340.0f);
    // A transform that collapses the centre's neighbour onto it has direction 0.
    const AffineMatrix collapse{0, 0, 0, 0, 10, 20};
    // All points land on (10, 20), so there is no direction to measure; 0 - 30 then wraps to 330.
    EXPECT_FLOAT_EQ(SymmetryCopyAngle(collapse, {10, 20}, 30.0f), 330.0f);
}

// A damaged record is brought back into the ranges painting and the axes
// take; the changed fields are named, a record in range is left as it is.
TEST(SymmetryClampTest, ADamagedRecordComesBackInRangeAndNamesWhatChanged) {
    // Clamp changes the record in place and returns the names of the changed fields, joined by a
    // comma and a space. An empty string therefore means that nothing was touched.
    struct Case {
        const char* label;
        SymmetryParams given;
        SymmetryParams want;
        const char* changed;
    };
    // The arguments are positional, and several neighbours share a type, so swapping the two
    // counts or the two centre coordinates would still compile. Keep the order when adding rows.
    const auto record = [](std::int32_t rotational, std::int32_t snowflake, std::int32_t kind, float angle,
                           float cx, float cy, std::uint8_t clip, std::uint8_t on) {
        SymmetryParams p;
        p.rotationalCopyCount = rotational;
        p.snowflakeCount = snowflake;
        p.kind = kind;
        p.angle = angle;
        p.centerX = cx;
        p.centerY = cy;
        p.limitToSector = clip;
        p.enabled = on;
        return p;
    };
    // NaN never compares equal to itself, so the wanted records must not contain it; a NaN that
    // Clamp left behind would fail the whole-record comparison.
    const float nan = std::nanf("");
    // The rows fix the stored ranges: rotational count 1..10, snowflake count 0..10, and kind 0 in
    // place of an unknown one. The snowflake range is wider than the 2..5 that BuildTransforms
    // draws, so a stored 0 stays 0 and is narrowed only when copies are built. Angles and centres
    // are replaced only when they are not finite.
    const Case cases[] = {
        {"in range", record(10, 0, 4, 359.0f, 0.0f, 299.0f, 1, 1),
         record(10, 0, 4, 359.0f, 0.0f, 299.0f, 1, 1), ""},
        {"counts", record(0, 11, 3, 0.0f, 50.0f, 50.0f, 0, 1), record(1, 10, 3, 0.0f, 50.0f, 50.0f, 0, 1),
         "rotational count, snowflake count"},
        {"huge and negative counts", record(255, -4, 4, 0.0f, 50.0f, 50.0f, 0, 1),
         record(10, 0, 4, 0.0f, 50.0f, 50.0f, 0, 1), "rotational count, snowflake count"},
        {"unknown kind", record(4, 5, 9, 0.0f, 50.0f, 50.0f, 0, 1), record(4, 5, 0, 0.0f, 50.0f, 50.0f, 0, 1),
         "kind"},
        {"an angle past a turn paints as it is", record(4, 5, 3, -30.0f, 50.0f, 50.0f, 0, 1),
         record(4, 5, 3, -30.0f, 50.0f, 50.0f, 0, 1), ""},
        {"angle not finite", record(4, 5, 3, nan, 50.0f, 50.0f, 0, 1),
         record(4, 5, 3, 0.0f, 50.0f, 50.0f, 0, 1), "angle"},
        {"a centre off the page paints as it is", record(4, 5, 3, 0.0f, -20.0f, 900.0f, 0, 1),
         record(4, 5, 3, 0.0f, -20.0f, 900.0f, 0, 1), ""},
        {"centre not finite", record(4, 5, 3, 0.0f, nan, 10.0f, 0, 1),
         record(4, 5, 3, 0.0f, 200.0f, 10.0f, 0, 1), "centre"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SymmetryParams p = c.given;
        // The arguments are the page width and height. A centre coordinate that is not finite
        // moves to the middle of its own axis, 400 / 2 = 200 for x, while the finite y of 10 next
        // to it is kept.
        EXPECT_EQ(p.Clamp(400.0f, 300.0f), c.changed);
        EXPECT_EQ(p, c.want);
        SymmetryCopies copies;
        // Nine is the most that either count can lead to: 10 - 1 for rotational, 2 * 5 - 1 for
        // snowflake.
        EXPECT_LE(p.BuildTransforms(copies, 0.0f), 9);
    }
}

}  // namespace
}  // namespace tamborelle
