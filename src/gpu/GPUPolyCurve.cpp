// Poly curve makers, the Catmull-Rom conversion and the two ways of drawing a curve.
#include "gpu/GPUPolyCurve.h"

#include <algorithm>
#include <cmath>

#include "core/geometry/Catenary.h"
#include "core/geometry/PolylineDecimation.h"

namespace tamborelle {

namespace {

platform::Canvas2DPoint ToPoint(const DoublePoint& p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

// Moves the finished path into shared, constant ownership; the path must not be changed through
// the caller's variable afterwards.
std::shared_ptr<GPUPolyCurve> Wrap(platform::Canvas2DPath&& path, const DoubleRect& bounds) {
    auto geometry = std::make_shared<const platform::Canvas2DPath>(std::move(path));
    return GPUPolyCurve::MakeFromGeometry(std::move(geometry), bounds);
}

}  // namespace

// Each window of four neighbouring points gives one segment running from its second to its third
// point, so n points give n - 3 segments and the outermost points only shape the tangents. The
// distances raised to alpha set the knot spacing: 0 is uniform, 0.5 centripetal, 1 chordal.
// Segments are appended to out, which is not cleared; fewer than four points add nothing.
void CatmullRomToBezierSegments(std::span<const DoublePoint> points, double alpha,
                                std::vector<BezierSegment>& out) {
    const std::size_t n = points.size();
    if (n < 4) {
        return;
    }
    const float fa = static_cast<float>(alpha);
    for (std::size_t i = 0; i + 3 < n; ++i) {
        const DoublePoint& p0 = points[i];
        const DoublePoint& p1 = points[i + 1];
        const DoublePoint& p2 = points[i + 2];
        const DoublePoint& p3 = points[i + 3];
        const double d1 = Distance(p0, p1);
        const double d2 = Distance(p1, p2);
        const double d3 = Distance(p2, p3);
        // The powers are taken in single precision of the distances.
        const double a1 = std::pow(static_cast<float>(d1), fa);
        const double a2 = std::pow(static_cast<float>(d2), fa);
        const double a3 = std::pow(static_cast<float>(d3), fa);
        const double b1 = std::pow(static_cast<float>(d1), 2.0f * fa);
        const double b2 = std::pow(static_cast<float>(d2), 2.0f * fa);
        const double b3 = std::pow(static_cast<float>(d3), 2.0f * fa);

        BezierSegment s;
        s.start = p1;
        // When the first two points coincide, a1 is zero for a positive alpha and the division
        // below would fail, so the control point falls back to the segment's start. The third
        // distance gets the same treatment at the other end.
        if (d1 < 1e-5) {
            s.control1 = p1;
        } else {
            const double den = 3.0 * a1 * (a1 + a2);
            // For points at x = 0, 1, 2, 3 and alpha 0.5 all powers are 1 and den is 6: control1
            // is (2 - 0 + 6) / 6 = 1.33 and control2 is (1 - 3 + 12) / 6 = 1.67, the thirds of a
            // straight line from 1 to 2.
            s.control1 = {(b1 * p2.x - b2 * p0.x + (2.0 * b1 + 3.0 * a1 * a2 + b2) * p1.x) / den,
                          (b1 * p2.y - b2 * p0.y + (2.0 * b1 + 3.0 * a1 * a2 + b2) * p1.y) / den};
        }
        if (d3 < 1e-5) {
            s.control2 = p2;
        } else {
            const double den = 3.0 * a3 * (a3 + a2);
            s.control2 = {(b3 * p1.x - b2 * p3.x + (2.0 * b3 + 3.0 * a3 * a2 + b2) * p2.x) / den,
                          (b3 * p1.y - b2 * p3.y + (2.0 * b3 + 3.0 * a3 * a2 + b2) * p2.y) / den};
        }
        out.push_back(s);
    }
}

// A null geometry is allowed and stands for an empty curve, which Draw and FillIntoTexture skip.
std::shared_ptr<GPUPolyCurve> GPUPolyCurve::MakeFromGeometry(
    std::shared_ptr<const platform::Canvas2DPath> geometry, const DoubleRect& bounds) {
    std::shared_ptr<GPUPolyCurve> curve(new GPUPolyCurve());
    curve->geometry_ = std::move(geometry);
    curve->bounds_ = bounds;
    return curve;
}

std::shared_ptr<GPUPolyCurve> GPUPolyCurve::MakeFromPolyline(std::span<const DoublePoint> points,
                                                             bool closed) {
    if (points.empty()) {
        return MakeFromGeometry(nullptr, DoubleRect{});
    }
    platform::Canvas2DPath path;
    path.SetFillMode(platform::Canvas2DFillMode::Winding);
    path.BeginFigure(ToPoint(points[0]), true);
    DoubleRect bounds{};
    bounds.IncludePoint(points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) {
        path.AddLine(ToPoint(points[i]));
        bounds.IncludePoint(points[i]);
    }
    if (closed) {
        path.AddLine(ToPoint(points[0]));
    }
    path.EndFigure(closed);
    return Wrap(std::move(path), bounds);
}

// Thins the points first and then converts them with centripetal spacing. If fewer than four
// points remain there are no segments, and the result is an empty curve.
std::shared_ptr<GPUPolyCurve> GPUPolyCurve::MakeSmoothClosed(std::span<const DoublePoint> points) {
    const std::vector<DoublePoint> decimated = DecimatePolyline(points);
    std::vector<BezierSegment> segments;
    CatmullRomToBezierSegments(decimated, 0.5, segments);
    return MakeClosedFromBezierSegments(segments);
}

std::shared_ptr<GPUPolyCurve> GPUPolyCurve::MakeClosedFromBezierSegments(
    std::span<const BezierSegment> segments) {
    if (segments.empty()) {
        return MakeFromGeometry(nullptr, DoubleRect{});
    }
    platform::Canvas2DPath path;
    path.SetFillMode(platform::Canvas2DFillMode::Winding);
    const DoublePoint first = segments[0].start;
    path.BeginFigure(ToPoint(first), true);
    // Starts as a tiny rectangle with some width and height at the first point, which the loop
    // then grows.
    DoubleRect bounds{first.x, first.y, first.x + 0.0001, first.y + 0.0001};
    for (std::size_t k = 0; k < segments.size(); ++k) {
        const BezierSegment& s = segments[k];
        // A segment ends where the next one starts, and the last one ends at the very first start,
        // so the outline meets itself without a gap.
        const DoublePoint end = k + 1 < segments.size() ? segments[k + 1].start : first;
        path.AddBezier(ToPoint(s.control1), ToPoint(s.control2), ToPoint(end));
        // A Bezier curve stays inside the hull of its end and control points, so including the
        // controls guarantees that the bounds hold the curve, though they may be larger than it.
        bounds.IncludePoint(s.control1);
        bounds.IncludePoint(s.control2);
        bounds.IncludePoint(end);
    }
    path.EndFigure(true);
    return Wrap(std::move(path), bounds);
}

std::shared_ptr<GPUPolyCurve> GPUPolyCurve::MakeRope(const DoublePoint& a, const DoublePoint& b,
                                                     double length) {
    bool straight = false;
    const std::vector<DoublePoint> p = CatenaryBetween(a, b, length, straight);
    // A straight rope needs no smoothing, and the curve below needs at least one point between the
    // two ends.
    if (straight || p.size() < 3) {
        return MakeFromPolyline(p, false);
    }
    const std::size_t n = p.size();
    platform::Canvas2DPath path;
    path.SetFillMode(platform::Canvas2DFillMode::Winding);
    path.BeginFigure(ToPoint(p[0]), true);
    // Inner points become control points and the joins lie halfway between neighbours, so
    // adjoining pieces share a tangent there and the rope shows no corners. With five points the
    // pieces are p0 to mid(p1, p2), on to mid(p2, p3), and the last one below to p4 with p3 as its
    // control. With three points the loop does not run.
    for (std::size_t i = 2; i + 2 <= n; ++i) {
        const DoublePoint mid = (p[i - 1] + p[i]) * 0.5;
        path.AddQuadraticBezier(ToPoint(p[i - 1]), ToPoint(mid));
    }
    path.AddQuadraticBezier(ToPoint(p[n - 2]), ToPoint(p[n - 1]));
    path.EndFigure(false);
    DoubleRect bounds{};
    // The joins are midpoints of these points and the rest are ends or controls, so their bounds
    // hold the whole rope.
    for (const DoublePoint& q : p) {
        bounds.IncludePoint(q);
    }
    return Wrap(std::move(path), bounds);
}

void GPUPolyCurve::Draw(platform::Canvas2DContext& target, double strokeWidth,
                        const std::array<double, 6>& transform) const {
    if (!geometry_ || geometry_->Empty()) {
        return;
    }
    // Save and Restore keep the transform and antialias settings from reaching whatever the caller
    // draws next.
    target.Save();
    target.SetTransform({static_cast<float>(transform[0]), static_cast<float>(transform[1]),
                         static_cast<float>(transform[2]), static_cast<float>(transform[3]),
                         static_cast<float>(transform[4]), static_cast<float>(transform[5])});
    target.SetAntialias(true);
    platform::Canvas2DStrokeStyle style;
    style.width = static_cast<float>(strokeWidth);
    target.StrokePath(*geometry_, platform::Canvas2DBrush::Solid({0.0f, 0.0f, 0.0f, 1.0f}), style);
    target.Restore();
}

void GPUPolyCurve::FillIntoTexture(platform::Canvas2DPixelBuffer& texturePixels, LongRect& covered) const {
    // The bounds rounded outward hold every pixel the antialiased fill can touch.
    const LongRect outer = bounds_.ToLongRect();
    // Clipped to the texture: bounds of (-3, 5, 300, 40) on a 256 by 256 texture give (0, 5, 256,
    // 40).
    covered = {std::max(outer.left, 0), std::max(outer.top, 0), std::min(outer.right, texturePixels.width),
               std::min(outer.bottom, texturePixels.height)};
    // A curve wholly outside the texture can leave left beyond right after the clipping; callers
    // get a default rectangle instead of such an inverted one.
    if (covered.IsEmpty()) {
        covered = {};
    }
    // Tested after covered is written, so the caller's rectangle is set even when nothing is
    // filled.
    if (!geometry_ || geometry_->Empty()) {
        return;
    }
    platform::Canvas2DContext target(texturePixels);
    target.SetTransform({});
    target.SetAntialias(true);
    target.FillPath(*geometry_, platform::Canvas2DBrush::Solid({1.0f, 1.0f, 1.0f, 1.0f}));
}

}  // namespace tamborelle
