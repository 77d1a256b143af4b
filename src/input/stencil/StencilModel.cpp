// Stencil geometry for a view, its edits and the choice of snapper.
#include "input/stencil/StencilModel.h"

#include <algorithm>
#include <cmath>

#include "core/geometry/PointGeometry.h"
#include "input/snapping/ClosedShapeSnappers.h"
#include "input/snapping/LineSnappers.h"
#include "input/snapping/NormalSnappers.h"
#include "input/snapping/OpenPolylineSnapper.h"

namespace tamborelle {

namespace {

// Turns a stencil record, kept in page pixels, into the points, handles and snapper of one canvas
// view, and turns edits made in view pixels back into a record. R places shape points around the
// record's centre, PageToView carries them to the view, and hit testing works on the resulting
// layout. The edits change a copy and return it, so nothing takes effect until the caller stores
// it.
constexpr double kInchPerMillimetre = 0.03937008;
constexpr double kViewPixelsPerInch = 96.0;

// One millimetre comes to about 3.78 view pixels, so the 2.1 mm touch handle radius becomes about
// 7.9. Zoom plays no part, which keeps the handles the same size at different zooms.
double MillimetresToView(double mm) {
    return mm * kInchPerMillimetre * kViewPixelsPerInch;
}

// c plus the offset (x, y) turned by the stencil angle.
DoublePoint R(const StencilParams& p, double x, double y) {
    // With Angle 0 the offset (0, -10) stays as it is; with Angle 90 it becomes (10, 0).
    // StencilWithLineEnds relies on this direction when it derives an angle from two ends.
    const double t = static_cast<double>(p.Angle) * kRadiansPerDegree;
    const DoublePoint c = p.Centre();
    return {c.x + x * std::cos(t) - y * std::sin(t), c.y + x * std::sin(t) + y * std::cos(t)};
}

DoublePoint Turned(DoublePoint p, double degrees, const DoublePoint& c) {
    RotatePointAboutCenter(p, degrees, c);
    return p;
}

bool IsBoxKind(std::int32_t kind) {
    return kind == static_cast<std::int32_t>(StencilKind::Ellipse) ||
           kind == static_cast<std::int32_t>(StencilKind::Rectangle);
}

// The infinite line's two reference points: 20 mm of display pixels apart
// from the centre, used as page pixels.
std::array<DoublePoint, 2> InfiniteLinePoints(const StencilParams& p, const StencilViewState& view) {
    // 20 mm is 0.7874016 inch, so 96 dpi gives about 75.6 page pixels. Width is left out: two
    // points suffice to fix the line's direction.
    const double l = static_cast<double>(view.dpi) * 0.7874016;
    return {R(p, 0, -l), R(p, 0, l)};
}

}  // namespace

DoublePoint StencilViewState::PageToView(DoublePoint p) const {
    // Mirroring happens in page space, before the matrix: on a page 1000 wide, x 200 becomes 800.
    // ViewToPage has to undo the two steps in the reverse order.
    if (mirrored) {
        p.x = pageWidth - p.x;
    }
    return pageToView.TransformPoint(p);
}

DoublePoint StencilViewState::ViewToPage(const DoublePoint& v) const {
    DoublePoint p = viewToPage.TransformPoint(v);
    if (mirrored) {
        p.x = pageWidth - p.x;
    }
    return p;
}

double StencilScreenAngle(const StencilParams& params, const StencilViewState& view) {
    double a = NormalizeAngleDegrees(params.Angle);
    // A mirrored view reverses the sense of turning, so 30 degrees shows as 330. With a canvas
    // rotation of 45 that makes 375, which the last step folds back to 15.
    if (view.mirrored) {
        a = 360.0 - a;
    }
    return NormalizeAngleDegrees(a + view.rotation);
}

void ClampStencilSize(StencilParams& params, const StencilViewState& view) {
    const float most = static_cast<float>(std::max(view.pageWidth, view.pageHeight));
    // std::clamp requires an upper bound that is not below the lower one, so the bound is raised
    // to 3 for a smaller page, such as one whose size is still 0.
    params.Width = std::clamp(params.Width, 3.0f, std::max(3.0f, most));
    params.Height = std::clamp(params.Height, 3.0f, std::max(3.0f, most));
}

StencilLayout ComputeStencilLayout(const StencilParams& p, const StencilViewState& view, bool touchHandles,
                                   bool locked) {
    StencilLayout layout;
    layout.handleRadius = locked ? 0.0 : MillimetresToView(touchHandles ? 2.1 : 1.0);
    layout.screenAngle = StencilScreenAngle(p, view);
    const double w = p.Width;
    const double h = p.Height;
    const DoublePoint c = p.Centre();
    std::array<DoublePoint, 4> page{};
    int n = 0;
    switch (static_cast<StencilKind>(p.Kind)) {
        case StencilKind::InfiniteLine: {
            const auto ends = InfiniteLinePoints(p, view);
            page = {ends[0], ends[1]};
            n = 2;
            break;
        }
        case StencilKind::Line:
            page = {R(p, 0, -w), R(p, 0, w)};
            n = 2;
            break;
        case StencilKind::QuadraticCurve:
            // These points come from the control points alone; Centre, Angle and Width do not
            // enter, so an edit that moves the stencil must carry the control points along.
            page = {p.ControlPoints[0], p.ControlPoints[1], p.ControlPoints[2]};
            n = 3;
            break;
        case StencilKind::Square: {
            // Width is the distance from centre to corner, not the side: w 100 gives sides of
            // about 141. The turn by 45 degrees sets the sides level at Angle 0.
            const DoublePoint first = Turned(R(p, 0, -w), -45.0, c);
            page = {first, Turned(first, 90, c), Turned(first, 180, c), Turned(first, 270, c)};
            n = 4;
            break;
        }
        case StencilKind::Triangle: {
            const DoublePoint first = R(p, 0, -w);
            page = {first, Turned(first, 120, c), Turned(first, 240, c)};
            n = 3;
            break;
        }
        case StencilKind::Circle:
            page = {R(p, 0, -w), R(p, 0, w)};
            n = 2;
            break;
        case StencilKind::Ellipse:
        case StencilKind::Rectangle:
            // Width and Height are half extents here, so 100 and 66 make a box of 200 by 132. The
            // corners run round the outline; for an ellipse they are those of its bounding box.
            page = {R(p, -w, -h), R(p, w, -h), R(p, w, h), R(p, -w, h)};
            n = 4;
            break;
    }
    layout.pointCount = n;
    for (int i = 0; i < n; ++i) {
        layout.points[static_cast<std::size_t>(i)] = view.PageToView(page[static_cast<std::size_t>(i)]);
    }
    auto& handles = layout.handles;
    auto& has = layout.hasHandle;
    const auto set = [&](StencilHandle which, const DoublePoint& at) {
        handles[static_cast<std::size_t>(which)] = at;
        has[static_cast<std::size_t>(which)] = true;
    };
    set(StencilHandle::Centre, view.PageToView(c));
    const StencilHandle corners[] = {StencilHandle::A, StencilHandle::B, StencilHandle::C, StencilHandle::D};
    if (p.Kind == static_cast<std::int32_t>(StencilKind::Line)) {
        // A and B lie beyond the ends, C and D on them.
        const double extension = MillimetresToView(touchHandles ? 8.0 : 5.0);
        // Index 0 is the centre handle, which must have been set before this point; the extension
        // runs from it through each end.
        const DoublePoint centre = handles[0];
        for (int i = 0; i < 2; ++i) {
            const DoublePoint end = layout.points[static_cast<std::size_t>(i)];
            set(corners[i], ExtendPointFromCenter(end, extension, centre));
            set(corners[i + 2], end);
        }
    } else {
        for (int i = 0; i < n; ++i) {
            set(corners[i], layout.points[static_cast<std::size_t>(i)]);
        }
        // Indices 1 and 3 are handles A and C. layout.points keeps its order, so handle and point
        // numbers do not match up in a mirrored view.
        if (p.Kind == static_cast<std::int32_t>(StencilKind::Triangle) && view.mirrored) {
            std::swap(handles[1], handles[3]);
        }
        if (IsBoxKind(p.Kind)) {
            set(StencilHandle::E, view.PageToView(R(p, 0, h)));
        }
    }
    return layout;
}

std::optional<StencilHandle> HitStencilHandle(const StencilParams& params, const StencilLayout& layout,
                                              const DoublePoint& point, bool touchHandles) {
    // The reach is 4.8 mm for touch and 2.4 mm otherwise, about 18.1 and 9.1 view pixels, more
    // than twice the radius an unlocked layout gives its handles.
    const double radius = (touchHandles ? 0.188976384 : 0.094488196) * kViewPixelsPerInch;
    const auto hits = [&](StencilHandle h) {
        const auto i = static_cast<std::size_t>(h);
        return layout.hasHandle[i] && Distance(layout.handles[i], point) <= radius;
    };
    const auto kind = static_cast<StencilKind>(params.Kind);
    // Control points may lie near the centre handle, so they are tried first; otherwise the centre
    // would win and such a point could not be grabbed. For other kinds the centre wins an overlap.
    if (kind == StencilKind::QuadraticCurve) {
        for (StencilHandle h : {StencilHandle::A, StencilHandle::B, StencilHandle::C}) {
            if (hits(h)) {
                return h;
            }
        }
    }
    if (hits(StencilHandle::Centre)) {
        return StencilHandle::Centre;
    }
    if (kind == StencilKind::InfiniteLine || kind == StencilKind::Line) {
        for (StencilHandle h : {StencilHandle::A, StencilHandle::B}) {
            if (hits(h)) {
                return h;
            }
        }
        return std::nullopt;
    }
    if (kind == StencilKind::QuadraticCurve) {
        return std::nullopt;
    }
    for (StencilHandle h : {StencilHandle::A, StencilHandle::B, StencilHandle::C, StencilHandle::D}) {
        if (hits(h)) {
            return h;
        }
    }
    if (IsBoxKind(params.Kind) && hits(StencilHandle::E)) {
        return StencilHandle::E;
    }
    return std::nullopt;
}

PointerEventSnapperRef MakeStencilSnapper(const StencilParams& p, const StencilViewState& view,
                                          PointerEventSnapper::ViewRef snapView, int gpuTier) {
    if (gpuTier < 4 || !p.Visible) {
        return nullptr;
    }
    const DoublePoint centre = view.PageToView(p.Centre());
    const double k = view.viewScale;
    const double angle = StencilScreenAngle(p, view);
    const double w = static_cast<double>(p.Width) * k;
    const double h = static_cast<double>(p.Height) * k;
    const auto infinite = InfiniteLinePoints(p, view);
    const SnapLine infiniteLine{view.PageToView(infinite[0]), view.PageToView(infinite[1])};
    const int behaviour = p.SnapBehavior;
    // The choices arrive as callables, so just the chosen snapper gets created. Values other than
    // 1 and 2 snap to the shape itself.
    const auto pick = [behaviour](auto onShape, auto parallel, auto normal) -> PointerEventSnapperRef {
        return behaviour == 1
                   ? PointerEventSnapperRef(parallel())
                   : (behaviour == 2 ? PointerEventSnapperRef(normal()) : PointerEventSnapperRef(onShape()));
    };
    auto& v = snapView;
    switch (static_cast<StencilKind>(p.Kind)) {
        case StencilKind::InfiniteLine:
            return pick([&] { return InfiniteLineSnapper::Create(infiniteLine, v); },
                        [&] { return InfiniteParallelLineSnapper::Create(infiniteLine, v); },
                        [&] { return InfiniteLineNormalSnapper::Create(infiniteLine, v); });
        case StencilKind::Line: {
            const SnapLine line{view.PageToView(R(p, 0, -p.Width)), view.PageToView(R(p, 0, p.Width))};
            return pick([&] { return LineSnapper::Create(line, v); },
                        [&] { return ParallelLineSnapper::Create(line, v); },
                        [&] { return LineNormalSnapper::Create(line, v); });
        }
        case StencilKind::QuadraticCurve: {
            const DoublePoint c0 = view.PageToView(p.ControlPoints[0]);
            const DoublePoint c1 = view.PageToView(p.ControlPoints[1]);
            const DoublePoint c2 = view.PageToView(p.ControlPoints[2]);
            return pick([&] { return QuadraticBezierSnapper::Create(c0, c1, c2, k, v); },
                        [&] { return ParallelQuadraticBezierSnapper::Create(c0, c1, c2, k, v); },
                        [&] { return QuadraticBezierNormalSnapper::Create(c0, c1, c2, k, v); });
        }
        case StencilKind::Square: {
            const double a = angle + (view.mirrored ? -45.0 : 45.0);
            return pick([&] { return SquareSnapper::Create(centre, w, a, v); },
                        [&] { return ParallelSquareSnapper::Create(centre, w, a, v); },
                        [&] { return SquareNormalSnapper::Create(centre, w, a, v); });
        }
        case StencilKind::Triangle:
            return pick([&] { return TriangleSnapper::Create(centre, w, angle, v); },
                        [&] { return ParallelTriangleSnapper::Create(centre, w, angle, v); },
                        [&] { return TriangleNormalSnapper::Create(centre, w, angle, v); });
        case StencilKind::Circle:
            return pick([&] { return CircleSnapper::Create(centre, w, 1.0 / k, v); },
                        [&] { return ParallelCircleSnapper::Create(centre, w, 1.0 / k, v); },
                        [&] { return CircleNormalSnapper::Create(centre, w, 1.0 / k, v); });
        case StencilKind::Ellipse:
            return pick([&] { return EllipseSnapper::Create(centre, h, w, angle, 1.0 / k, v); },
                        [&] { return ParallelEllipseSnapper::Create(centre, h, w, angle, 1.0 / k, v); },
                        [&] { return EllipseNormalSnapper::Create(centre, h, w, angle, 1.0 / k, v); });
        case StencilKind::Rectangle:
            return pick([&] { return RectSnapper::Create(centre, h, w, angle, v); },
                        [&] { return ParallelRectSnapper::Create(centre, h, w, angle, v); },
                        [&] { return RectNormalSnapper::Create(centre, h, w, angle, v); });
    }
    // Reached when Kind holds a number outside the enum; the stencil then snaps as an infinite
    // line, whatever SnapBehavior says.
    return InfiniteLineSnapper::Create(infiniteLine, v);
}

StencilParams StencilWithShape(const StencilParams& params, std::int32_t kind) {
    StencilParams p = params;
    if (p.Kind == kind) {
        return p;
    }
    p.LinkedToMask = 0;
    // This looks at the old kind, so it must run before Kind is assigned. A box kind keeps its
    // height; for the others it is derived, Width 100 giving 66.
    if (!IsBoxKind(p.Kind)) {
        p.Height = p.Width * 0.66f;
    }
    p.Kind = kind;
    if (kind == static_cast<std::int32_t>(StencilKind::QuadraticCurve)) {
        const double w = p.Width;
        // With centre (500, 500), Angle 0 and w 100 the points are (500, 400), (600, 500) and
        // (500, 600). Points of an earlier curve are overwritten.
        p.ControlPoints = {R(p, 0, -w), R(p, w, 0), R(p, 0, w)};
    }
    return p;
}

StencilParams StencilWithLineEnds(const StencilParams& params, const StencilViewState& view,
                                  const DoublePoint& a, const DoublePoint& b, bool flip) {
    StencilParams p = params;
    const DoublePoint pa = view.ViewToPage(a);
    const DoublePoint pb = view.ViewToPage(b);
    const DoublePoint centre = (pa + pb) * 0.5;
    p.Width = static_cast<float>(Distance(pa, pb) * 0.5);
    ClampStencilSize(p, view);
    p.CentreX = static_cast<float>(centre.x);
    p.CentreY = static_cast<float>(centre.y);
    // A becomes R(0, -w), or R(0, w) with flip.
    double angle =
        pa == centre ? 0.0 : std::atan2(pa.y - centre.y, pa.x - centre.x) * kDegreesPerRadian + 90.0;
    // With pa straight above the centre, atan2 gives -90 and adding 90 makes 0, matching R(0, -w).
    // When both ends coincide there is no direction, and 0 is taken instead.
    if (flip) {
        angle += 180.0;
    }
    p.Angle = static_cast<float>(NormalizeAngleDegrees(angle));
    return p;
}

StencilParams StencilWithAngleAndSize(const StencilParams& params, const StencilViewState& view,
                                      double screenAngle, double size) {
    StencilParams p = params;
    const double a = (view.mirrored ? 360.0 - screenAngle : screenAngle) - view.rotation;
    p.Angle = static_cast<float>(NormalizeAngleDegrees(a));
    const float width = static_cast<float>(size / view.viewScale);
    // A box scales in proportion: 100 by 66 taken to width 150 gets height 99. The ratio needs the
    // old Width, so Width is assigned afterwards; the check avoids dividing by 0.
    if (IsBoxKind(p.Kind) && p.Width > 0.0f) {
        p.Height = p.Height * (width / p.Width);
    } else {
        p.Height = width;
    }
    p.Width = width;
    ClampStencilSize(p, view);
    return p;
}

StencilParams StencilWithManipulation(const StencilParams& params, const StencilViewState& view,
                                      const platform::ManipulationTransform& delta) {
    StencilParams p = params;
    const bool curve = p.Kind == static_cast<std::int32_t>(StencilKind::QuadraticCurve);
    // The translation in page pixels: scaled to the page, turned back by the
    // canvas rotation, x against a mirrored view.
    DoublePoint move{delta.translationX / view.viewScale, delta.translationY / view.viewScale};
    // The rotation is undone before the mirroring, as in ViewToPage. The pivot is the origin
    // because move is a distance, not a position.
    RotatePointAboutCenter(move, -view.rotation, {0, 0});
    if (view.mirrored) {
        move.x = -move.x;
    }
    const DoublePoint before = p.Centre();
    // The centre is held between 0 and the page size less 1. The inner max keeps that bound from
    // going below 0 on an empty page.
    const DoublePoint after{std::clamp(before.x + move.x, 0.0, std::max(0.0, view.pageWidth - 1)),
                            std::clamp(before.y + move.y, 0.0, std::max(0.0, view.pageHeight - 1))};
    p.CentreX = static_cast<float>(after.x);
    p.CentreY = static_cast<float>(after.y);
    // Read back after the clamp and the cast to float, so the control points move by what the
    // record really moved.
    const DoublePoint centre = p.Centre();
    const double turn = view.mirrored ? -delta.rotation : delta.rotation;
    p.Angle = static_cast<float>(NormalizeAngleDegrees(static_cast<double>(p.Angle) + turn));
    if (curve) {
        for (DoublePoint& cp : p.ControlPoints) {
            // The move comes first because turn and scale are taken about the new centre. With
            // centre (500, 500), a move of 10 in x and scale 2, the point (500, 400) goes to (510,
            // 400), then (510, 300).
            cp += centre - before;
            RotatePointAboutCenter(cp, turn, centre);
            cp = centre + (cp - centre) * delta.scale;
        }
    }
    p.Width = static_cast<float>(static_cast<double>(p.Width) * delta.scale);
    p.Height = static_cast<float>(static_cast<double>(p.Height) * delta.scale);
    ClampStencilSize(p, view);
    return p;
}

}  // namespace tamborelle
