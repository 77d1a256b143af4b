// Outline builders of the closed shapes and the parallel adaptations at the press.
#include "input/snapping/ClosedShapeSnappers.h"

#include <cmath>
#include <numbers>

#include "core/geometry/PointGeometry.h"

namespace tamborelle {

namespace {

// An outline of more vertices than this is no drawing guide any more; the
// cap keeps a wild size from asking for gigabytes.
constexpr double kMaxOutlineVertices = 1 << 22;

std::size_t VertexCount(double count) {
    // The negated test also catches a value that is not a number, which fails every comparison.
    if (!(count >= 1.0)) {
        return 0;  // zero, negative or not a number
    }
    // Capped before the cast, because converting a double too large for the integer type is
    // undefined; infinity ends up at the cap too.
    return static_cast<std::size_t>(std::min(count, kMaxOutlineVertices));
}

// n vertices from first, each the previous turned about centre by the step.
std::vector<DoublePoint> TurnedChain(const DoublePoint& centre, DoublePoint first, std::size_t n,
                                     double cosStep, double sinStep) {
    std::vector<DoublePoint> vertices;
    vertices.reserve(n);
    DoublePoint v = first;
    for (std::size_t i = 0; i < n; ++i) {
        vertices.push_back(v);
        const double dx = v.x - centre.x;
        const double dy = v.y - centre.y;
        // One sine and cosine serve the whole chain, each vertex inheriting the rounding of the
        // one before. With the centre at the origin, (0,-10) turned by a quarter becomes (10,0):
        // from the top to the right, clockwise with y pointing down.
        v = {dx * cosStep - dy * sinStep + centre.x, dx * sinStep + dy * cosStep + centre.y};
    }
    return vertices;
}

// The first corner lies circumRadius above the centre and is then turned by angle. The step is in
// radians, while angle goes to RotatePointAboutCenter as given.
std::vector<DoublePoint> RegularPolygon(const DoublePoint& centre, double circumRadius, double angle,
                                        std::size_t n, double stepRadians) {
    DoublePoint first{centre.x, centre.y - circumRadius};
    RotatePointAboutCenter(first, angle, centre);
    return TurnedChain(centre, first, n, std::cos(stepRadians), std::sin(stepRadians));
}

double DistanceToLine(const DoublePoint& p, const DoublePoint& a, const DoublePoint& b) {
    DoublePoint foot;
    // When no projection is reported, the distance to a stands in for the distance to the line.
    if (!ProjectOntoLine(p, a, b, foot)) {
        return std::sqrt(LengthSquared(p - a));
    }
    return std::sqrt(LengthSquared(p - foot));
}

// Shared by the plain and the parallel rectangle. BuildRect runs on the finished object, so the
// constructor alone leaves the outline empty.
template <typename Rect>
std::shared_ptr<Rect> MakeRect(const DoublePoint& centre, double halfAcross, double halfAlong, double angle,
                               PointerEventSnapper::ViewRef view) {
    auto s = std::make_shared<Rect>(std::move(view));
    s->BuildRect(centre, halfAcross, halfAlong, angle);
    return s;
}

}  // namespace

std::vector<DoublePoint> BuildCircleVertices(const DoublePoint& centre, float radius, double pageScale) {
    // Rounding up keeps each edge no longer than about one unit while the cap is not reached:
    // radius 10 at scale 1 has a circumference of 62.8, giving 63 vertices and a step of about
    // 5.71 degrees.
    const std::size_t n =
        VertexCount(std::ceil(static_cast<double>(radius) * 2.0 * pageScale * std::numbers::pi));
    if (n == 0) {
        return {};
    }
    // The step comes from the final count, so n steps make a full turn even when the count was
    // capped.
    const float step = 360.0f / static_cast<float>(n);
    const double t = static_cast<double>(step) * kRadiansPerDegree;
    return TurnedChain(centre, {centre.x, centre.y - static_cast<double>(radius)}, n, std::cos(t),
                       std::sin(t));
}

std::vector<DoublePoint> BuildEllipseVertices(const DoublePoint& centre, double across, double along,
                                              double angle, double countScale) {
    const float a = static_cast<float>(across);
    const float b = static_cast<float>(along);
    const float pa = static_cast<float>(across * countScale);
    const float pb = static_cast<float>(along * countScale);
    // The mirrored angle suits the sine and cosine placement in the loop below. Callers pass the
    // plain angle; one already subtracted from 360 would be mirrored twice.
    const float phi = static_cast<float>(NormalizeAngleDegrees(360.0 - angle));
    // Approximates the circumference by that of a circle whose radius is the root mean square of
    // the semi-axes. Scaled semi-axes of 20 and 10 give 15.81, a circumference of 99.3, hence 100
    // vertices 3.6 degrees apart.
    const float circumference = std::ceil(std::sqrt((pb * pb + pa * pa) * 0.5f) * 6.2831855f);
    const std::size_t n = VertexCount(circumference);
    std::vector<DoublePoint> vertices;
    if (n == 0) {
        return vertices;
    }
    vertices.reserve(n);
    const float step = 360.0f / circumference;
    const float sinPhi = std::sin(phi * 0.017453292f);
    const float cosPhi = std::cos(phi * 0.017453292f);
    const float cx = static_cast<float>(centre.x);
    const float cy = static_cast<float>(centre.y);
    float t = 0.0f;
    for (std::size_t k = 0; k < n; ++k) {
        // The step is added up in single precision, so the sum may drift; the limit keeps it from
        // passing a full turn.
        const float tk = std::min(360.0f, t);
        const float x = std::cos(tk * 0.017453292f) * a;
        const float y = std::sin(tk * 0.017453292f) * b;
        // At angle 0 the first vertex lies `across` below the centre, and a quarter turn later the
        // vertex lies `along` to the left. Equal steps of t are not equal distances on the curve,
        // so the edges differ in length.
        vertices.push_back({static_cast<double>(x * sinPhi + cx - y * cosPhi),
                            static_cast<double>(x * cosPhi + cy + y * sinPhi)});
        t += step;
    }
    return vertices;
}

// At angle 0 a corner points up, so the square stands on its tip. The sides are circumRadius times
// the square root of 2: radius 10 gives 14.14.
std::vector<DoublePoint> BuildSquareVertices(const DoublePoint& centre, double circumRadius, double angle) {
    return RegularPolygon(centre, circumRadius, angle, 4, std::numbers::pi / 2.0);
}

// At angle 0 the tip points up; the sides are circumRadius times the square root of 3, so radius
// 10 gives 17.32.
std::vector<DoublePoint> BuildTriangleVertices(const DoublePoint& centre, double circumRadius, double angle) {
    return RegularPolygon(centre, circumRadius, angle, 3, 2.0 * std::numbers::pi / 3.0);
}

std::vector<DoublePoint> BuildRectCorners(const DoublePoint& centre, double halfAcross, double halfAlong,
                                          double angle) {
    // Before turning, the order is top left, top right, bottom right, bottom left. Edges 0 and 2
    // are therefore 2 * halfAlong long and edges 1 and 3 are 2 * halfAcross; GrowThrough relies on
    // the corner order to find neighbouring sides.
    std::vector<DoublePoint> corners{{centre.x - halfAlong, centre.y - halfAcross},
                                     {centre.x + halfAlong, centre.y - halfAcross},
                                     {centre.x + halfAlong, centre.y + halfAcross},
                                     {centre.x - halfAlong, centre.y + halfAcross}};
    for (DoublePoint& c : corners) {
        RotatePointAboutCenter(c, angle, centre);
    }
    return corners;
}

// The radius is narrowed to float first, so Radius() reports the value the outline was built from.
// The chain turns by one constant step, which is why the equal-edge flag is set.
void CircleSnapper::BuildCircle(const DoublePoint& centre, double radius, double pageScale) {
    center_ = centre;
    radius_ = static_cast<float>(radius);
    SetPolygon(BuildCircleVertices(centre, radius_, pageScale), true);
}

std::shared_ptr<CircleSnapper> CircleSnapper::Create(const DoublePoint& centre, double radius,
                                                     double pageScale, ViewRef view) {
    auto s = std::make_shared<CircleSnapper>(std::move(view));
    s->BuildCircle(centre, radius, pageScale);
    return s;
}

void EllipseSnapper::BuildEllipse(const DoublePoint& centre, double across, double along, double angle,
                                  double pageScale) {
    center_ = centre;
    acrossInPage_ = static_cast<float>(across * pageScale);
    alongInPage_ = static_cast<float>(along * pageScale);
    angle_ = static_cast<float>(NormalizeAngleDegrees(360.0 - angle));
    // Takes the unscaled semi-axes and the original angle: the builder applies pageScale to the
    // vertex count alone and mirrors the angle itself. The members above hold the scaled and
    // mirrored values.
    SetPolygon(BuildEllipseVertices(centre, across, along, angle, pageScale), false);
}

std::shared_ptr<EllipseSnapper> EllipseSnapper::Create(const DoublePoint& centre, double across, double along,
                                                       double angle, double pageScale, ViewRef view) {
    auto s = std::make_shared<EllipseSnapper>(std::move(view));
    s->BuildEllipse(centre, across, along, angle, pageScale);
    return s;
}

std::shared_ptr<SquareSnapper> SquareSnapper::Create(const DoublePoint& centre, double circumRadius,
                                                     double angle, ViewRef view) {
    auto s = std::make_shared<SquareSnapper>(std::move(view));
    // The four sides are equal, so one measured length serves them all.
    s->SetPolygon(BuildSquareVertices(centre, circumRadius, angle), true);
    return s;
}

std::shared_ptr<TriangleSnapper> TriangleSnapper::Create(const DoublePoint& centre, double circumRadius,
                                                         double angle, ViewRef view) {
    auto s = std::make_shared<TriangleSnapper>(std::move(view));
    s->SetPolygon(BuildTriangleVertices(centre, circumRadius, angle), true);
    return s;
}

// Everything is stored before the outline is built, because the overload without arguments reads
// only the members. GrowBy can then rebuild from the same centre and angle.
void RectSnapper::BuildRect(const DoublePoint& centre, double halfAcross, double halfAlong, double angle) {
    center_ = centre;
    halfAcross_ = static_cast<float>(halfAcross);
    halfAlong_ = static_cast<float>(halfAlong);
    angle_ = static_cast<float>(angle);
    BuildRect();
}

void RectSnapper::BuildRect() {
    SetPolygon(BuildRectCorners(center_, halfAcross_, halfAlong_, angle_), false);
}

// Moves each side by grow at right angles to itself, keeping centre and angle. Half sizes 20 and
// 30 grown by 5 become 25 and 35. The vertices follow only through the rebuild.
void RectSnapper::GrowBy(float grow) {
    halfAcross_ += grow;
    halfAlong_ += grow;
    BuildRect();
}

std::shared_ptr<RectSnapper> RectSnapper::Create(const DoublePoint& centre, double halfAcross,
                                                 double halfAlong, double angle, ViewRef view) {
    return MakeRect<RectSnapper>(centre, halfAcross, halfAlong, angle, std::move(view));
}

// Stores the shape without building an outline; NearestOutlinePoint builds it and replaces the
// radius given here.
std::shared_ptr<ParallelCircleSnapper> ParallelCircleSnapper::Create(const DoublePoint& centre, double radius,
                                                                     double pageScale, ViewRef view) {
    auto s = std::make_shared<ParallelCircleSnapper>(std::move(view));
    s->center_ = centre;
    s->radius_ = static_cast<float>(radius);
    s->pageScale_ = static_cast<float>(pageScale);
    return s;
}

// The outline must be rebuilt before the base search, which stores the edge index for the new
// vertices. A position on the centre, or so near that the circumference counts at most one vertex,
// leaves nothing to snap to, and the base returns the position unchanged.
DoublePoint ParallelCircleSnapper::NearestOutlinePoint(const PointerSampleData& payload) {
    radius_ = static_cast<float>(std::sqrt(LengthSquared(payload.Position - center_)));
    SetPolygon(BuildCircleVertices(center_, radius_, pageScale_), true);
    return ClosedPolySnapper::NearestOutlinePoint(payload);
}

void ParallelGrowingSnapper::Snap(const PointerSample& sample, PointerEventConsumerRef& target,
                                  PointerEventConsumerRef& binding) {
    // Only a press changes the size; later samples snap to the outline it left. The new size is
    // kept, so the next press starts from it.
    if (sample.Data.EventKind == PointerEventKind::Pressed) {
        // Must precede CanSnap(): the parallel ellipse has no outline until its first rebuild.
        Rebuild();
        if (CanSnap()) {
            const DoublePoint p = sample.Data.Position;
            const DoublePoint q = NearestOutlinePoint(sample.Data);
            const double h = std::sqrt(LengthSquared(p - q));
            // The pen counts as inside when its nearest outline point is farther from the centre
            // than the pen is. For an ellipse with across 20 at angle 0, a pen 25 straight above
            // the centre has h = 5 and is outside, so the offset is +5.
            const bool inside = LengthSquared(q - center_) > LengthSquared(p - center_);
            Grow(inside ? -h : h);
        }
    }
    // Searches again even after a press, because growing replaced the vertices that the first
    // search used.
    SnapPolygon(sample, target, binding);
}

// Only stores the values; the outline is first built by Rebuild() at a press.
std::shared_ptr<ParallelEllipseSnapper> ParallelEllipseSnapper::Create(const DoublePoint& centre,
                                                                       double across, double along,
                                                                       double angle, double pageScale,
                                                                       ViewRef view) {
    auto s = std::make_shared<ParallelEllipseSnapper>(std::move(view));
    s->SetCenter(centre);
    s->across_ = across;
    s->along_ = along;
    s->angle_ = angle;
    s->pageScale_ = pageScale;
    return s;
}

void ParallelEllipseSnapper::Rebuild() {
    // Counted in snapping-space units: one vertex per panel pixel.
    SetPolygon(BuildEllipseVertices(Center(), across_, along_, angle_, 1.0), false);
}

// Adds the same amount to both semi-axes, so their ratio changes: 20 and 30 grown by 5 become 25
// and 35. Sizes and angle pass through float, and the rebuild then uses the narrowed values.
void ParallelEllipseSnapper::Grow(double offset) {
    across_ = static_cast<float>(across_ + offset);
    along_ = static_cast<float>(along_ + offset);
    angle_ = static_cast<float>(angle_);
    Rebuild();
}

// Rebuild() reads the centre, radius and angle, so it comes last. Unlike the parallel ellipse, the
// outline exists before the first press.
void ParallelRegularPolygonSnapper::Setup(const DoublePoint& centre, double circumRadius, double angle) {
    SetCenter(centre);
    circumRadius_ = circumRadius;
    angle_ = angle;
    Rebuild();
}

void ParallelRegularPolygonSnapper::Rebuild() {
    // A corner count other than 4 gives the triangle. The equal-edge flag is off, so tracing uses
    // the separately measured edge lengths.
    SetPolygon(corners_ == 4 ? BuildSquareVertices(Center(), circumRadius_, angle_)
                             : BuildTriangleVertices(Center(), circumRadius_, angle_),
               false);
}

// The offset goes to the circumradius, the distance from the centre to the corners.
void ParallelRegularPolygonSnapper::Grow(double offset) {
    circumRadius_ = static_cast<float>(circumRadius_ + offset);
    angle_ = static_cast<float>(angle_);
    Rebuild();
}

std::shared_ptr<ParallelSquareSnapper> ParallelSquareSnapper::Create(const DoublePoint& centre,
                                                                     double circumRadius, double angle,
                                                                     ViewRef view) {
    auto s = std::make_shared<ParallelSquareSnapper>(std::move(view));
    s->Setup(centre, circumRadius, angle);
    return s;
}

std::shared_ptr<ParallelTriangleSnapper> ParallelTriangleSnapper::Create(const DoublePoint& centre,
                                                                         double circumRadius, double angle,
                                                                         ViewRef view) {
    auto s = std::make_shared<ParallelTriangleSnapper>(std::move(view));
    s->Setup(centre, circumRadius, angle);
    return s;
}

std::shared_ptr<ParallelRectSnapper> ParallelRectSnapper::Create(const DoublePoint& centre, double halfAcross,
                                                                 double halfAlong, double angle,
                                                                 ViewRef view) {
    return MakeRect<ParallelRectSnapper>(centre, halfAcross, halfAlong, angle, std::move(view));
}

void ParallelRectSnapper::GrowThrough(const DoublePoint& p) {
    const NearestOnOutline nearest = FindNearestOnPolygon(p);
    const std::size_t e = nearest.index;
    const DoublePoint q = nearest.point;
    // A reference to the live outline: GrowBy replaces the corners behind it, so they are read
    // before that call.
    const std::vector<DoublePoint>& corners = Vertices();
    const float h = static_cast<float>(std::sqrt(LengthSquared(p - q)));
    // The pen is already on the outline, so size and vertices stay as they are.
    if (h < 1e-13f) {
        return;
    }
    // Negative, to shrink, when the outline point is farther from the centre than the pen.
    const float sign = LengthSquared(q - Center()) > LengthSquared(p - Center()) ? -1.0f : 1.0f;
    float grow = sign * h;
    if (q == corners[e]) {
        // On corner e itself: grow by the distance to the side the pen lies beyond.
        const std::size_t previous = (e + 3) % 4;
        const float beta = static_cast<float>(AngleOfPointAroundCenter(p, corners[e]) -
                                              AngleOfPointAroundCenter(corners[previous], corners[e]));
        // Sides move at right angles to themselves, so a side's line matters here rather than the
        // corner distance: a pen 3 beyond one side and 8 beyond the other is 8.54 from the corner,
        // yet a growth of 8 brings a side to it. The 135 degrees mark the bisector of the outer
        // quarter, which spans 90 to 180 degrees from the previous side.
        const double d = beta > 135.0f ? DistanceToLine(p, corners[e], corners[(e + 1) % 4])
                                       : DistanceToLine(p, corners[previous], corners[e]);
        grow = static_cast<float>(static_cast<double>(sign) * d);
    }
    GrowBy(grow);
}

void ParallelRectSnapper::Snap(const PointerSample& sample, PointerEventConsumerRef& target,
                               PointerEventConsumerRef& binding) {
    if (sample.Data.EventKind == PointerEventKind::Pressed) {
        Activate();
        // Create has already built the four corners, so no rebuild is needed before measuring; an
        // object made by the constructor alone has none and skips the growth.
        if (CanSnap()) {
            GrowThrough(sample.Data.Position);
        }
    }
    // Runs after the growth, so the press itself already snaps to the resized outline.
    SnapPolygon(sample, target, binding);
}

}  // namespace tamborelle
