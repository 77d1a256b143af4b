// The canvas geometry: matrix algebra, first placement, round trips through the
// view, page and device frames, pivoted zoom and rotation, pan clamping.
#include "view/ViewTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "core/geometry/AffineMatrix.h"

namespace tamborelle {
namespace {

constexpr double kMatrixTolerance = 1e-9;

void ExpectNear(const DoublePoint& a, const DoublePoint& b, double tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
}

// The output's orientation transforms as the hub publishes them (DIPs): a turn by
// 90, 180 or 270 degrees followed by the translation that brings it back on screen.
AffineMatrix Orientation(int quarterTurns, double w, double h) {
    switch (quarterTurns) {
        case 1:
            return {0, 1, -1, 0, h, 0};
        case 2:
            return {-1, 0, 0, -1, w, h};
        case 3:
            return {0, -1, 1, 0, 0, w};
        default:
            return {};
    }
}

ViewPlacement Placement(double pageW, double pageH, double viewW, double viewH, float scale = 1.0f,
                        float margin = 0.0f, const AffineMatrix& device = {}) {
    const double s = scale;
    ViewPlacement p;
    p.deviceTransform = device;
    p.pageSize = {pageW, pageH};
    p.viewRect = {0, 0, viewW, viewH};
    p.viewRectPixels = {0, 0, viewW * s, viewH * s};
    p.viewSizePixels = {std::ceil(viewW * s), std::ceil(viewH * s)};
    p.scale = scale;
    p.margin = margin;
    return p;
}

// A transform placed at the given zoom, rotation and pan (the restoring path of Setup).
ViewTransform Placed(const ViewPlacement& placement, float zoom, float rotation, DoublePoint pan) {
    ViewTransform t;
    t.Setup({zoom, rotation, pan, placement.viewSizePixels}, placement);
    return t;
}

TEST(AffineMatrixTest, ProductAppliesLeftOperandFirst) {
    const AffineMatrix scale = AffineMatrix::Scale(2);
    const AffineMatrix move = AffineMatrix::Translation(10, -4);
    ExpectNear((scale * move).TransformPoint({1, 1}), {12, -2}, 0, "scale then move");
    ExpectNear((move * scale).TransformPoint({1, 1}), {22, -6}, 0, "move then scale");
}

TEST(AffineMatrixTest, RotationAboutPointKeepsCentreAndReducesAngle) {
    const DoublePoint centre{30, 40};
    const AffineMatrix quarter = RotationAboutPoint(std::numbers::pi / 2, centre);
    ExpectNear(quarter.TransformPoint(centre), centre, 1e-12, "centre");
    // +x turns toward +y (clockwise on a y-down screen).
    ExpectNear(quarter.TransformPoint({40, 40}), {30, 50}, 1e-12, "quarter turn");
    const AffineMatrix negative = RotationAboutPoint(-3 * std::numbers::pi / 2, centre);
    ExpectNear(negative.TransformPoint({40, 40}), {30, 50}, 1e-12, "-270 degrees");
}

TEST(AffineMatrixTest, InvertGivesInverseOrAllNaN) {
    const AffineMatrix m =
        RotationAboutPoint(0.7, {3, 4}) * AffineMatrix::Scale(2.5) * AffineMatrix::Translation(-7, 11);
    AffineMatrix inverse;
    ASSERT_TRUE(m.Invert(inverse));
    ExpectNear(inverse.TransformPoint(m.TransformPoint({5, -9})), {5, -9}, 1e-12, "round trip");

    AffineMatrix singular;
    const AffineMatrix rankOne{1, 2, 2, 4, 5, 6};
    EXPECT_FALSE(rankOne.Invert(singular));
    for (double v : {singular.m11, singular.m12, singular.m21, singular.m22, singular.dx, singular.dy}) {
        EXPECT_TRUE(std::isnan(v));
    }
}

TEST(AffineMatrixTest, RectBoundsSpanAllTransformedCorners) {
    DoubleRect r{0, 0, 10, 20};
    RotationAboutPoint(std::numbers::pi / 2, {0, 0}).TransformRectBounds(r);
    EXPECT_NEAR(r.left, -20, 1e-12);
    EXPECT_NEAR(r.top, 0, 1e-12);
    EXPECT_NEAR(r.right, 0, 1e-12);
    EXPECT_NEAR(r.bottom, 10, 1e-12);
}

TEST(ViewTransformTest, StoredRotationIsWrapped) {
    const struct {
        float given;
        float stored;
    } cases[] = {{-90, 270}, {-360, 0}, {360, 0}, {725, 5}, {-0.0f, 0}, {359.99999f, 0}};
    for (const auto& c : cases) {
        const ViewTransform t = Placed(Placement(100, 100, 200, 200), 1, c.given, {});
        EXPECT_FLOAT_EQ(t.Rotation(), c.stored) << c.given;
        EXPECT_LT(t.Rotation(), 360.0f);
        EXPECT_FALSE(std::signbit(t.Rotation()));
    }
}

TEST(ViewTransformTest, SetupRestoresOnlyForTheSameViewSize) {
    const ViewPlacement placement = Placement(400, 300, 800, 600);
    // The saved zoom is taken unclamped when the view size matches.
    const ViewTransform restored = Placed(placement, 500.0f, 0, {12, 34});
    EXPECT_FLOAT_EQ(restored.Zoom(), 500.0f);
    EXPECT_EQ(restored.Pan(), (DoublePoint{12, 34}));

    // Another size: a smaller page is shown at zoom 1 and centred.
    ViewTransform small;
    small.Setup({3.0f, 0, {12, 34}, {1, 1}}, placement);
    EXPECT_FLOAT_EQ(small.Zoom(), 1.0f);
    EXPECT_EQ(small.Pan(), (DoublePoint{200, 150}));

    // A larger page is fitted (and centred along the other axis).
    ViewTransform large;
    large.Setup({3.0f, 0, {}, {1, 1}}, Placement(3200, 1200, 800, 600));
    EXPECT_FLOAT_EQ(large.Zoom(), 0.25f);
    EXPECT_DOUBLE_EQ(large.Pan().x, 0);
    EXPECT_DOUBLE_EQ(large.Pan().y, 150);

    // A huge page stops at the smallest zoom; an empty page does not give NaN.
    ViewTransform huge;
    huge.Setup({}, Placement(100000, 100000, 800, 600));
    EXPECT_FLOAT_EQ(huge.Zoom(), ViewTransform::kMinZoom);
    ViewTransform empty;
    empty.Setup({}, Placement(0, 0, 800, 600));
    EXPECT_FALSE(std::isnan(empty.Zoom()));
}

TEST(ViewTransformTest, ZoomCenteredClampsAndCentres) {
    const struct {
        float asked;
        float zoom;
    } cases[] = {{1000, 128}, {0.01f, 0.125f}, {2, 2}};
    for (const auto& c : cases) {
        ViewTransform t = Placed(Placement(400, 200, 800, 600), 1, 33, {5, 5});
        t.ZoomCentered(c.asked);
        EXPECT_FLOAT_EQ(t.Zoom(), c.zoom);
        EXPECT_FLOAT_EQ(t.Rotation(), 0);
        ExpectNear(t.PageToView().TransformPoint({200, 100}), {400, 300}, 1e-3, "page centre at view centre");
    }
}

// Random placements over zoom, rotation, mirror, DPI and the four orientations.
TEST(ViewTransformTest, FramesRoundTripAndAgree) {
    std::mt19937 random(20261215);
    std::uniform_real_distribution<float> zoom(0.125f, 128.0f);
    std::uniform_real_distribution<float> rotation(-720.0f, 720.0f);
    std::uniform_real_distribution<double> coordinate(-2000.0, 2000.0);
    const float scales[] = {1.0f, 1.25f, 2.0f};
    for (int i = 0; i < 400; ++i) {
        const float scale = scales[i % 3];
        const int turns = (i / 3) % 4;
        ViewPlacement placement =
            Placement(1200, 900, 1024, 768, scale, 26.4567f, Orientation(turns, 1024, 768));
        placement.viewRect = {10, 20, 1034, 788};
        ViewTransform t =
            Placed(placement, zoom(random), rotation(random), {coordinate(random), coordinate(random)});
        t.SetMirrored(i % 2 == 1);

        const DoublePoint view{coordinate(random), coordinate(random)};
        ExpectNear(t.PageToViewPoint(t.ViewToPagePoint(view)), view, kMatrixTolerance, "view-page-view");
        const DoublePoint page{coordinate(random), coordinate(random)};
        const DoublePoint device = t.PageToDevice().TransformPoint(page);
        ExpectNear(t.DeviceToPage().TransformPoint(device), page, kMatrixTolerance, "page-device-page");
        ExpectNear(t.ViewZoomedToPage().TransformPoint(t.PageToViewZoomed().TransformPoint(page)), page,
                   kMatrixTolerance, "page-zoomed-page");
        // The device frame is the view frame turned and scaled: page -> view -> device.
        ExpectNear(device, t.ViewToDevice().TransformPoint(t.PageToView().TransformPoint(page)), 1e-6,
                   "page-device agrees with page-view-device");
    }
}

TEST(ViewTransformTest, ViewToDeviceScalesAfterTheOrientation) {
    // At 2x, the turned output's translation (in DIPs) is scaled with the rest.
    const ViewTransform t =
        Placed(Placement(100, 100, 300, 200, 2.0f, 0, Orientation(1, 300, 200)), 1, 0, {});
    ExpectNear(t.ViewToDevice().TransformPoint({0, 0}), {400, 0}, 1e-12, "view origin");
    ExpectNear(t.ViewToDevice().TransformPoint({300, 0}), {400, 600}, 1e-12, "top-right corner");
}

TEST(ViewTransformTest, SetDeviceTransformComposesLikeRebuild) {
    const ViewPlacement before = Placement(640, 480, 800, 600, 1.0f, 10);
    ViewTransform moved = Placed(before, 1.5f, 30, {40, -20});
    ViewPlacement after = before;
    after.deviceTransform = Orientation(3, 800, 600);
    after.scale = 1.5f;
    after.margin = 12;
    after.viewRect = {5, 6, 805, 606};
    ViewTransform rebuilt = moved;
    rebuilt.Rebuild(after);
    moved.SetDeviceTransform(after.deviceTransform, after.scale, after.margin, after.viewRect);
    for (const DoublePoint p : {DoublePoint{0, 0}, DoublePoint{123, 456}, DoublePoint{-50, 700}}) {
        ExpectNear(moved.ViewToDevice().TransformPoint(p), rebuilt.ViewToDevice().TransformPoint(p), 1e-9,
                   "view to device");
        ExpectNear(moved.PageToDevice().TransformPoint(p), rebuilt.PageToDevice().TransformPoint(p), 1e-9,
                   "page to device");
        ExpectNear(moved.PageToView().TransformPoint(p), rebuilt.PageToView().TransformPoint(p), 1e-9,
                   "page to view");
    }
}

TEST(ViewTransformTest, RebuildReportsOnlyASingularPageToView) {
    ViewTransform t;
    ViewPlacement zeroDevice = Placement(100, 100, 200, 200);
    zeroDevice.deviceTransform = {0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(t.Rebuild(zeroDevice));
    EXPECT_TRUE(std::isnan(t.DeviceToPage().m11));
    EXPECT_FALSE(std::isnan(t.ViewToPage().m11));

    ViewTransform zeroZoom = Placed(Placement(100, 100, 200, 200), 0.0f, 0, {});
    EXPECT_FALSE(zeroZoom.Rebuild(Placement(100, 100, 200, 200)));
    EXPECT_TRUE(std::isnan(zeroZoom.ViewToPage().dx));
}

TEST(ViewTransformTest, ZoomAndRotationKeepThePivotOverItsPagePoint) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> zoom(0.2f, 100.0f);
    std::uniform_real_distribution<float> rotation(0.0f, 360.0f);
    std::uniform_real_distribution<double> inView(0.0, 800.0);
    for (int i = 0; i < 200; ++i) {
        // A large page centred in the view: at zoom >= 0.2 it keeps overlapping the
        // view about any pivot inside it, so clamping moves nothing.
        ViewTransform t =
            Placed(Placement(4000, 3000, 800, 600, 1.25f, 20), 1, rotation(random), {-1200, -900});
        t.SetMirrored(i % 2 == 0);
        const DoublePoint pivot{inView(random), inView(random) * 0.75};
        const DoublePoint under = t.ViewToPagePoint(pivot);
        bool moved = false;
        t.ZoomRotateAboutViewPoint(zoom(random), rotation(random), {0, 0}, pivot, moved);
        EXPECT_TRUE(moved);
        ExpectNear(t.ViewToPagePoint(pivot), under, 1e-6, "zoom and rotate about the pivot");
        t.RotateAboutViewPoint(rotation(random), pivot);
        ExpectNear(t.ViewToPagePoint(pivot), under, 1e-6, "rotate about the pivot");
    }
}

TEST(ViewTransformTest, ZoomAboutPivotClampsTheZoomAndAddsTheDelta) {
    ViewTransform t = Placed(Placement(4000, 3000, 800, 600), 1, 0, {-100, -50});
    const DoublePoint pivot{400, 300};
    const DoublePoint under = t.ViewToPagePoint(pivot);
    bool moved = false;
    t.ZoomRotateAboutViewPoint(1000, 0, {15, -7}, pivot, moved);
    EXPECT_FLOAT_EQ(t.Zoom(), ViewTransform::kMaxZoom);
    ExpectNear(t.PageToViewPoint(under), {415, 293}, 1e-6, "pivot page point moved by the delta");
    t.ZoomRotateAboutViewPoint(0.001f, 0, {}, pivot, moved);
    EXPECT_FLOAT_EQ(t.Zoom(), ViewTransform::kMinZoom);
}

TEST(ViewTransformTest, UnrotatedClampKeepsMarginOfThePageInView) {
    const float margin = 26.4567f;
    const struct {
        DoublePoint pan;
        double left;  // expected page left edge in view
        double top;
    } cases[] = {
        {{-5000, 0}, margin - 400, 0},  // pushed off to the left: right edge margin inside
        {{5000, 0}, 800 - margin, 0},   // pushed off to the right: left edge margin inside
        {{0, -5000}, 0, margin - 300},  // off the top
        {{0, 5000}, 0, 600 - margin},   // off the bottom
        {{100, 100}, 100, 100},         // inside: unchanged
    };
    for (const auto& c : cases) {
        ViewTransform t = Placed(Placement(400, 300, 800, 600, 1.0f, margin), 1, 0, c.pan);
        t.ClampPan();
        EXPECT_NEAR(t.Pan().x, c.left, 1e-4) << c.pan.x;
        EXPECT_NEAR(t.Pan().y, c.top, 1e-4) << c.pan.y;
    }
}

TEST(ViewTransformTest, RotatedClampPullsThePageBackToTheInsetView) {
    const float margin = 20;
    const ViewPlacement placement = Placement(400, 300, 800, 600, 1.0f, margin);
    // Barely overlapping the inset view: not moved at all.
    ViewTransform touching = Placed(placement, 1, 45, {-400, 100});
    touching.ClampPan();
    EXPECT_EQ(touching.Pan(), (DoublePoint{-400, 100}));

    // A quarter turn shows the page 300 wide and 400 high about its centre (200, 150)
    // + pan. Far off to the left on the view's middle line, it comes back until its
    // right edge lies on the inset view's left edge: centre x = 20 - 150.
    // Pan is measured from the view's corner, so where the view lies changes nothing.
    for (const DoubleRect viewRect : {DoubleRect{0, 0, 800, 600}, DoubleRect{100, 50, 900, 650}}) {
        ViewPlacement offset = placement;
        offset.viewRect = viewRect;
        ViewTransform quarter = Placed(offset, 1, 90, {-3000, 150});
        quarter.ClampPan();
        ExpectNear(quarter.Pan(), {-330, 150}, 1e-6, "quarter turn");
    }

    for (const DoublePoint far :
         {DoublePoint{-3000, 200}, DoublePoint{2500, 2500}, DoublePoint{100, -4000}}) {
        ViewTransform t = Placed(placement, 1, 45, far);
        t.ClampPan();
        const DoublePoint clamped = t.Pan();
        // Pulled back along the line joining the view centre and the page centre.
        const DoublePoint toView = DoublePoint{400, 300} - (DoublePoint{200, 150} + far);
        const DoublePoint step = clamped - far;
        EXPECT_NEAR(toView.x * step.y - toView.y * step.x, 0, 1e-6 * LengthSquared(toView));
        EXPECT_GT(Dot(step, toView), 0);
        // Back in reach: clamping again leaves it.
        ViewTransform again = Placed(placement, 1, 45, clamped);
        again.ClampPan();
        ExpectNear(again.Pan(), clamped, 0, "clamped twice");
    }
}

TEST(ViewTransformTest, FullVisibility) {
    const ViewPlacement placement = Placement(400, 300, 800, 600);
    EXPECT_TRUE(Placed(placement, 1, 0, {200, 150}).IsPageFullyVisible());
    EXPECT_TRUE(Placed(placement, 1, 0, {400, 300}).IsPageFullyVisible());  // right and bottom on the edge
    EXPECT_FALSE(Placed(placement, 1, 0, {401, 150}).IsPageFullyVisible());
    EXPECT_FALSE(Placed(placement, 1, 0, {-1, 150}).IsPageFullyVisible());
    EXPECT_TRUE(Placed(placement, 1, 30, {200, 150}).IsPageFullyVisible());
    EXPECT_FALSE(Placed(placement, 2, 30, {200, 150}).IsPageFullyVisible());
}

}  // namespace
}  // namespace tamborelle
