// Where queued marquee and lasso edits draw, what they cover on the page, and
// the bounds of the selection after each mode.
#include <gtest/gtest.h>

#include <vector>

#include "layers/SelectionEditGeometry.h"

namespace tamborelle {
namespace {

struct MarqueeCase {
    std::int32_t x0, y0, x1, y1, shape;
    LongRect drawing, bounds;
};

TEST(SelectionEditGeometryTest, MarqueeShapesOrderCornersSquareUpAndGrowRoundShapes) {
    const std::vector<MarqueeCase> cases{
        {50, 80, 10, 20, 0, {10, 20, 50, 80}, {10, 20, 50, 80}},
        {50, 80, 10, 20, 1, {10, 20, 50, 60}, {10, 20, 50, 60}},
        {50, 80, 10, 20, 2, {10, 20, 50, 80}, {9, 19, 51, 81}},
        {50, 80, 10, 20, 3, {10, 20, 50, 60}, {9, 19, 51, 61}},
        {10, 10, 50, 30, 3, {10, 10, 30, 30}, {9, 9, 31, 31}},
        // Clipped to the 200 x 100 page; wholly outside gives all zero.
        {-5, 90, 20, 120, 0, {-5, 90, 20, 120}, {0, 90, 20, 100}},
        {300, 10, 400, 20, 0, {300, 10, 400, 20}, {0, 0, 0, 0}},
        // Equal corners: an empty rectangle, an ellipse still covers 2 x 2.
        {7, 7, 7, 7, 0, {7, 7, 7, 7}, {0, 0, 0, 0}},
        {7, 7, 7, 7, 2, {7, 7, 7, 7}, {6, 6, 8, 8}},
    };
    for (const MarqueeCase& c : cases) {
        const SelectionEditRects r = MarqueeRects(c.x0, c.y0, c.x1, c.y1, c.shape, 200, 100);
        EXPECT_EQ(r.drawing, c.drawing) << c.x0 << "," << c.y0 << " shape " << c.shape;
        EXPECT_EQ(r.bounds, c.bounds) << c.x0 << "," << c.y0 << " shape " << c.shape;
    }
    EXPECT_EQ(MarqueeRects(0, 0, 10, 10, 0, 0, 100).bounds, (LongRect{0, 0, 0, 0}));
}

TEST(SelectionEditGeometryTest, LassoCoversItsPointsGrownByAPixel) {
    const std::vector<DoublePoint> points{{10.5, 20.2}, {40.0, 22.0}, {30.7, 60.9}};
    const SelectionEditRects r = LassoRects(points, 200, 100);
    EXPECT_EQ(r.drawing, (LongRect{10, 20, 41, 62}));
    EXPECT_EQ(r.bounds, (LongRect{9, 19, 42, 63}));
    EXPECT_EQ(LassoRects(points, 35, 50).bounds, (LongRect{9, 19, 35, 50}));
}

TEST(SelectionEditGeometryTest, ModesGiveTheirMergeCodeUndoKindAndResultBounds) {
    struct ModeCase {
        std::int32_t mode, mergeCode, undoKind;
        LongRect result;
    };
    const LongRect shape{10, 10, 20, 20};
    const LongRect mask{15, 0, 40, 12};
    const std::vector<ModeCase> cases{
        {0, 0, 14, shape},           {1, 1, 15, {10, 0, 40, 20}}, {2, 3, 16, mask},
        {3, 4, 17, {10, 0, 40, 20}}, {4, 2, 18, {10, 0, 40, 20}}, {5, 5, 19, {10, 0, 40, 20}},
        {9, 0, 14, shape},
    };
    for (const ModeCase& c : cases) {
        EXPECT_EQ(SelectionModeRuleOf(c.mode).mergeCode, c.mergeCode) << c.mode;
        EXPECT_EQ(SelectionModeRuleOf(c.mode).undoKind, c.undoKind) << c.mode;
        EXPECT_EQ(SelectionResultRect(c.mode, shape, mask), c.result) << c.mode;
    }
    // The union with an empty side is the other side.
    EXPECT_EQ(SelectionResultRect(1, LongRect{}, mask), mask);
    EXPECT_EQ(SelectionResultRect(1, shape, LongRect{}), shape);
}

}  // namespace
}  // namespace tamborelle
