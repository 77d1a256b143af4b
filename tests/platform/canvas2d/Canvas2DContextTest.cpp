// Fills, strokes, brushes and transforms of the 2D layer, checked against the coverage
// the geometry implies (exact inside and outside, areas within a pixel's worth).
#include "platform/canvas2d/Canvas2DContext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tamborelle::platform {
namespace {

Canvas2DPath Rect(float l, float t, float r, float b, bool clockwise = true) {
    Canvas2DPath p;
    p.BeginFigure({l, t});
    if (clockwise) {
        p.AddLine({r, t});
        p.AddLine({r, b});
        p.AddLine({l, b});
    } else {
        p.AddLine({l, b});
        p.AddLine({r, b});
        p.AddLine({r, t});
    }
    p.EndFigure(true);
    return p;
}

void Append(Canvas2DPath& to, const Canvas2DPath& from) {
    for (const auto& e : from.Elements()) {
        using K = Canvas2DPath::ElementKind;
        if (e.kind == K::Begin) {
            to.BeginFigure(e.points[0], e.filled);
        } else if (e.kind == K::Line) {
            to.AddLine(e.points[0]);
        } else if (e.kind == K::Cubic) {
            to.AddBezier(e.points[0], e.points[1], e.points[2]);
        } else {
            to.EndFigure(e.closed);
        }
    }
}

std::uint8_t Alpha(const Canvas2DPixelBuffer& b, int x, int y) {
    return b.format == Canvas2DPixelFormat::A8 ? b.Row(y)[x] : b.Row(y)[x * 4 + 3];
}

// Covered area in pixels: the sum of coverage over the buffer.
double CoveredArea(const Canvas2DPixelBuffer& b) {
    double sum = 0.0;
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            sum += Alpha(b, x, y) / 255.0;
        }
    }
    return sum;
}

const Canvas2DBrush kWhite = Canvas2DBrush::Solid({1.0f, 1.0f, 1.0f, 1.0f});

TEST(Canvas2DContextTest, FillModesDecideNestedFigures) {
    // Two nested squares wound the same way: winding fills the inner one, alternate
    // leaves a hole; with the inner one wound the other way both leave the hole.
    struct Case {
        Canvas2DFillMode mode;
        bool innerClockwise;
        std::uint8_t centre;
    };
    for (const Case c :
         {Case{Canvas2DFillMode::Winding, true, 255}, Case{Canvas2DFillMode::Alternate, true, 0},
          Case{Canvas2DFillMode::Winding, false, 0}}) {
        auto buffer = Canvas2DPixelBuffer::Make(40, 40, Canvas2DPixelFormat::A8);
        Canvas2DPath path = Rect(4, 4, 36, 36);
        Append(path, Rect(14, 14, 26, 26, c.innerClockwise));
        path.SetFillMode(c.mode);
        Canvas2DContext ctx(buffer);
        ctx.FillPath(path, kWhite);
        EXPECT_EQ(Alpha(buffer, 20, 20), c.centre);
        EXPECT_EQ(Alpha(buffer, 8, 8), 255);
        EXPECT_EQ(Alpha(buffer, 2, 2), 0);
    }
}

TEST(Canvas2DContextTest, FillCoverageFollowsTheGeometry) {
    auto buffer = Canvas2DPixelBuffer::Make(32, 32, Canvas2DPixelFormat::A8);
    Canvas2DContext ctx(buffer);
    // Half-pixel edges: the edge pixels are half covered.
    ctx.FillPath(Rect(4.5f, 4, 10, 8), kWhite);
    EXPECT_NEAR(Alpha(buffer, 4, 5), 128, 1);
    EXPECT_EQ(Alpha(buffer, 5, 5), 255);
    EXPECT_EQ(Alpha(buffer, 10, 5), 0);
    EXPECT_NEAR(CoveredArea(buffer), 5.5 * 4, 0.1);
    const Canvas2DPixelRect r = CoveredPixelBounds(buffer);
    EXPECT_EQ(r.left, 4);
    EXPECT_EQ(r.top, 4);
    EXPECT_EQ(r.right, 10);
    EXPECT_EQ(r.bottom, 8);

    // A quadratic arch over a 20-pixel base rising 10 pixels (control 20 above the base)
    // encloses two thirds of base x height.
    auto arch = Canvas2DPixelBuffer::Make(32, 32, Canvas2DPixelFormat::A8);
    Canvas2DContext archCtx(arch);
    Canvas2DPath quad;
    quad.BeginFigure({4, 25});
    quad.AddQuadraticBezier({14, 5}, {24, 25});
    quad.EndFigure(true);
    archCtx.FillPath(quad, kWhite);
    EXPECT_NEAR(CoveredArea(arch), 2.0 / 3.0 * 20 * 10, 0.5);

    // Four cubic quarter arcs approximate a circle of radius 10.
    auto disc = Canvas2DPixelBuffer::Make(32, 32, Canvas2DPixelFormat::A8);
    Canvas2DContext discCtx(disc);
    const float k = 10.0f * 0.5522847f;
    Canvas2DPath circle;
    circle.BeginFigure({26, 16});
    circle.AddBezier({26, 16 + k}, {16 + k, 26}, {16, 26});
    circle.AddBezier({16 - k, 26}, {6, 16 + k}, {6, 16});
    circle.AddBezier({6, 16 - k}, {16 - k, 6}, {16, 6});
    circle.AddBezier({16 + k, 6}, {26, 16 - k}, {26, 16});
    circle.EndFigure(true);
    discCtx.FillPath(circle, kWhite);
    // Rasterisation samples the edge on a grid, which costs the disc up to a percent.
    EXPECT_NEAR(CoveredArea(disc), M_PI * 100.0, M_PI);
}

