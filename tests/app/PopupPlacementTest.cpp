// The placement rules, each a pure function: a table of cases per rule.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/PopupPlacement.h"

namespace tamborelle::placement {
namespace {

struct Case {
    std::string name;
    Offsets got;
    std::optional<double> x;
    std::optional<double> y;
};

void ExpectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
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

constexpr WindowSize kWindow{1280.0, 800.0};

TEST(PopupPlacementTest, EachRuleAnswersItsOffsets) {
    ExpectCases({
        // The grid popup at x 900, border width 300, palette 80.
        {"anchored, left-handed", AnchoredToPoint(900, 400, 200, 300, 80, true), 515.0, 300.0},
        {"anchored, right-handed", AnchoredToPoint(900, 400, 200, 300, 80, false), 905.0, 300.0},
        // Smoothing: border height 200, width 300, palette 80.
        {"clamped, near the top", ClampedLeftOfPoint(600, 10, 200, 300, 80, kWindow), 220.0, 0.0},
        {"clamped, near the bottom", ClampedLeftOfPoint(600, 790, 200, 300, 80, kWindow), 220.0, 600.0},
        {"clamped, near the left edge", ClampedLeftOfPoint(100, 400, 200, 300, 80, kWindow), 0.0, 300.0},
        {"clamped, in the middle", ClampedLeftOfPoint(700, 400, 200, 300, 0, kWindow), 400.0, 300.0},
        {"right edge", RightEdge(kWindow, 420), 860.0, std::nullopt},
        {"centred", Centred(kWindow, 480, 400), 400.0, 200.0},
        {"centred horizontally", CentredHorizontally(kWindow, 560), 360.0, std::nullopt},
        {"swatches", ColorSwatches(kWindow, false), 980.0, 250.0},
        {"swatches, left-handed", ColorSwatches(kWindow, true), 0.0, 250.0},
        {"layers editor", LayersEditor(kWindow, 320, 600, false, false), 960.0, 100.0},
        {"layers editor, verbose", LayersEditor(kWindow, 320, 600, false, true), 960.0, 0.0},
        {"layers editor, left-handed", LayersEditor(kWindow, 320, 600, true, false), 0.0, 100.0},
        {"journal information", JournalInformation(kWindow), 817.5, 100.0},
        // Paper editor 360 × 420, palette 80, asked at (640, 500).
        {"paper editor, wide app bar", PaperTextureEditor(640, 500, kWindow, 360, 420, 80, false, true),
         835.0, 290.0},
        {"paper editor, wide app bar, left-handed",
         PaperTextureEditor(640, 500, kWindow, 360, 420, 80, true, true), 85.0, 290.0},
        {"paper editor, narrow app bar", PaperTextureEditor(640, 500, kWindow, 360, 420, 80, false, false),
         460.0, 295.0},
    });
}

TEST(PopupPlacementTest, TheAppBarIsNarrowWhenThreeTenthsOfTheWindowExceedIt) {
    EXPECT_TRUE(AppBarIsNarrow(1280, 383));
    EXPECT_FALSE(AppBarIsNarrow(1280, 384));
    EXPECT_FALSE(AppBarIsNarrow(1280, 500));
}

}  // namespace
}  // namespace tamborelle::placement
