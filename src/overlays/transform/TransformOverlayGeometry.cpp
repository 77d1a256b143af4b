/*
 * Works out how a composed placement appears in one view, and what a handle drag does to it.
 * ComputeTransformLayout builds the frame in DIPs; hit testing, the shader block and the drawn
 * rectangle are then derived from that layout. The drag functions work apart from it in page
 * pixels: they take positions at press and the pointer's position now, and return the whole delta
 * since the press. No function keeps state between calls.
 */
#include "overlays/transform/TransformOverlayGeometry.h"

#include <algorithm>
#include <cmath>

#include "core/geometry/PointGeometry.h"
#include "view/ViewTransform.h"

namespace tamborelle {

namespace {

// (1, 0) turned by 90 becomes (0, 1), which is clockwise on screen as y grows downward. A turn of
// exactly 0 returns the vector without rounding.
DoublePoint TurnVector(const DoublePoint& v, double degrees) {
    if (degrees == 0.0) {
        return v;
    }
    const double a = degrees * kRadiansPerDegree;
    const double c = std::cos(a);
    const double s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

DoubleRect SquareAround(const DoublePoint& p, double half) {
    return {p.x - half, p.y - half, p.x + half, p.y + half};
}

void PutTargetPoint(float (&out)[2], const DoublePoint& p) {
    out[0] = static_cast<float>(p.x);
    out[1] = static_cast<float>(p.y);
}

}  // namespace

TransformLayout ComputeTransformLayout(const TransformParameters& composed, const DoubleRect& contentBounds,
                                       const ViewTransform& view, bool largeTargets, bool handlesVisible) {
    TransformLayout layout;
    // Without a view area the layout stays invalid, and HitTransformHandle then finds nothing.
    if (view.ViewSize().width <= 0 || view.ViewSize().height <= 0) {
        return layout;
    }
    layout.valid = true;
    double angle = NormalizeAngleDegrees(static_cast<double>(view.Rotation()) + composed.angle);
    // Mirroring reverses the sense of a turn: 30 degrees show as 330.
    if (view.Mirrored()) {
        angle = NormalizeAngleDegrees(360.0 - angle);
    }
    layout.angle = angle;
    const double hx = (contentBounds.right - contentBounds.left) / 2.0 * composed.scaleX;
    const double hy = (contentBounds.bottom - contentBounds.top) / 2.0 * composed.scaleY;
    const DoublePoint K = view.PageToViewPoint({composed.centreX, composed.centreY});
    const double dipsPerPagePixel =
        static_cast<double>(view.Zoom()) * static_cast<double>(view.InverseScale());
    // Mirrored scales flip the box about its centre: its extents stay positive.
    const double a = std::fabs(hx) * dipsPerPagePixel;
    const double b = std::fabs(hy) * dipsPerPagePixel;
    layout.centre = K;
    layout.halfWidth = a;
    layout.halfHeight = b;
    layout.handleHalf = handlesVisible ? TransformMillimetresToDips(largeTargets ? 2.1 : 1.0) : 0.0;
    layout.rotationHalf = TransformMillimetresToDips(largeTargets ? 2.1 : 2.0);
    layout.hitRadius = TransformMillimetresToDips(largeTargets ? 4.8 : 2.4);
    const std::array<DoublePoint, 4> sideOffsets{DoublePoint{-a, 0}, {0, -b}, {a, 0}, {0, b}};
    const std::array<DoublePoint, 4> cornerOffsets{DoublePoint{-a, -b}, {a, -b}, {a, b}, {-a, b}};
    // Measured anew instead of taken from handleHalf, which is 0 while the handles are hidden. At
    // 1.0 mm it comes to about 15.1 DIPs.
    const double beyond = 4.0 * TransformMillimetresToDips(largeTargets ? 2.1 : 1.0);
    for (std::size_t i = 0; i < 4; ++i) {
        layout.sides[i] = K + TurnVector(sideOffsets[i], angle);
        layout.corners[i] = K + TurnVector(cornerOffsets[i], angle);
        const DoublePoint out = layout.corners[i] - K;
        const double d = std::sqrt(LengthSquared(out));
        // Moves outward along the diagonal: a corner 100 DIPs from the centre puts its handle at
        // about 115.1. An empty box has no diagonal, and the check avoids dividing by zero.
        layout.rotations[i] = d == 0.0 ? layout.corners[i] : K + out * ((d + beyond) / d);
    }
    return layout;
}

TransformHandleHit HitTransformHandle(const TransformLayout& layout, const DoublePoint& point) {
    // Hidden handles have half-size 0, so the rotation handles cannot be hit either, although
    // their own size is set.
    if (!layout.valid || layout.handleHalf <= 0.0) {
        return {};
    }
    const auto test = [&](const std::array<DoublePoint, 4>& centres, double half, TransformHandleKind kind,
                          TransformHandleHit& hit) {
        for (int i = 0; i < 4; ++i) {
            if (PointInRectCircle(SquareAround(centres[static_cast<std::size_t>(i)], half), point,
                                  layout.hitRadius)) {
                hit = {kind, i};
                return true;
            }
        }
        return false;
    };
    TransformHandleHit hit;
    // The order settles overlaps on a small frame: the first match wins, not the nearest, so a
    // side beats a corner even when the corner is closer.
    if (test(layout.sides, layout.handleHalf, TransformHandleKind::Side, hit) ||
        test(layout.corners, layout.handleHalf, TransformHandleKind::Corner, hit) ||
        test(layout.rotations, layout.rotationHalf, TransformHandleKind::Rotation, hit)) {
        return hit;
    }
    return {};
}

TransformConstants BuildTransformConstants(const TransformLayout& layout, const ViewTransform& view,
                                           bool interacting, std::int32_t targetWidth,
                                           std::int32_t targetHeight) {
    TransformConstants block;
    block.color[0] = block.color[1] = block.color[2] = 0.5f;
    block.color[3] = interacting ? 0.3f : 1.0f;
    block.targetSize[0] = targetWidth;
    block.targetSize[1] = targetHeight;
    const AffineMatrix& toTarget = view.ViewToDevice();
    const double pixelsPerDip = static_cast<double>(view.Scale());
    PutTargetPoint(block.centre, toTarget.TransformPoint(layout.centre));
    // Slots 0 to 3 hold the sides and 4 to 7 the corners; the rotation handles are not passed on.
    for (std::size_t i = 0; i < 4; ++i) {
        PutTargetPoint(block.handles[i], toTarget.TransformPoint(layout.sides[i]));
        PutTargetPoint(block.handles[4 + i], toTarget.TransformPoint(layout.corners[i]));
    }
    block.handleHalfSize = static_cast<float>(layout.handleHalf * pixelsPerDip);
    block.halfWidth = static_cast<float>(layout.halfWidth * pixelsPerDip);
    block.halfHeight = static_cast<float>(layout.halfHeight * pixelsPerDip);
    block.angle = static_cast<float>(layout.angle);
    block.cosAngle = static_cast<float>(std::cos(layout.angle * kRadiansPerDegree));
    block.sinAngle = static_cast<float>(std::sin(layout.angle * kRadiansPerDegree));
    return block;
}

DoubleRect TransformQuadPixels(const TransformLayout& layout, const ViewTransform& view) {
    const AffineMatrix& toTarget = view.ViewToDevice();
    DoubleRect box{1e300, 1e300, -1e300, -1e300};
    for (const DoublePoint& corner : layout.corners) {
        const DoublePoint p = toTarget.TransformPoint(corner);
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    const double grow = layout.handleHalf * static_cast<double>(view.Scale()) + 2.0;
    return {box.left - grow, box.top - grow, box.right + grow, box.bottom + grow};
}

TransformDelta CornerDragDelta(int corner, const DoublePoint& P, const DoublePoint& Q, const DoublePoint& R,
                               const DoublePoint& C, DoublePoint target, double rho, bool mirrored,
                               bool constrain) {
    // The floor keeps the divisions by w and h below defined when the box has no extent.
    const double ln = std::max(0.0001, std::sqrt(LengthSquared(P - Q)));
    const double lp = std::max(0.0001, std::sqrt(LengthSquared(P - R)));
    // Projects the target onto the diagonal so that width and height scale alike. With P (100, 50)
    // and C (50, 25), a target of (110, 80) becomes (120, 60): a 100 x 50 box grows by 1.2 both
    // ways.
    if (constrain) {
        const DoublePoint axis = P - C;
        const double length2 = LengthSquared(axis);
        if (length2 > 0.0) {
            target = C + axis * (Dot(target - C, axis) / length2);
        }
    }
    const DoublePoint d = TurnVector(target - P, -rho);
    // Top-left and bottom-right reach their horizontal neighbour clockwise.
    const bool clockwiseIsHorizontal = corner == 0 || corner == 2;
    const double w = clockwiseIsHorizontal ? ln : lp;
    const double h = clockwiseIsHorizontal ? lp : ln;
    double sx = (corner == 0 || corner == 3) ? -1.0 : 1.0;
    const double sy = (corner == 0 || corner == 1) ? -1.0 : 1.0;
    // Corner numbers follow the view, so in a mirrored one a left corner lies on the page's right
    // and widens the box towards positive x.
    if (mirrored) {
        sx = -sx;
    }
    // Past the opposite side the size stops at 1: a right corner of a box 100 wide, dragged by
    // -150, gives width 1 and scale 0.01.
    const double newW = std::max(1.0, w + sx * d.x);
    const double newH = std::max(1.0, h + sy * d.y);
    TransformDelta delta;
    delta.scale = {newW / w, newH / h};
    // Scaling works about the centre, so the centre moves by half the growth to hold the opposite
    // corner in place.
    delta.translation = TurnVector({sx * (newW - w) / 2.0, sy * (newH - h) / 2.0}, rho);
    return delta;
}

TransformDelta SideDragDelta(int side, const DoublePoint& H, const DoublePoint& O, const DoublePoint& target,
                             double rho, bool mirrored, bool constrain) {
    const DoublePoint axis = H - O;
    const double length = std::max(0.0001, std::sqrt(LengthSquared(axis)));
    const double length2 = LengthSquared(axis);
    const DoublePoint q = length2 > 0.0 ? O + axis * (Dot(target - O, axis) / length2) : H;
    const double v = std::sqrt(LengthSquared(q - O));
    const double u = std::sqrt(LengthSquared(q - H));
    // The test holds only at or beyond O. With length 100, a point 30 past O has u 130 and v 30,
    // so the extent is 1; pulled outward to 240 from O, u is 140 but v is 240, and the extent is
    // 240.
    const double extent = (u >= length && u > v) ? 1.0 : v;
    const double s = extent / length;
    // Positive when the content shrinks. Side 2 pulled from 100 to 140 in an unmirrored view gives
    // e = -40 and moves the centre by 20 along the content's x axis.
    const double e = length - extent;
    TransformDelta delta;
    DoublePoint t;
    switch (side) {
        case 0:
            // Constrained, the other axis takes the same factor but no shift, so it grows evenly
            // on both sides of the centre.
            delta.scale = {s, constrain ? s : 1.0};
            t = {(mirrored ? -e : e) / 2.0, 0};
            break;
        case 1:
            delta.scale = {constrain ? s : 1.0, s};
            t = {0, e / 2.0};
            break;
        case 2:
            delta.scale = {s, constrain ? s : 1.0};
            t = {(mirrored ? e : -e) / 2.0, 0};
            break;
        default:
            delta.scale = {constrain ? s : 1.0, s};
            t = {0, -e / 2.0};
            break;
    }
    delta.translation = TurnVector(t, rho);
    return delta;
}

double TransformHandleAngle(const DoublePoint& c, const DoublePoint& p) {
    const DoublePoint v = p - c;
    if (v.x == 0.0 && v.y == 0.0) {
        return 0.0;
    }
    // atan2 counts from the right, hence the 90 added: straight up, (0, -1), goes from -90 to 0.
    return NormalizeAngleDegrees(std::atan2(v.y, v.x) * kDegreesPerRadian + 90.0);
}

double RotationDragDelta(double a0, double a, double r0, bool snap) {
    // Crossing the top stays a small turn: from 350 to 10 is 20, not -340.
    double delta = NormalizeAngleDegrees(a - a0);
    if (snap) {
        // Snaps the resulting turn, not the drag itself: with r0 10 and a drag of 24, the 34 goes
        // to 30 and the delta is 20.
        delta = NormalizeAngleDegrees(std::floor(NormalizeAngleDegrees(r0 + delta) / 15.0 + 0.5) * 15.0 - r0);
    }
    return delta;
}

DoublePoint TransformTapNudge(const std::array<DoublePoint, 4>& corners, const DoublePoint& point) {
    DoublePoint nearest = corners[0];
    // Squared distances cannot be negative, so -1 marks that no edge has been measured yet.
    double best = -1.0;
    for (std::size_t i = 0; i < 4; ++i) {
        const DoublePoint onEdge = ClosestPointOnSegment(point, corners[i], corners[(i + 1) % 4]);
        const double d = LengthSquared(point - onEdge);
        if (best < 0.0 || d < best) {
            best = d;
            nearest = onEdge;
        }
    }
    const DoublePoint v = point - nearest;
    const double length = std::sqrt(LengthSquared(v));
    if (length == 0.0) {
        return {};
    }
    // For an upright box, a tap 30 pixels right of its right edge gives (1, 0), while one 0.4
    // pixels away gives (0.4, 0).
    return length > 1.0 ? v * (1.0 / length) : v;
}

}  // namespace tamborelle
