// The placement rules, each a pure function: a table of cases per rule.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/PopupPlacement.h"

namespace tamborelle::placement {
namespace {

// Checks the placement rules by comparing the offsets they return with literal expected ones, with
// no window or page created. Each table row calls its rule while the table is being built, and
// ExpectCases then walks the finished rows and compares both axes. An axis that a rule leaves
// alone is an empty optional, which is compared as strictly as a number. The edge codes and the
// app bar's width limit return plain values, so they have short tests of their own outside the
// table.
struct Case {
    std::string name;
    // Already the rule's answer: the call runs as the row is built, before its name is on the
    // trace.
    Offsets got;
    // Left empty when the rule must give no offset on this axis; 0.0 is a real position and does
    // not stand for that.
    std::optional<double> x;
    std::optional<double> y;
};

// The assertions return from this function at the first mismatch in presence, so the rows after it
// go unchecked. A wrong number only records a failure and the walk continues.
void ExpectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Presence is compared first, so that testing the expected side below is enough to
        // dereference both.
        ASSERT_EQ(c.got.x.has_value(), c.x.has_value());
        ASSERT_EQ(c.got.y.has_value(), c.y.has_value());
        if (c.x) {
            EXPECT_DOUBLE_EQ(*c.got.x, *c.x);
        }
        if (c.y) {
            EXPECT_DOUBLE_EQ(*c.got.y, *c.y);
        }
    }
}

// The expected numbers derive from this size, so changing it means recomputing the table. Centred,
// for example, gives (1280 - 480) / 2 = 400 and (800 - 400) / 2 = 200.
constexpr WindowSize kWindow{1280.0, 800.0};

