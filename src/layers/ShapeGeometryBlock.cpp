/*
 * Turns a shape's outline, its mask side and the page symmetry into one flat block of numbers, and
 * tells whether that block differs from an earlier one. Both parameter types are first brought to
 * the same ShapeOutline, so the geometry is worked out in one place. The build computes the angle,
 * half sizes and points by kind, then the symmetry copies, and stores them all through
 * BlockWriter. The writer compares each slot with the same place in the previous block and raises
 * the caller's dirty flag at the first difference. For that to be right, a slot must be written
 * once, with its final value.
 */
#include "layers/ShapeGeometryBlock.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "core/geometry/PointGeometry.h"
#include "layers/FrisketParams.h"

namespace tamborelle {

namespace {

// Distance from the centre to each end of the segment drawn for an infinite line, 40000 from end
// to end.
constexpr double kInfiniteLineReach = 20000.0;
// Upper limit for the copies written, and so for each index into the block's per-copy arrays.
constexpr int kBlockCopies = 9;

// Writes values into the block, comparing each with the same place in previous.
class BlockWriter {
  public:
    // dirty is the caller's own flag, held by reference. The writer only ever sets it, so the
    // caller has to clear it beforehand, and one flag can gather changes over several blocks.
    BlockWriter(ShapeOverlayGeometry& out, const ShapeOverlayGeometry& previous, bool compare, bool& dirty)
        : out_(out), previous_(previous), compare_(compare), dirty_(dirty) {}

    template <typename T>
    void Put(T& slot, T value) {
        // The slot's byte offset in out finds its counterpart in previous: a float at offset 16 is
        // compared with bytes 16 to 19 there. So slot must be a member of out itself, not of a
        // local copy. After the first difference the comparisons stop, as the answer can't change
        // any more. NaN never equals itself and counts as a change.
        if (compare_ && !dirty_) {
            const std::ptrdiff_t at =
                reinterpret_cast<const char*>(&slot) - reinterpret_cast<const char*>(&out_);
            T before;
            std::memcpy(&before, reinterpret_cast<const char*>(&previous_) + at, sizeof(T));
            if (!(before == value)) {
                dirty_ = true;
            }
        }
        // Stored even when equal to the previous value, because out may be another block that
        // doesn't hold it yet.
        slot = value;
    }
    // Narrows before comparing. A double 0.1 never equals the float 0.1 stored last time, so
    // comparing unrounded values would report a change on every build.
    void Put(float& slot, double value) { Put(slot, static_cast<float>(value)); }
    void PutPoint(float (&slot)[2], const DoublePoint& p) {
        Put(slot[0], p.x);
        Put(slot[1], p.y);
    }

  private:
    ShapeOverlayGeometry& out_;
    const ShapeOverlayGeometry& previous_;
    bool compare_;
    bool& dirty_;
};

// Rotation of p about c by an angle with cosine cs and sine sn (y downwards).
DoublePoint Turn(const DoublePoint& p, const DoublePoint& c, double cs, double sn) {
    // With y downwards a positive angle turns clockwise on screen: about (0, 0) by 90 degrees, cs
    // 0 and sn 1, the point (0, -10) above the centre goes to (10, 0) on its right.
    const double dx = p.x - c.x;
    const double dy = p.y - c.y;
    return {c.x + dx * cs - dy * sn, c.y + dx * sn + dy * cs};
}

DoublePoint TurnDegrees(const DoublePoint& p, const DoublePoint& c, double degrees) {
    const double r = degrees * kRadiansPerDegree;
    return Turn(p, c, std::cos(r), std::sin(r));
}

double HalfDistance(const DoublePoint& a, const DoublePoint& b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy) * 0.5;
}

}  // namespace

ShapeOutline OutlineOf(const FrisketParams& p) {
    ShapeOutline o;
    o.angle = p.angle;
    o.centreX = p.centreX;
    o.centreY = p.centreY;
    o.width = p.width;
    o.height = p.height;
    for (std::size_t i = 0; i < 3; ++i) {
        o.controlPoints[i] = {p.points[i][0], p.points[i][1]};
    }
    o.kind = p.kind;
    o.visible = p.visible;
    return o;
}

