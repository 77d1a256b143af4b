// Where the transform's frame and handles lie in a view, which handle a point
// hits, the block the frame is drawn from, and the drags of the corner, side
// and rotation handles, against hand-worked values.
#include "overlays/transform/TransformOverlayGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "overlays/transform/TransformTestViews.h"

namespace tamborelle {
namespace {
// Its own namespace: a unity build puts several test files into one
// translation unit.
namespace transform_geometry {

using test::TransformTestView;

constexpr double kN96 = 1.0 * 0.03937008 * 96.0;  // 1 mm: 3.78 DIPs

void ExpectPoint(const DoublePoint& got, const DoublePoint& want, double tolerance, const char* what) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
}

const TransformParameters kAtStart{100, 50, 1, 1, 0, 0, 0};
const DoubleRect kBox{0, 0, 200, 100};

TEST(TransformLayoutTest, At96DpiAndZoom1TheHandlesSitOnTheBox) {
    const TransformLayout l =
        ComputeTransformLayout(kAtStart, kBox, TransformTestView(400, 300, 400, 300, 1, 1), false, true);
    ASSERT_TRUE(l.valid);
    EXPECT_NEAR(l.halfWidth, 100, 1e-9);
    EXPECT_NEAR(l.halfHeight, 50, 1e-9);
    const DoublePoint corners[] = {{0, 0}, {200, 0}, {200, 100}, {0, 100}};
    const DoublePoint sides[] = {{0, 50}, {100, 0}, {200, 50}, {100, 100}};
    for (int i = 0; i < 4; ++i) {
        ExpectPoint(l.corners[i], corners[i], 1e-9, "corner");
        ExpectPoint(l.sides[i], sides[i], 1e-9, "side");
    }
    // The top-left rotation handle: 4 N beyond its corner, away from the centre.
    const double d = std::hypot(100.0, 50.0);
    const double k = 4 * kN96 / d;
    ExpectPoint(l.rotations[0], {-100 * k, -50 * k}, 1e-9, "rotation handle");
    EXPECT_NEAR(l.handleHalf, kN96, 1e-9);
    EXPECT_NEAR(l.rotationHalf, 2 * kN96, 1e-9);
    EXPECT_NEAR(l.hitRadius, 9.07, 0.01);
}

TEST(TransformLayoutTest, At144DpiPenTargetsAreLargerAndTheBlockIsInPixels) {
    const ViewTransform view = TransformTestView(400, 300, 400, 300, 1.5f, 1.5f);
    const TransformLayout l = ComputeTransformLayout(kAtStart, kBox, view, true, true);
    // 2.1 mm at 144 DPI is 11.9 pixels; lengths in DIPs do not depend on the DPI.
    EXPECT_NEAR(l.handleHalf * 1.5, 11.9, 0.01);
    EXPECT_NEAR(l.hitRadius, 4.8 * 0.03937008 * 96, 1e-9);
    const TransformConstants block = BuildTransformConstants(l, view, false, 600, 450);
    EXPECT_NEAR(block.handleHalfSize, 11.9, 0.01);
    // Zoom 1.5 device pixels per page pixel: the content's 100-pixel half width is 150 pixels.
    EXPECT_NEAR(block.halfWidth, 150, 1e-3);
    EXPECT_NEAR(block.halfHeight, 75, 1e-3);
    EXPECT_NEAR(block.centre[0], 150, 1e-3);
    EXPECT_NEAR(block.centre[1], 75, 1e-3);
    EXPECT_NEAR(block.handles[6][0], 300, 1e-3);  // bottom-right corner
    EXPECT_NEAR(block.handles[6][1], 150, 1e-3);
    EXPECT_EQ(block.color[3], 1.0f);
    EXPECT_EQ(block.targetSize[0], 600);
    // While a gesture runs the frame fades; hidden handles have no size.
    EXPECT_EQ(BuildTransformConstants(l, view, true, 600, 450).color[3], 0.3f);
    EXPECT_EQ(ComputeTransformLayout(kAtStart, kBox, view, true, false).handleHalf, 0.0);
    const DoubleRect quad = TransformQuadPixels(l, view);
    EXPECT_NEAR(quad.left, -(11.9 + 2), 0.01);
    EXPECT_NEAR(quad.right, 300 + 11.9 + 2, 0.01);
}

TEST(TransformLayoutTest, TurnsScalesAndMirrorsFollowTheViewAndTheContent) {
    struct LayoutCase {
        const char* name;
        TransformParameters placement;
        float viewRotation;
        bool mirrored;
        double angle;
        DoublePoint topLeft;  // DIPs
    };
    // The page is 400 wide: mirrored, page x becomes 400 - x.
    const LayoutCase cases[] = {
        {"content turned 90", {100, 50, 1, 1, 90, 0, 0}, 0, false, 90, {150, -50}},
        {"content scaled 0.5", {100, 50, 0.5, 0.5, 0, 0, 0}, 0, false, 0, {50, 25}},
        {"mirrored view", {100, 50, 1, 1, 30, 0, 0}, 0, true, 330, {0, 0}},
    };
    for (const LayoutCase& c : cases) {
        const ViewTransform view =
            TransformTestView(400, 300, 400, 300, 1, 1, c.viewRotation, {}, c.mirrored);
        const TransformLayout l = ComputeTransformLayout(c.placement, kBox, view, false, true);
        EXPECT_NEAR(l.angle, c.angle, 1e-9) << c.name;
        if (!c.mirrored) {
            ExpectPoint(l.corners[0], c.topLeft, 1e-9, c.name);
        } else {
            ExpectPoint(l.centre, {300, 50}, 1e-9, c.name);
        }
    }
}

TEST(TransformHitTest, SidesComeFirstThenCornersThenRotationHandles) {
    const ViewTransform view = TransformTestView(400, 300, 400, 300, 1, 1);
    const TransformLayout l = ComputeTransformLayout(kAtStart, kBox, view, false, true);
    struct HitCase {
        DoublePoint point;
        TransformHandleHit want;
    };
    using K = TransformHandleKind;
    const double d = std::hypot(100.0, 50.0);
    const DoublePoint rotationBR{200 + 100 * 4 * kN96 / d, 100 + 50 * 4 * kN96 / d};
    const HitCase cases[] = {
        {{200, 50}, {K::Side, 2}},
        {{100, 108}, {K::Side, 3}},  // 8 DIPs off: inside the 9.07 radius, outside the 3.78 square
        {{200, 100}, {K::Corner, 2}},
        {{-5, -5}, {K::Corner, 0}},
        {rotationBR, {K::Rotation, 2}},
        {{100, 50}, {}},  // the middle of the box moves
        {{150, 80}, {}},
    };
    for (const HitCase& c : cases) {
        EXPECT_EQ(HitTransformHandle(l, c.point), c.want) << c.point.x << ", " << c.point.y;
    }
    // A tiny box: the side and corner squares overlap, and the side wins.
    const TransformLayout tiny =
        ComputeTransformLayout({1, 1, 1, 1, 0, 0, 0}, DoubleRect{0, 0, 2, 2}, view, false, true);
    EXPECT_EQ(HitTransformHandle(tiny, {2, 2}).kind, K::Side);
    // Hidden handles hit nothing.
    const TransformLayout hidden = ComputeTransformLayout(kAtStart, kBox, view, false, false);
    EXPECT_EQ(HitTransformHandle(hidden, {200, 100}).kind, K::None);
}

// ---- drags, page pixels: the 200 x 100 box centred at (100, 50) ----

const DoublePoint TL{0, 0}, TR{200, 0}, BR{200, 100}, BL{0, 100}, C{100, 50};

TEST(TransformDragTest, CornerDragsScaleFromTheOppositeCorner) {
    struct CornerCase {
        const char* name;
        int corner;
        DoublePoint P, Q, R, target;
        bool constrain;
        DoublePoint scale, translation;
    };
    const CornerCase cases[] = {
        {"bottom-right out by (20, 10)", 2, BR, BL, TR, {220, 110}, false, {1.1, 1.1}, {10, 5}},
        {"bottom-right with Shift keeps 2:1", 2, BR, BL, TR, {220, 140}, true, {1.16, 1.16}, {16, 8}},
        {"top-left in by (20, 0)", 0, TL, TR, BL, {20, 0}, false, {0.9, 1}, {10, 0}},
        {"top-left past bottom-right clamps to 1 pixel",
         0,
         TL,
         TR,
         BL,
         {300, 200},
         false,
         {1.0 / 200, 1.0 / 100},
         {99.5, 49.5}},
        {"top-right up by 10", 1, TR, BR, TL, {200, -10}, false, {1, 1.1}, {0, -5}},
    };
    for (const CornerCase& c : cases) {
        const TransformDelta d = CornerDragDelta(c.corner, c.P, c.Q, c.R, C, c.target, 0, false, c.constrain);
        ExpectPoint(d.scale, c.scale, 1e-9, c.name);
        ExpectPoint(d.translation, c.translation, 1e-9, c.name);
    }
    // The opposite corner stays put: bottom-right of the clamped box is still (200, 100).
    const TransformDelta d = CornerDragDelta(0, TL, TR, BL, C, {300, 200}, 0, false, false);
    EXPECT_NEAR(C.x + d.translation.x + 100 * d.scale.x, 200, 1e-9);
    EXPECT_NEAR(C.y + d.translation.y + 50 * d.scale.y, 100, 1e-9);
    // In a mirrored view the view's left corner is the page's right: dragging it
    // further right (page) grows the box.
    const TransformDelta m = CornerDragDelta(0, TR, TL, BR, C, {220, 0}, 0, true, false);
    EXPECT_NEAR(m.scale.x, 1.1, 1e-9);
    EXPECT_NEAR(m.translation.x, 10, 1e-9);
}

TEST(TransformDragTest, SideDragsStretchOneAxisAndNeverFlip) {
    struct SideCase {
        const char* name;
        int side;
        DoublePoint H, O, target;
        double rho;
        bool constrain;
        DoublePoint scale, translation;
    };
    const SideCase cases[] = {
        {"right out by 20", 2, {200, 50}, {0, 50}, {220, 70}, 0, false, {1.1, 1}, {10, 0}},
        {"left out by 20", 0, {0, 50}, {200, 50}, {-20, 50}, 0, false, {1.1, 1}, {-10, 0}},
        {"top in by 10, constrained", 1, {100, 0}, {100, 100}, {100, 10}, 0, true, {0.9, 0.9}, {0, 5}},
        // Turned 90: the right side handle lies below the centre and moves along y.
        {"right out by 20 turned 90", 2, {100, 150}, {100, -50}, {100, 170}, 90, false, {1.1, 1}, {0, 10}},
        {"left across the right side", 0, {0, 50}, {200, 50}, {250, 50}, 0, false, {1.0 / 200, 1}, {99.5, 0}},
    };
    for (const SideCase& c : cases) {
        const TransformDelta d = SideDragDelta(c.side, c.H, c.O, c.target, c.rho, false, c.constrain);
        ExpectPoint(d.scale, c.scale, 1e-9, c.name);
        ExpectPoint(d.translation, c.translation, 1e-9, c.name);
    }
}

TEST(TransformDragTest, RotationFollowsThePointerAndShiftSnapsTo15Degrees) {
    EXPECT_DOUBLE_EQ(TransformHandleAngle(C, {100, 0}), 0);
    EXPECT_DOUBLE_EQ(TransformHandleAngle(C, {200, 50}), 90);
    EXPECT_DOUBLE_EQ(TransformHandleAngle(C, C), 0);
    struct TurnCase {
        double a0, a, r0;
        bool snap;
        double want;
    };
    const TurnCase cases[] = {
        {0, 52, 10, false, 52}, {0, 52, 10, true, 50}, {350, 20, 0, false, 30}, {10, 0, 0, false, 350},
        {0, 7.4, 0, true, 0},   {0, 7.6, 0, true, 15}, {0, 352, 0, true, 345},  {0, 356, 0, true, 0},
    };
    for (const TurnCase& c : cases) {
        EXPECT_NEAR(RotationDragDelta(c.a0, c.a, c.r0, c.snap), c.want, 1e-9)
            << c.a0 << " to " << c.a << " from " << c.r0 << (c.snap ? " snapped" : "");
    }
}

TEST(TransformTapTest, ATapNudgesAtMostOnePixelFromTheNearestEdgeTowardsIt) {
    const std::array<DoublePoint, 4> corners{TL, TR, BR, BL};
    struct TapCase {
        const char* name;
        DoublePoint tap;
        DoublePoint nudge;
    };
    const TapCase cases[] = {
        {"on the outline", {200, 40}, {0, 0}},
        {"50 right of the right edge", {250, 50}, {1, 0}},
        {"half a pixel outside", {200.5, 50}, {0.5, 0}},
        {"inside, nearest the top", {100, 3}, {0, 1}},
        {"beyond a corner", {203, 104}, {0.6, 0.8}},
        // Equally near the top and the left edge: the top, tried first, wins.
        {"on the diagonal inside", {10, 10}, {0, 1}},
    };
    for (const TapCase& c : cases) {
        ExpectPoint(TransformTapNudge(corners, c.tap), c.nudge, 1e-9, c.name);
    }
}

}  // namespace transform_geometry
}  // namespace
}  // namespace tamborelle
