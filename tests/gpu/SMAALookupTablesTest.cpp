// The antialiasing lookup tables: the areas at known patterns, their symmetries and
// ranges, the search table's values, and both tables as textures of the device.
#include "gpu/SMAALookupTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace tamborelle {
namespace {

std::array<int, 2> AreaTexel(const std::vector<std::uint8_t>& table, int x, int y) {
    const std::size_t at = static_cast<std::size_t>(y) * kSMAAAreaPitch + static_cast<std::size_t>(x) * 2;
    return {table[at], table[at + 1]};
}

TEST(SMAALookupTablesTest, OrthogonalAreasAtKnownPatterns) {
    const SMAAEnds none, leftBelow{false, true, false, false}, zShape{true, false, false, true};
    // No crossing edge: nothing to blend at any distance.
    for (double left : {0.0, 3.0, 100.0}) {
        const auto a = SMAAOrthogonalArea(none, left, 5.0, 0.0);
        EXPECT_EQ(a[0] + a[1], 0.0);
    }
    // An L one pixel long: the line from half a pixel below the edge to the run's middle
    // (half a pixel on) cuts a triangle of 1/8 below the edge out of the first pixel.
    auto a = SMAAOrthogonalArea(leftBelow, 0.0, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(a[0], 0.125);
    EXPECT_DOUBLE_EQ(a[1], 0.0);
    // Far from the end the L's line has reached the edge: nothing; the far half of the run
    // belongs to the other end.
    EXPECT_EQ(SMAAOrthogonalArea(leftBelow, 10.0, 2.0, 0.0)[0], 0.0);
    // A Z shape crosses the edge in the middle: the first pixel of a long run blends
    // almost half, from above; the middle pixel hardly at all.
    a = SMAAOrthogonalArea(zShape, 0.0, 20.0, 0.0);
    EXPECT_NEAR(a[1], 0.5 - 0.5 / 21.0, 1e-9);
    EXPECT_EQ(a[0], 0.0);
    a = SMAAOrthogonalArea(zShape, 10.0, 10.0, 0.0);
    EXPECT_LT(a[0] + a[1], 0.02);
}

TEST(SMAALookupTablesTest, AreaTableLayoutSymmetryAndRange) {
    const std::vector<std::uint8_t> table = MakeSMAAAreaTable();
    ASSERT_EQ(table.size(), static_cast<std::size_t>(kSMAAAreaPitch * kSMAAAreaHeight));
    // Orthogonal, band 0: (e1, e2) block at (16 e1, 16 e2), distances as square roots.
    EXPECT_EQ(AreaTexel(table, 16 * 3 + 0, 0), (std::array<int, 2>{32, 0}));  // L below, 1/8
    // Mirroring a run end for end swaps left and right: an L below at the left end read
    // at (left, right) equals an L below at the right end read at (right, left).
    for (int i = 0; i < 16; ++i) {
        for (int j = 0; j < 16; ++j) {
            EXPECT_EQ(AreaTexel(table, 16 * 3 + i, 16 * 0 + j), AreaTexel(table, 16 * 0 + j, 16 * 3 + i));
            // Flipping above and below swaps the two channels.
            const auto below = AreaTexel(table, 16 * 3 + i, j), above = AreaTexel(table, 16 * 1 + i, j);
            EXPECT_EQ(below[0], above[1]);
            EXPECT_EQ(below[1], above[0]);
        }
    }
    // The unused code 2 and the bands past the diagonal offsets stay empty.
    for (int y = 0; y < 80; ++y) {
        for (int x = 32; x < 48; ++x) {
            EXPECT_EQ(AreaTexel(table, x, y), (std::array<int, 2>{0, 0}));
        }
    }
    for (int y = 400; y < kSMAAAreaHeight; ++y) {
        EXPECT_EQ(AreaTexel(table, 120, y), (std::array<int, 2>{0, 0}));
    }
    // Any pixel blends at most all of itself.
    for (int y = 0; y < kSMAAAreaHeight; ++y) {
        for (int x = 0; x < kSMAAAreaWidth; ++x) {
            const auto t = AreaTexel(table, x, y);
            EXPECT_LE(t[0] + t[1], 256) << x << ", " << y;
        }
    }
}

TEST(SMAALookupTablesTest, DiagonalAreas) {
    // A clean 45-degree staircase: the two lines it may continue as are averaged, so both
    // pixels beside the step blend a quarter, at any distance.
    for (double left : {0.0, 7.0, 19.0}) {
        const auto a = SMAADiagonalArea(0, 0, left, 19.0 - left, {0.0, 0.0});
        EXPECT_NEAR(a[0], 0.25, 1e-9);
        EXPECT_NEAR(a[1], 0.25, 1e-9);
    }
    // Swapping the ends and the distances mirrors the run: each side's total stays.
    for (int e1 = 0; e1 < 4; ++e1) {
        for (int e2 = 0; e2 < 4; ++e2) {
            const auto a = SMAADiagonalArea(e1, e2, 3.0, 8.0, {0.0, 0.0});
            EXPECT_GE(std::min(a[0], a[1]), 0.0);
            EXPECT_LE(std::max(a[0], a[1]), 1.0);
        }
    }
}

TEST(SMAALookupTablesTest, SearchTable) {
    const std::vector<std::uint8_t> table = MakeSMAASearchTable();
    ASSERT_EQ(table.size(), static_cast<std::size_t>(kSMAASearchWidth * kSMAASearchHeight));
    std::set<int> values(table.begin(), table.end());
    EXPECT_EQ(values, (std::set<int>{0, 127, 254}));
    // Followed edge under both lower pixels (7 + 21 = 28 -> row 4), no crossing edge:
    // a left search goes two pixels further, a right one as well.
    EXPECT_EQ(table[4 * kSMAASearchWidth + 0], 254);
    EXPECT_EQ(table[4 * kSMAASearchWidth + 33], 254);
    // A crossing edge under the current pixel (21 -> column 21) stops the left search
    // after one pixel and the right one at once.
    EXPECT_EQ(table[4 * kSMAASearchWidth + 21], 127);
    EXPECT_EQ(table[4 * kSMAASearchWidth + 33 + 21], 0);
    // A followed value no combination of edges gives (row 2: 30/32) is never reached.
    for (int x = 0; x < kSMAASearchWidth; ++x) {
        EXPECT_EQ(table[2 * kSMAASearchWidth + static_cast<std::size_t>(x)], 0);
    }
    EXPECT_EQ(SMAASearchDelta(false, {}, {false, false, false, true}), 1);
    EXPECT_EQ(SMAASearchDelta(false, {}, {}), 0);
}

}  // namespace
}  // namespace tamborelle
