// Poly curves: the Catmull-Rom conversion, the makers' bounds, and fills whose reported
// rectangle holds every pixel they cover.
#include "gpu/GPUPolyCurve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tamborelle {
namespace {

using platform::Canvas2DPixelBuffer;
using platform::Canvas2DPixelFormat;

TEST(GPUPolyCurveTest, CatmullRomSegments) {
    std::vector<BezierSegment> out;
    const std::vector<DoublePoint> three{{0, 0}, {1, 0}, {2, 0}};
    CatmullRomToBezierSegments(three, 0.5, out);
    EXPECT_TRUE(out.empty());

    // Evenly spaced collinear points: the controls sit at thirds of the middle span.
    const std::vector<DoublePoint> four{{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    CatmullRomToBezierSegments(four, 0.5, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].start, (DoublePoint{10, 0}));
    EXPECT_NEAR(out[0].control1.x, 10.0 + 10.0 / 3.0, 1e-5);
    EXPECT_NEAR(out[0].control2.x, 20.0 - 10.0 / 3.0, 1e-5);
    EXPECT_NEAR(out[0].control1.y, 0.0, 1e-9);

    // Coincident first points: the first control is the start itself, no division by zero.
    out.clear();
    const std::vector<DoublePoint> repeated{{5, 5}, {5, 5}, {5, 5}, {9, 9}};
    CatmullRomToBezierSegments(repeated, 0.5, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].control1, (DoublePoint{5, 5}));
    EXPECT_TRUE(std::isfinite(out[0].control2.x));
}

TEST(GPUPolyCurveTest, MakerBounds) {
    const std::vector<DoublePoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    auto closed = GPUPolyCurve::MakeFromPolyline(square, true);
    EXPECT_EQ(closed->Bounds().left, 0.0);
    EXPECT_EQ(closed->Bounds().right, 10.0);
    EXPECT_EQ(closed->Bounds().bottom, 10.0);
    ASSERT_TRUE(closed->Geometry());
    EXPECT_EQ(closed->Geometry()->FillMode(), platform::Canvas2DFillMode::Winding);

    const std::vector<DoublePoint> one{{3, 4}};
    auto dot = GPUPolyCurve::MakeFromPolyline(one, false);
    EXPECT_EQ(dot->Bounds().left, 3.0);
    EXPECT_DOUBLE_EQ(dot->Bounds().right, 3.001);
    EXPECT_DOUBLE_EQ(dot->Bounds().bottom, 4.001);

    EXPECT_FALSE(GPUPolyCurve::MakeFromPolyline({}, true)->Geometry());
    EXPECT_FALSE(GPUPolyCurve::MakeSmoothClosed(square)->Geometry());  // two points after decimation

    // A taut rope is the straight open line between the anchors.
    auto rope = GPUPolyCurve::MakeRope({0, 0}, {30, 0}, 20.0);
    ASSERT_TRUE(rope->Geometry());
    EXPECT_EQ(rope->Geometry()->Elements().size(), 3u);  // begin, line, end
    auto slack = GPUPolyCurve::MakeRope({0, 0}, {30, 0}, 50.0);
    EXPECT_GT(slack->Bounds().bottom, 5.0);  // it hangs down
}

TEST(GPUPolyCurveTest, FillReportsEveryCoveredPixel) {
    // The square lies on pixel edges: its report is its own extent, not shrunk inside it.
    auto square =
        GPUPolyCurve::MakeFromPolyline(std::vector<DoublePoint>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    auto pixels = Canvas2DPixelBuffer::Make(16, 16, Canvas2DPixelFormat::A8);
    LongRect r;
    square->FillIntoTexture(pixels, r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 10);
    EXPECT_EQ(r.bottom, 10);
    EXPECT_EQ(pixels.Row(5)[5], 255);

    // An antialiased smooth lasso: every touched pixel lies in the reported rectangle, and
    // its edge pixels are touched (the rectangle is not larger than it needs to be by more
    // than the rounding).
    std::vector<DoublePoint> lasso;
    for (int i = 0; i < 40; ++i) {
        const double t = i * 2.0 * M_PI / 40.0;
        lasso.push_back({32.3 + 20.0 * std::cos(t), 30.7 + 14.0 * std::sin(t)});
    }
    auto smooth = GPUPolyCurve::MakeSmoothClosed(lasso);
    auto mask = Canvas2DPixelBuffer::Make(64, 64, Canvas2DPixelFormat::A8);
    smooth->FillIntoTexture(mask, r);
    const platform::Canvas2DPixelRect ink = platform::CoveredPixelBounds(mask);
    ASSERT_FALSE(ink.Empty());
    EXPECT_LE(r.left, ink.left);
    EXPECT_LE(r.top, ink.top);
    EXPECT_GE(r.right, ink.right);
    EXPECT_GE(r.bottom, ink.bottom);
    EXPECT_LE(ink.left - r.left + r.right - ink.right, 4);

    // Bounds beyond the image are clipped to it.
    auto big = GPUPolyCurve::MakeFromPolyline(std::vector<DoublePoint>{{-5, -5}, {40, -5}, {40, 40}}, true);
    auto small = Canvas2DPixelBuffer::Make(16, 16, Canvas2DPixelFormat::A8);
    big->FillIntoTexture(small, r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 16);
}

TEST(GPUPolyCurveTest, DrawStrokesInBlackUnderTheTransform) {
    auto line = GPUPolyCurve::MakeFromPolyline(std::vector<DoublePoint>{{0, 5}, {10, 5}}, false);
    auto pixels = Canvas2DPixelBuffer::Make(32, 32, Canvas2DPixelFormat::Bgra8Premultiplied);
    platform::Canvas2DContext target(pixels);
    line->Draw(target, 2.0, {2, 0, 0, 2, 4, 0});  // scaled by 2 and moved 4 right: y 8..12
    const std::uint8_t* px = pixels.Row(10) + 10 * 4;
    EXPECT_EQ(px[3], 255);
    EXPECT_EQ(px[0] + px[1] + px[2], 0);
    EXPECT_EQ(pixels.Row(10)[2 * 4 + 3], 0);  // x 2 lies left of the moved start
    EXPECT_EQ(target.Transform().m11, 1.0f);
}

}  // namespace
}  // namespace tamborelle
