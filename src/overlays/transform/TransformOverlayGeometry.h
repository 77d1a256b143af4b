// Where the transform's frame and handles lie in one canvas view, which handle
// a contact hits, the shader block the frame is drawn from, and the arithmetic
// the handle drags turn pointer positions into (all pure, for the overlay and
// its tests).
//
// Sizes are millimetres at the logical DPI alone (mm x 0.03937008 x 96 DIPs):
// handles 1.0 mm half-size (2.1 mm for pen targets), rotation handles 2.0 mm
// (2.1 mm) lying 4 handle half-sizes beyond their corner, hit radius 2.4 mm
// (4.8 mm).
#pragma once

#include <array>
#include <cstdint>

#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"
#include "gpu/OverlayShaderBlocks.h"
#include "layers/TransformGeometry.h"

namespace tamborelle {

class ViewTransform;

// DIPs of a length in millimetres.
constexpr double TransformMillimetresToDips(double mm) {
    return mm * 0.03937008 * 96.0;
}

// Sides: 0 left, 1 top, 2 right, 3 bottom. Corners (and rotation handles):
// 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left; as seen in the view
// (in a mirrored view the view's left is the page's right).
struct TransformLayout {
    bool valid = false;
    DoublePoint centre;  // DIPs
    std::array<DoublePoint, 4> sides{};
    std::array<DoublePoint, 4> corners{};
    std::array<DoublePoint, 4> rotations{};
    double handleHalf = 0;    // N, DIPs (0 with the handles hidden)
    double rotationHalf = 0;  // M, DIPs
    double hitRadius = 0;     // DIPs
    double angle = 0;         // degrees on screen, mirror applied
    double halfWidth = 0;     // DIPs
    double halfHeight = 0;    // DIPs
};

TransformLayout ComputeTransformLayout(const TransformParameters& composed, const DoubleRect& contentBounds,
                                       const ViewTransform& view, bool largeTargets, bool handlesVisible);

enum class TransformHandleKind : std::uint8_t { None, Side, Corner, Rotation };
struct TransformHandleHit {
    TransformHandleKind kind = TransformHandleKind::None;
    int index = 0;
    friend bool operator==(const TransformHandleHit&, const TransformHandleHit&) = default;
};

// Sides first, then corners, then rotation handles; a handle is hit within
// max(hit radius, half its square) of its centre.
TransformHandleHit HitTransformHandle(const TransformLayout& layout, const DoublePoint& point);

// The block QuadOverlayDX10 draws (target pixels through the view's
// view-to-device matrix); alpha 0.3 while a gesture runs.
TransformConstants BuildTransformConstants(const TransformLayout& layout, const ViewTransform& view,
                                           bool interacting, std::int32_t targetWidth,
                                           std::int32_t targetHeight);
// The device-pixel rectangle the frame is drawn in: the corners' box grown by
// the handle half-size and 2 pixels.
DoubleRect TransformQuadPixels(const TransformLayout& layout, const ViewTransform& view);

// ---- Handle drags, in page pixels ----

struct TransformDelta {
    DoublePoint translation;
    DoublePoint scale{1, 1};
    double rotation = 0;
};

// A corner dragged: P the corner at press, Q the next corner clockwise, R the
// previous one, C the centre, target where the corner should go now, rho the
// composed turn. The opposite corner stays; width and height stay >= 1 pixel.
TransformDelta CornerDragDelta(int corner, const DoublePoint& P, const DoublePoint& Q, const DoublePoint& R,
                               const DoublePoint& C, DoublePoint target, double rho, bool mirrored,
                               bool constrain);
// A side dragged: H the handle at press, O the opposite handle. Dragged across
// the opposite side the content keeps a width of 1 pixel (it does not flip).
TransformDelta SideDragDelta(int side, const DoublePoint& H, const DoublePoint& O, const DoublePoint& target,
                             double rho, bool mirrored, bool constrain);
// The bearing of p seen from c (0 up, clockwise), 0 when they meet.
double TransformHandleAngle(const DoublePoint& c, const DoublePoint& p);
// The turn of a rotation drag from a0 to a with the composed turn r0 at press;
// snapped, r0 + the turn is the nearest multiple of 15 degrees.
double RotationDragDelta(double a0, double a, double r0, bool snap);

// The one-pixel nudge of a tap at point (page pixels) near the content whose
// corners (page pixels, top-left clockwise) are given: from the nearest point
// of the outline (edges top, right, bottom, left; the earlier on a tie)
// towards the tap, at most 1 pixel long; (0, 0) on the outline.
DoublePoint TransformTapNudge(const std::array<DoublePoint, 4>& corners, const DoublePoint& point);

}  // namespace tamborelle