TEST(Canvas2DContextTest, HollowFiguresAreOnlyStroked) {
    auto buffer = Canvas2DPixelBuffer::Make(32, 32, Canvas2DPixelFormat::A8);
    Canvas2DPath path;
    path.BeginFigure({4, 4}, false);
    path.AddLine({28, 4});
    path.AddLine({28, 28});
    path.EndFigure(true);
    Canvas2DContext ctx(buffer);
    ctx.FillPath(path, kWhite);
    EXPECT_EQ(CoveredArea(buffer), 0.0);
    ctx.StrokePath(path, kWhite, {});
    EXPECT_GT(CoveredArea(buffer), 60.0);
}

TEST(Canvas2DContextTest, StrokeCapsAndJoins) {
    // An open horizontal line 20 long, 4 wide: flat caps end at the points, square
    // caps add half the width at each end, round caps add two half discs.
    struct CapCase {
        Canvas2DCapStyle cap;
        double area;
    };
    for (const CapCase c : {CapCase{Canvas2DCapStyle::Flat, 80.0}, CapCase{Canvas2DCapStyle::Square, 96.0},
                            CapCase{Canvas2DCapStyle::Round, 80.0 + M_PI * 4.0}}) {
        auto buffer = Canvas2DPixelBuffer::Make(40, 20, Canvas2DPixelFormat::A8);
        Canvas2DPath line;
        line.BeginFigure({10, 10});
        line.AddLine({30, 10});
        line.EndFigure(false);
        Canvas2DStrokeStyle style;
        style.width = 4.0f;
        style.cap = c.cap;
        Canvas2DContext ctx(buffer);
        ctx.StrokePath(line, kWhite, style);
        EXPECT_NEAR(CoveredArea(buffer), c.area, 0.5) << static_cast<int>(c.cap);
        EXPECT_EQ(Alpha(buffer, 20, 9), 255);
        EXPECT_EQ(Alpha(buffer, 20, 12), 0);
    }

    // A right-angle corner: the miter fills the outer corner square, a bevel cuts it.
    auto corner = [](Canvas2DLineJoin join) {
        auto buffer = Canvas2DPixelBuffer::Make(40, 40, Canvas2DPixelFormat::A8);
        Canvas2DPath path;
        path.BeginFigure({10, 30});
        path.AddLine({10, 10});
        path.AddLine({30, 10});
        path.EndFigure(false);
        Canvas2DStrokeStyle style;
        style.width = 8.0f;
        style.join = join;
        Canvas2DContext ctx(buffer);
        ctx.StrokePath(path, kWhite, style);
        return Alpha(buffer, 6, 6);
    };
    EXPECT_EQ(corner(Canvas2DLineJoin::Miter), 255);
    EXPECT_EQ(corner(Canvas2DLineJoin::Bevel), 0);
}

TEST(Canvas2DContextTest, BrushesCarryOpacityAndGradients) {
    auto buffer = Canvas2DPixelBuffer::Make(100, 4, Canvas2DPixelFormat::Bgra8Premultiplied);
    Canvas2DContext ctx(buffer);
    Canvas2DBrush red = Canvas2DBrush::Solid({1.0f, 0.0f, 0.0f, 1.0f});
    red.SetOpacity(0.5f);
    ctx.FillPath(Rect(0, 0, 100, 2), red);
    const std::uint8_t* px = buffer.Row(0);
    EXPECT_NEAR(px[2], 128, 1);  // premultiplied red
    EXPECT_NEAR(px[3], 128, 1);
    EXPECT_EQ(px[0], 0);

    // Black to white from x = 20 to x = 80, clamped outside.
    Canvas2DBrush ramp =
        Canvas2DBrush::LinearGradient({{0.0f, {0, 0, 0, 1}}, {1.0f, {1, 1, 1, 1}}}, {20, 0}, {80, 0});
    ctx.FillPath(Rect(0, 2, 100, 4), ramp);
    const std::uint8_t* row = buffer.Row(3);
    EXPECT_EQ(row[5 * 4], 0);
    EXPECT_EQ(row[95 * 4], 255);
    EXPECT_NEAR(row[50 * 4 + 1], 255.0 * 30.5 / 60.0, 2.0);
    EXPECT_EQ(row[50 * 4 + 3], 255);
}

TEST(Canvas2DContextTest, TransformsAndSavedState) {
    auto buffer = Canvas2DPixelBuffer::Make(40, 40, Canvas2DPixelFormat::A8);
    Canvas2DContext ctx(buffer);
    ctx.Save();
    ctx.SetTransform({2, 0, 0, 2, 10, 5});  // scale 2, then move by (10, 5)
    ctx.SetAntialias(false);
    ctx.FillPath(Rect(0, 0, 5, 5), kWhite);
    EXPECT_EQ(Alpha(buffer, 10, 5), 255);
    EXPECT_EQ(Alpha(buffer, 19, 14), 255);
    EXPECT_EQ(Alpha(buffer, 20, 15), 0);
    EXPECT_EQ(Alpha(buffer, 9, 5), 0);
    ctx.Restore();
    EXPECT_EQ(ctx.Transform().m11, 1.0f);
    EXPECT_EQ(ctx.Transform().dx, 0.0f);
    EXPECT_TRUE(ctx.Antialias());
    ctx.Restore();  // unmatched: nothing happens
    EXPECT_TRUE(ctx.IsValid());

    auto none = Canvas2DPixelBuffer::Make(0, 10, Canvas2DPixelFormat::A8);
    Canvas2DContext empty(none);
    EXPECT_FALSE(empty.IsValid());
    empty.FillPath(Rect(0, 0, 5, 5), kWhite);
}

}  // namespace
}  // namespace tamborelle::platform
