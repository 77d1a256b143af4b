// The user grid in page pixels, and the stored values that must give no grid
// rather than a division by zero.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "journal/UserGridParams.h"

namespace tamborelle {
namespace {

// Runs ComputeUserGridGeometry on grids at 96 dpi and a page width of 1000 pixels, and checks the
// main and minor spacings and the line values it returns. The grids start from the UserGridParams
// defaults and change a few fields, so the expected numbers also rest on those defaults. The tests
// cover usable grids, spacings that cancel the whole grid, and a grid that is hidden. Where no
// line is to be drawn, the spacing must equal this marker.
constexpr double kNone = UserGridGeometry::kNoLines;

TEST(UserGridGeometryTest, SpacingsFollowTheUnitSubdivisionsAndLineSwitches) {
    struct Case {
        const char* what;
        UserGridParams grid;
        // Expected results in page pixels: the main spacing on each axis, then the distance
        // between the subdivision lines.
        double x, y, minorX, minorY;
    };
    // A grid is hidden by default, so each case is switched on before its own change is applied.
    // Fields a case leaves alone keep their defaults: millimetres, a spacing of 50 and 2
    // subdivisions.
    auto grid = [](auto change) {
        UserGridParams g;
        g.visible = 1;
        change(g);
        return g;
    };
    const Case cases[] = {
        {"millimetres at 96 dpi", grid([](UserGridParams& g) {
             // 10 mm x 0.03937008 inches per mm x 96 dpi = 37.7952768. Dividing by 25.4 instead
             // would give 37.7952756, which the 1e-6 tolerance rejects.
             g.spacingX = g.spacingY = 10.0;
             g.subdivisionsX = g.subdivisionsY = 2.0;
         }),
         37.7952768, 37.7952768, 18.8976384, 18.8976384},
        {"pixels", grid([](UserGridParams& g) {
             // Pixels are taken as they are, without the dpi: 40 / 4 and 30 / 3 both give 10.
             g.unit = UserGridParams::kPixels;
             g.spacingX = 40.0;
             g.spacingY = 30.0;
             g.subdivisionsX = 4.0;
             g.subdivisionsY = 3.0;
         }),
         40.0, 30.0, 10.0, 10.0},
        {"inches", grid([](UserGridParams& g) {
             // 0.5 inch x 96 dpi = 48, and the default 2 subdivisions halve it to 24.
             g.unit = UserGridParams::kInches;
             g.spacingX = g.spacingY = 0.5;
         }),
         48.0, 48.0, 24.0, 24.0},
        {"fraction of the page width", grid([](UserGridParams& g) {
             // Both axes are fractions of the width: 0.25 x 1000 = 250, vertically too.
             g.unit = UserGridParams::kPageWidthFraction;
             g.spacingX = g.spacingY = 0.25;
         }),
         250.0, 250.0, 125.0, 125.0},
        {"unknown unit counts as pixels", grid([](UserGridParams& g) {
             g.unit = 9;
             g.spacingX = g.spacingY = 20.0;
         }),
         20.0, 20.0, 10.0, 10.0},
        {"square takes the horizontal values", grid([](UserGridParams& g) {
             // The vertical 7s are there to be ignored: y repeats x with 40, and 40 / 2 = 20 for
             // the minor lines.
             g.unit = UserGridParams::kPixels;
             g.spacingX = 40.0;
             g.spacingY = 7.0;
             g.subdivisionsY = 7.0;
             g.square = 1;
         }),
         40.0, 40.0, 20.0, 20.0},
        {"no horizontal subdivision", grid([](UserGridParams& g) {
             // Zero subdivisions remove the minor lines of that axis alone. Its main spacing stays
             // at 50, and the other axis still gets 50 / 2 = 25.
             g.unit = UserGridParams::kPixels;
             g.subdivisionsX = 0.0;
         }),
         50.0, 50.0, kNone, 25.0},
        {"no vertical subdivision", grid([](UserGridParams& g) {
             g.unit = UserGridParams::kPixels;
             g.subdivisionsY = 0.0;
         }),
         50.0, 50.0, 25.0, kNone},
        {"negative or NaN subdivisions", grid([](UserGridParams& g) {
             // NaN compares false with any number, so a test for values at or below zero would not
             // catch it.
             g.unit = UserGridParams::kPixels;
             g.subdivisionsX = -3.0;
             g.subdivisionsY = std::numeric_limits<double>::quiet_NaN();
         }),
         50.0, 50.0, kNone, kNone},
        {"huge subdivision count is cut", grid([](UserGridParams& g) {
             // A minor spacing of 2 from 512 means the count was cut to 256.
             g.unit = UserGridParams::kPixels;
             g.spacingX = 512.0;
             g.subdivisionsX = 1e12;
         }),
         512.0, 50.0, 2.0, 25.0},
        {"vertical lines off", grid([](UserGridParams& g) {
             // Vertical lines are spaced along x, so switching them off clears the two x values
             // and leaves y as it was.
             g.unit = UserGridParams::kPixels;
             g.verticalLines = 0;
         }),
         kNone, 50.0, kNone, 25.0},
        {"horizontal lines off", grid([](UserGridParams& g) {
             g.unit = UserGridParams::kPixels;
             g.horizontalLines = 0;
         }),
         50.0, kNone, 25.0, kNone},
    };
    for (const Case& c : cases) {
        const UserGridGeometry g = ComputeUserGridGeometry(c.grid, 96, 1000);
        EXPECT_NEAR(g.spacingX, c.x, 1e-6) << c.what;
        EXPECT_NEAR(g.spacingY, c.y, 1e-6) << c.what;
        EXPECT_NEAR(g.minorSpacingX, c.minorX, 1e-6) << c.what;
        EXPECT_NEAR(g.minorSpacingY, c.minorY, 1e-6) << c.what;
        EXPECT_FLOAT_EQ(g.majorLineA, c.grid.majorLineA) << c.what;
    }
}

TEST(UserGridGeometryTest, UnusableSpacingsGiveNoGrid) {
    // 0.5 is positive and finite but still refused, being a spacing of less than one pixel.
    const double bad[] = {0.0, -10.0, 0.5, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity()};
    for (const double spacing : bad) {
        // One axis gets the bad value while the other keeps its usable default, yet both must come
        // back without lines. This differs from a line switch, which clears its own axis only.
        for (const bool horizontal : {true, false}) {
            UserGridParams grid;
            grid.visible = 1;
            grid.unit = UserGridParams::kPixels;
            (horizontal ? grid.spacingX : grid.spacingY) = spacing;
            const UserGridGeometry g = ComputeUserGridGeometry(grid, 96, 1000);
            EXPECT_EQ(g.spacingX, kNone) << spacing;
            EXPECT_EQ(g.spacingY, kNone) << spacing;
            EXPECT_EQ(g.minorSpacingX, kNone) << spacing;
            EXPECT_EQ(g.minorSpacingY, kNone) << spacing;
            // Here the first and the second line values are both zeroed, unlike the hidden grid
            // below, which keeps its second ones.
            EXPECT_EQ(g.majorLineA, 0.0f) << spacing;
            EXPECT_EQ(g.minorLineB, 0.0f) << spacing;
        }
    }
}

TEST(UserGridGeometryTest, AHiddenGridZeroesTheFirstValueOfEachLinePair) {
    UserGridParams grid;  // hidden by default
    const UserGridGeometry g = ComputeUserGridGeometry(grid, 96, 1000);
    EXPECT_EQ(g.majorLineA, 0.0f);
    EXPECT_EQ(g.minorLineA, 0.0f);
    // The second value of each pair and both colours pass through although the grid is hidden.
    EXPECT_FLOAT_EQ(g.majorLineB, 1.0f);
    EXPECT_FLOAT_EQ(g.minorLineB, 0.7f);
    EXPECT_EQ(g.majorColor, grid.majorColor);
    EXPECT_EQ(g.minorColor, grid.minorColor);
}

}  // namespace
}  // namespace tamborelle
