// Where a dab's symmetric copies go and how their tips turn, by symmetry kind.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "paint/SymmetricDabCopies.h"

namespace tamborelle {
namespace {

// Checks the copies that ComputeSymmetricDabCopies writes for a dab, with the symmetry centred on
// (100, 100). The helper puts its count in both the rotational and the snowflake field, so one
// argument serves either kind, and calls SetUp before handing the symmetry over. The tests then
// read as many entries of the output as the returned number says; the original dab is not among
// them. Kinds 0 to 2 mirror, 3 rotates, 4 does both, and 8 yields no copies.
ApplicatorSymmetry Symmetry(std::int32_t kind, std::int32_t count = 4) {
    SymmetryParams p;
    p.kind = kind;
    p.rotationalCopyCount = count;
    p.snowflakeCount = count;
    p.centerX = 100;
    p.centerY = 100;
    p.enabled = 1;
    ApplicatorSymmetry s;
    s.SetUp(p);
    return s;
}

// Kind 0 negates the x offset and turns the tip to 360 − 30 = 330; kind 1 negates the y offset and
// gives 180 − 30 = 150. Kind 2 adds the copy with both flipped, at 180 + 30 = 210. Entries are
// compared by index, so their order counts too.
TEST(SymmetricDabCopiesTest, MirrorCopiesFlipPositionsAndTips) {
    struct ExpectedCopy {
        double x, y;
        float angle;
    };
    struct Case {
        std::int32_t kind;
        std::vector<ExpectedCopy> copies;
    };
    // A dab at (150, 120) with its tip turned 30 degrees.
    const Case cases[] = {
        {0, {{50, 120, 330}}},
        {1, {{150, 80, 150}}},
        {2, {{50, 120, 330}, {50, 80, 210}, {150, 80, 150}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SymmetricDabCopies out;
        const int n = ComputeSymmetricDabCopies(Symmetry(c.kind), {150, 120}, 30.0f, out);
        // Must stop the test on a mismatch, since the loop indexes the expected copies up to n.
        ASSERT_EQ(n, static_cast<int>(c.copies.size()));
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(out[static_cast<std::size_t>(i)].position.x, c.copies[static_cast<std::size_t>(i)].x,
                        1e-9);
            EXPECT_NEAR(out[static_cast<std::size_t>(i)].position.y, c.copies[static_cast<std::size_t>(i)].y,
                        1e-9);
            EXPECT_NEAR(out[static_cast<std::size_t>(i)].angle, c.copies[static_cast<std::size_t>(i)].angle,
                        1e-3);
        }
    }
}

TEST(SymmetricDabCopiesTest, RadialCopiesRotateAboutTheCentre) {
    SymmetricDabCopies out;
    const int n = ComputeSymmetricDabCopies(Symmetry(3, 6), {150, 100}, 10.0f, out);
    ASSERT_EQ(n, 5);
    // Copy k − 1 turns by 360 − 60 k degrees (a positive angle turns +x toward +y).
    for (int k = 1; k <= 5; ++k) {
        const SymmetricDabCopy& c = out[static_cast<std::size_t>(k - 1)];
        // For k = 1 the turn is 300 degrees: the copy lands near (125, 56.7) with its tip at 310.
        const double turned = 360.0 - k * 60.0;
        const double a = turned * 3.141592653589793 / 180.0;
        EXPECT_NEAR(c.position.x, 100 + 50 * std::cos(a), 1e-9) << k;
        EXPECT_NEAR(c.position.y, 100 + 50 * std::sin(a), 1e-9) << k;
        EXPECT_NEAR(c.angle, std::fmod(10.0 + turned, 360.0), 1e-3) << k;
    }
}

TEST(SymmetricDabCopiesTest, KaleidoscopeCopiesFillTheRestOfTheMirrorGroup) {
    // Kaleidoscope 4 is the symmetry group of the square: the dab at offset
    // (50, 20) gets the other seven of (±50, ±20) and (±20, ±50).
    SymmetricDabCopies out;
    const int n = ComputeSymmetricDabCopies(Symmetry(4, 4), {150, 120}, 0.0f, out);
    ASSERT_EQ(n, 7);
    std::vector<std::pair<long, long>> offsets;
    for (int i = 0; i < n; ++i) {
        // Rounding to whole pixels removes the trigonometric error, so the offsets can be compared
        // exactly.
        offsets.emplace_back(std::lround(out[static_cast<std::size_t>(i)].position.x - 100),
                             std::lround(out[static_cast<std::size_t>(i)].position.y - 100));
    }
    // Sorting leaves the order of the copies open; only the set of positions is checked.
    std::sort(offsets.begin(), offsets.end());
    const std::vector<std::pair<long, long>> expected{{-50, -20}, {-50, 20}, {-20, -50}, {-20, 50},
                                                      {20, -50},  {20, 50},  {50, -20}};
    EXPECT_EQ(offsets, expected);
}

// Kind 3 gives count − 1 copies, and kind 4 gives twice the arms less one: count 6 is held to 5
// arms, so 9 copies, and count 1 is raised to 2, so 3. A dab on the centre maps onto itself, yet
// its coinciding copies still count.
TEST(SymmetricDabCopiesTest, CopyCountsByKindAndTheCentreStaysPut) {
    struct Case {
        std::int32_t kind, count;
        int copies;
    };
    // A snowflake paints 2 to 5 arms whatever its count says.
    const Case cases[] = {{0, 4, 1}, {1, 4, 1}, {2, 4, 3}, {3, 6, 5}, {3, 10, 9},
                          {4, 4, 7}, {4, 5, 9}, {4, 6, 9}, {4, 1, 3}, {8, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " count " << c.count);
        SymmetricDabCopies out;
        ASSERT_EQ(ComputeSymmetricDabCopies(Symmetry(c.kind, c.count), {100, 100}, 45.0f, out), c.copies);
        for (int i = 0; i < c.copies; ++i) {
            EXPECT_NEAR(out[static_cast<std::size_t>(i)].position.x, 100, 1e-9);
            EXPECT_NEAR(out[static_cast<std::size_t>(i)].position.y, 100, 1e-9);
        }
    }
}

}  // namespace
}  // namespace tamborelle