TEST(PopupPlacementTest, EachRuleAnswersItsOffsets) {
    // Mind the argument order: the anchored and clamped rules take height before width, the
    // centred and editor rules width before height. Anchored with the bar at the right: x is 900 -
    // 80 - 300 - 5 = 515 and y is 400 - 200 / 2 = 300. Clamped near the bottom: y would be 790 -
    // 100 = 690, but 800 - 200 = 600 is the lowest that fits, and a 38 thick bar along the bottom
    // lowers that limit to 562.
    ExpectCases({
        // The grid popup at x 900, border width 300, palette 80.
        {"anchored, bar at the right", AnchoredToPoint(900, 400, 200, 300, 80, BarEdge::Right, kWindow),
         515.0, 300.0},
        {"anchored, bar at the left", AnchoredToPoint(900, 400, 200, 300, 80, BarEdge::Left, kWindow), 905.0,
         300.0},
        // A row's point is its inner edge under the icon: the popup opens away from the window's edge,
        // centred on the icon, and stays inside the window near the row's ends.
        {"anchored, bar at the top", AnchoredToPoint(640, 38, 200, 300, 38, BarEdge::Top, kWindow), 490.0,
         43.0},
        {"anchored, bar at the bottom", AnchoredToPoint(640, 762, 200, 300, 38, BarEdge::Bottom, kWindow),
         490.0, 557.0},
        {"anchored, top, near the left end", AnchoredToPoint(100, 38, 200, 300, 38, BarEdge::Top, kWindow),
         0.0, 43.0},
        {"anchored, bottom, near the right end",
         AnchoredToPoint(1250, 762, 200, 300, 38, BarEdge::Bottom, kWindow), 980.0, 557.0},
        // Smoothing: border height 200, width 300, palette 80 (a row 38 thick).
        {"clamped, near the top", ClampedLeftOfPoint(600, 10, 200, 300, 80, BarEdge::Left, kWindow), 220.0,
         0.0},
        {"clamped, near the bottom", ClampedLeftOfPoint(600, 790, 200, 300, 80, BarEdge::Left, kWindow),
         220.0, 600.0},
        {"clamped, in the middle", ClampedLeftOfPoint(700, 400, 200, 300, 0, BarEdge::Left, kWindow), 400.0,
         300.0},
        // Kept on the canvas: never over the bar, whichever edge it docks at.
        {"clamped, near the left edge, bar at the right",
         ClampedLeftOfPoint(100, 400, 200, 300, 80, BarEdge::Right, kWindow), 0.0, 300.0},
        {"clamped, near the left edge, bar at the left",
         ClampedLeftOfPoint(100, 400, 200, 300, 80, BarEdge::Left, kWindow), 80.0, 300.0},
        {"clamped, near the top, bar at the top",
         ClampedLeftOfPoint(600, 10, 200, 300, 38, BarEdge::Top, kWindow), 262.0, 38.0},
        {"clamped, near the bottom, bar at the bottom",
         ClampedLeftOfPoint(600, 760, 200, 300, 38, BarEdge::Bottom, kWindow), 262.0, 562.0},
        {"clamped, near the bottom, bar at the top",
         ClampedLeftOfPoint(600, 760, 200, 300, 38, BarEdge::Top, kWindow), 262.0, 600.0},
        {"right edge", RightEdge(kWindow, 420), 860.0, std::nullopt},
        {"centred", Centred(kWindow, 480, 400), 400.0, 200.0},
        {"centred horizontally", CentredHorizontally(kWindow, 560), 360.0, std::nullopt},
        {"swatches", ColorSwatches(kWindow, BarEdge::Left), 980.0, 250.0},
        {"swatches, bar at the right", ColorSwatches(kWindow, BarEdge::Right), 0.0, 250.0},
        {"swatches, bar at the top", ColorSwatches(kWindow, BarEdge::Top), 980.0, 250.0},
        {"layers editor", LayersEditor(kWindow, 320, 600, BarEdge::Left, 80, false), 960.0, 100.0},
        {"layers editor, verbose", LayersEditor(kWindow, 320, 600, BarEdge::Left, 80, true), 960.0, 0.0},
        {"layers editor, bar at the right", LayersEditor(kWindow, 320, 600, BarEdge::Right, 80, false), 0.0,
         100.0},
        {"layers editor, verbose, below a bar at the top",
         LayersEditor(kWindow, 320, 600, BarEdge::Top, 38, true), 960.0, 38.0},
        {"layers editor, verbose, bar at the bottom",
         LayersEditor(kWindow, 320, 600, BarEdge::Bottom, 38, true), 960.0, 0.0},
        {"journal information", JournalInformation(kWindow), 817.5, 100.0},
        // Paper editor 360 × 420, palette 80, asked at (640, 500).
        {"paper editor, wide app bar",
         PaperTextureEditor(640, 500, kWindow, 360, 420, 80, BarEdge::Left, true), 835.0, 290.0},
        {"paper editor, wide app bar, bar at the right",
         PaperTextureEditor(640, 500, kWindow, 360, 420, 80, BarEdge::Right, true), 85.0, 290.0},
        {"paper editor, narrow app bar",
         PaperTextureEditor(640, 500, kWindow, 360, 420, 80, BarEdge::Left, false), 460.0, 295.0},
        // The app bar sits on a bar along the bottom: the editor keeps above both.
        {"paper editor, narrow app bar, bar at the bottom",
         PaperTextureEditor(640, 500, kWindow, 360, 420, 80, BarEdge::Bottom, false), 460.0, 215.0},
    });
}

TEST(PopupPlacementTest, AnEdgeCodeOutsideTheFourReadsAsTheLeftEdge) {
    EXPECT_EQ(BarEdgeOf(0), BarEdge::Top);
    EXPECT_EQ(BarEdgeOf(1), BarEdge::Bottom);
    EXPECT_EQ(BarEdgeOf(3), BarEdge::Right);
    // -1 and 4 lie just outside the codes on either side, so the fallback is tried at both ends.
    EXPECT_EQ(BarEdgeOf(-1), BarEdge::Left);
    EXPECT_EQ(BarEdgeOf(4), BarEdge::Left);
}

// Three tenths of 1280 is 384. A bar of 383 is below that and narrow, while one of exactly 384 is
// not, which pins the comparison as strict.
TEST(PopupPlacementTest, TheAppBarIsNarrowWhenThreeTenthsOfTheWindowExceedIt) {
    EXPECT_TRUE(AppBarIsNarrow(1280, 383));
    EXPECT_FALSE(AppBarIsNarrow(1280, 384));
    EXPECT_FALSE(AppBarIsNarrow(1280, 500));
}

}  // namespace
}  // namespace tamborelle::placement
