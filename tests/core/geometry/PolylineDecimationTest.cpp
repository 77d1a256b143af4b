// DecimatePolyline, the reverse Chaikin filter.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/geometry/GeometryTestSupport.h"
#include "core/geometry/PolylineDecimation.h"

namespace tamborelle {
namespace {

using Points = std::vector<DoublePoint>;

TEST(PolylineDecimationTest, ShortListsAreCopied) {
    const Points cases[] = {{}, {{1, 2}}, {{1, 2}, {3, 4}}, {{1, 2}, {3, 4}, {-5, 6}}};
    for (const Points& points : cases) {
        SCOPED_TRACE(points.size());
        EXPECT_EQ(DecimatePolyline(points), points);
    }
}

TEST(PolylineDecimationTest, Table) {
    struct Case {
        Points in, out;
    } cases[] = {
        // 4 points give the two ends.
        {{{0, 0}, {1, 5}, {2, -5}, {3, 0}}, {{0, 0}, {3, 0}}},
        {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, {{0, 0}, {2.5, 0}, {4, 0}}},
        // 6 points give three: the interior point reads points 1 to 4.
        {{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {50, 50}}, {{0, 0}, {2.5, 2.5}, {50, 50}}},
        // 7 points give four.
        {{{0, 0}, {4, 0}, {8, 4}, {12, 0}, {16, 8}, {20, 0}, {24, 0}},
         {{0, 0}, {-1 + 6 + 9 - 4, -0.0 + 3 + 0 - 2}, {-3 + 12 + 15 - 6, 0 + 6 + 0 - 0}, {24, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.size());
        const Points out = DecimatePolyline(c.in);
        ASSERT_EQ(out.size(), c.out.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_DOUBLE_EQ(out[i].x, c.out[i].x) << i;
            EXPECT_DOUBLE_EQ(out[i].y, c.out[i].y) << i;
        }
    }
}

// The reverse filter undoes one step of Chaikin corner cutting on the interior.
TEST(PolylineDecimationTest, UndoesChaikinCornerCutting) {
    test::Random random(5);
    const Points coarse = {random.Point(0, 100), random.Point(0, 100), random.Point(0, 100),
                           random.Point(0, 100), random.Point(0, 100), random.Point(0, 100)};
    // Chaikin: each edge (a, b) gives 3a/4 + b/4 and a/4 + 3b/4.
    Points fine;
    for (std::size_t i = 0; i + 1 < coarse.size(); ++i) {
        fine.push_back(coarse[i] * 0.75 + coarse[i + 1] * 0.25);
        fine.push_back(coarse[i] * 0.25 + coarse[i + 1] * 0.75);
    }
    // With the first end point in front, P[2k-1], P[2k] are the cuts of the edge
    // before coarse vertex k and P[2k+1], P[2k+2] those of the edge after it; the
    // filter's weights then give back the vertex itself.
    Points input = {coarse[0]};
    input.insert(input.end(), fine.begin(), fine.end());
    const Points out = DecimatePolyline(input);
    ASSERT_EQ(out.size(), 6u);
    for (std::size_t k = 1; k + 1 < out.size(); ++k) {
        EXPECT_TRUE(test::PointNear(out[k], coarse[k], 1e-12)) << k;
    }
    EXPECT_EQ(out.front(), input.front());
    EXPECT_EQ(out.back(), input.back());
}

TEST(PolylineDecimationTest, PointCount) {
    struct Case {
        std::size_t n, count;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 2}, {5, 3}, {6, 3}, {7, 4}, {1001, 501}};
    for (const Case& c : cases)
        EXPECT_EQ(DecimatedPointCount(c.n), c.count) << c.n;
    for (std::size_t n = 4; n < 3000; ++n) {
        EXPECT_EQ(DecimatePolyline(Points(n)).size(), DecimatedPointCount(n));
    }
}

// The single-precision ceil(n x 0.5) rounds up past n / 2 for
// some n >= 2^25, and the last interior point would then read P[n].
TEST(PolylineDecimationTest, LargeCountsStayWithinTheList) {
    const std::size_t n = (std::size_t{1} << 25) + 6;
    const auto singlePrecision = static_cast<std::size_t>(std::ceil(static_cast<float>(n) * 0.5f));
    EXPECT_GT(singlePrecision, (n + 1) / 2);  // the fault: 2c - 2 would reach index n
    const std::size_t c = DecimatedPointCount(n);
    EXPECT_EQ(c, (n + 1) / 2);
    EXPECT_LE(2 * c - 2, n - 1);  // the highest index the interior points read
    // Wherever single precision is exact the two agree.
    for (std::size_t m = 4; m <= (std::size_t{1} << 24); m += 9973) {
        EXPECT_EQ(DecimatedPointCount(m), static_cast<std::size_t>(std::ceil(static_cast<float>(m) * 0.5f)));
    }
}

}  // namespace
}  // namespace tamborelle