ShapeOutline OutlineOf(const StencilParams& p) {
    // Filled by position, so this list must follow the order in which ShapeOutline declares its
    // members.
    return {p.Angle, p.CentreX, p.CentreY, p.Width, p.Height, p.ControlPoints, p.Kind, p.Visible != 0};
}

// The result only says whether a block was written; whether it changed is told by dirty, and only
// when request.compare is set. A hidden shape returns false before anything is written, leaving
// out and dirty as they were.
bool BuildShapeGeometryBlock(const ShapeOutline& o, const ShapeMaskSide& side, const SymmetryParams& symmetry,
                             const ShapeBlockRequest& request, ShapeOverlayGeometry& out,
                             const ShapeOverlayGeometry& previous, bool& dirty) {
    if (!o.visible) {
        return false;
    }
    BlockWriter w(out, previous, request.compare, dirty);
    w.Put(out.targetSize[0], request.targetSize[0]);
    w.Put(out.targetSize[1], request.targetSize[1]);
    w.Put(out.zero21[0], 0.0f);
    w.Put(out.zero21[1], 0.0f);
    w.Put(out.tint[0], request.color.red);
    w.Put(out.tint[1], request.color.green);
    w.Put(out.tint[2], request.color.blue);
    w.Put(out.tint[3], request.color.alpha);

    const DoublePoint c{static_cast<double>(o.centreX), static_cast<double>(o.centreY)};
    const double radians = static_cast<double>(o.angle) * kRadiansPerDegree;
    const double cs = std::cos(radians);
    const double sn = std::sin(radians);
    // Every value is worked out first and written once, so the comparison with
    // the previous block only ever sees final values.
    double halfWidth = static_cast<double>(o.width * 0.5f);
    double halfHeight = static_cast<double>(o.height * 0.5f);
    double cosWritten = cs;
    double sinWritten = sn;
    const double reach =
        o.kind == FrisketParams::kInfiniteLine ? kInfiniteLineReach : static_cast<double>(o.width);
    std::array<DoublePoint, 5> points{};
    std::size_t pointCount = 2;
    // The two ends of the shape's axis, straight above and below the centre before turning. With
    // angle 90 and width 50 they land 50 to the right and 50 to the left of it.
    points[0] = Turn({c.x, c.y - reach}, c, cs, sn);
    points[1] = Turn({c.x, c.y + reach}, c, cs, sn);
    switch (o.kind) {
        case FrisketParams::kInfiniteLine:
            // reach is already 20000 for this kind, so the second pair repeats the ends of the
            // first.
            points[2] = Turn({c.x, c.y - kInfiniteLineReach}, c, cs, sn);
            points[3] = Turn({c.x, c.y + kInfiniteLineReach}, c, cs, sn);
            pointCount = 4;
            break;
        case FrisketParams::kCurve:
            // Control points are taken as they are, without turning them by the angle.
            std::copy(o.controlPoints.begin(), o.controlPoints.end(), points.begin());
            pointCount = 3;
            break;
        case FrisketParams::kSquare:
            // The axis point lies at distance width from the centre, and turning it back by 45
            // degrees makes it a corner. With angle 0 and width 100 that is about (-70.7, -70.7)
            // from the centre; quarter turns give the other three, and the half side becomes 70.7.
            points[0] = TurnDegrees(points[0], c, -45.0);
            for (std::size_t i = 1; i < 4; ++i) {
                points[i] = TurnDegrees(points[i - 1], c, 90.0);
            }
            pointCount = 4;
            halfWidth = HalfDistance(points[0], points[1]);
            break;
        case FrisketParams::kTriangle: {
            // Turning by 360 minus the angle is the inverse rotation: the cosine stays and the
            // sine changes sign, so 30 degrees writes -0.5 instead of 0.5. The corners below still
            // use the forward angle through points[0].
            const double back = (360.0 - static_cast<double>(o.angle)) * kRadiansPerDegree;
            cosWritten = std::cos(back);
            sinWritten = std::sin(back);
            // 120 degrees in radians, the step between the three corners.
            const double third = 2.0943951023931953;
            points[1] = Turn(points[0], c, std::cos(third), std::sin(third));
            points[2] = Turn(points[1], c, std::cos(third), std::sin(third));
            pointCount = 3;
            break;
        }
        case FrisketParams::kEllipse:
        case FrisketParams::kRectangle: {
            const double wd = static_cast<double>(o.width);
            const double ht = static_cast<double>(o.height);
            // Corners clockwise from the top left, then the middle of the bottom edge, all turned
            // with the shape.
            points = {Turn({c.x - wd, c.y - ht}, c, cs, sn), Turn({c.x + wd, c.y - ht}, c, cs, sn),
                      Turn({c.x + wd, c.y + ht}, c, cs, sn), Turn({c.x - wd, c.y + ht}, c, cs, sn),
                      Turn({c.x, c.y + ht}, c, cs, sn)};
            pointCount = 5;
            // Here width and height reach from the centre to the edge: a width of 30 puts the
            // corners 60 apart, so the half size is 30 and replaces the 15 set at the start.
            halfWidth = HalfDistance(points[0], points[1]);
            halfHeight = HalfDistance(points[1], points[2]);
            break;
        }
        default:  // the line and the circle: the two axis points only
            break;
    }
    w.Put(out.featherPlusOne, side.feather + 1.0f);
    w.PutPoint(out.centre, c);
    w.Put(out.outside, side.inside ? 1.0f : 0.0f);  // the mask pass: 1 keeps the inside
    w.Put(out.width, o.width);
    w.Put(out.height, o.height);
    w.Put(out.halfSize[0], halfWidth);
    w.Put(out.halfSize[1], halfHeight);
    w.Put(out.kind, o.kind);
    w.Put(out.angle, o.angle);
    w.Put(out.cosAngle, cosWritten);
    w.Put(out.sinAngle, sinWritten);
    for (std::size_t i = 0; i < pointCount; ++i) {
        w.PutPoint(out.points[i], points[i]);
    }

    // The copies are worked out before the count and kind are written, for the
    // same reason as above.
    SymmetryCopies copies;
    const bool copied = side.applySymmetry && symmetry.enabled != 0;
    // BuildTransforms fills copies only when symmetry applies; otherwise the count and kind are
    // written as 0. A result of 12 would be cut to 9, which keeps the loop below within the limit.
    const int n = copied ? std::min(symmetry.BuildTransforms(copies, o.angle), kBlockCopies) : 0;
    w.Put(out.copyCount, n);
    w.Put(out.symmetryKind, copied ? copies.kind : 0);
    for (std::int32_t& z : out.zero33) {
        w.Put(z, 0);
    }
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const AffineMatrix& t = copies.transforms[k];
        const double r = static_cast<double>(copies.angles[k]) * kRadiansPerDegree;
        w.Put(out.copySin[k], std::sin(r));
        w.Put(out.copyCos[k], std::cos(r));
        // Both rows: a mirror's second row alone can move (the vertical
        // mirror's 2 cy), and the copy must follow it.
        w.Put(out.copyRow1[k][0], t.m11);
        w.Put(out.copyRow1[k][1], t.m21);
        w.Put(out.copyRow1[k][2], t.dx);
        // The first row gives the copy's x and this one its y, each as two factors and an offset.
        // A mirror with m12 0, m22 -1 and dy 200 takes y 30 to 170.
        w.Put(out.copyRow2[k][0], t.m12);
        w.Put(out.copyRow2[k][1], t.m22);
        w.Put(out.copyRow2[k][2], t.dy);
    }
    return true;
}

}  // namespace tamborelle
