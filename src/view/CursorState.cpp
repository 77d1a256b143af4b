// The cursor rebuild: outline quads, angles and ellipse points, the loupe ring.
#include "view/CursorState.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/geometry/EllipticalArc.h"
#include "view/AngleWrap.h"

namespace tamborelle {

namespace {

// Turns the cursor state and the current view inputs into what drawing needs: pixel positions,
// whole-pixel draw rectangles and constant blocks for the shaders. Each cursor kind has its own
// section, run only when its flag is set, so the fields of an inactive kind keep their earlier
// values. The helpers fill the parts of the outline block that the pen and centre outlines share.
// The flags set at the end tell the consumer of the state that it was rebuilt and whether any kind
// is active.
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
constexpr double kMillimetreInInches = 0.03937008;

// The sine and cosine are taken of the negated angle, while angleDegrees keeps its sign: 90
// degrees stores cosine 0, sine -1 and angle 90.
void PutAngle(BrushOutlineBlock& block, float degrees) {
    const double radians = -static_cast<double>(degrees) * kRadiansPerDegree;
    block.cosAngle = static_cast<float>(std::cos(radians));
    block.sinAngle = static_cast<float>(std::sin(radians));
    block.angleDegrees = degrees;
}

// The ellipse's 17 outline points when the brush is visibly elliptical;
// otherwise the points are left zero (the shader draws a circle).
void PutOutlinePoints(BrushOutlineBlock& block, const DoublePoint& centre, double radius, float roundness,
                      float angleDegrees) {
    // Cleared first because the block is reused; points from an earlier elliptical brush would
    // otherwise survive the early return below.
    for (auto& p : block.points) {
        p[0] = 0.0f;
        p[1] = 0.0f;
    }
    const double minor = radius * static_cast<double>(roundness);
    // The minor radius must exceed 4: radius 20 with roundness 0.25 gives 5 and gets points,
    // radius 10 gives 2.5 and does not. The negated test also turns away NaN.
    if (!(minor > 4.0) || roundness == 1.0f) {
        return;
    }
    const std::vector<DoublePoint> points =
        EllipseOutline(centre, radius, minor, -static_cast<double>(angleDegrees) * kRadiansPerDegree);
    // Capped at the size of the block's point array; if fewer points come back, the rest stay
    // zero.
    const std::size_t n = std::min<std::size_t>(points.size(), 17);
    for (std::size_t i = 0; i < n; ++i) {
        block.points[i][0] = static_cast<float>(points[i].x);
        block.points[i][1] = static_cast<float>(points[i].y);
    }
}

void PutCommon(BrushOutlineBlock& block, const DoublePoint& centre, double radius, const CursorState& state,
               const CursorRebuildInputs& in) {
    block.centre[0] = static_cast<float>(centre.x);
    block.centre[1] = static_cast<float>(centre.y);
    block.targetSize[0] = static_cast<float>(in.targetSize[0]);
    block.targetSize[1] = static_cast<float>(in.targetSize[1]);
    block.zero[0] = 0.0f;
    block.zero[1] = 0.0f;
    block.radius = static_cast<float>(radius);
    block.roundness = state.roundness;
    block.third = state.third;
}

}  // namespace

// Rounds outwards before adding the margin, so the result covers the whole input: left 10.3 and
// right 20.2 with margin 2 become 8 and 23. The edges are whole only if the margin is.
DoubleRect WholePixelRectGrownBy(const DoubleRect& rect, double margin) {
    return {std::floor(rect.left) - margin, std::floor(rect.top) - margin, std::ceil(rect.right) + margin,
            std::ceil(rect.bottom) + margin};
}

void RebuildCursorState(CursorState& state, const CursorRebuildInputs& in) {
    const double dipsToPixels = static_cast<double>(in.dpi) / 96.0;
    state.leash[0] = in.lastPointer;
    state.outlineEnabled = in.outlineEnabled;
    // The dpi cancels out, leaving a length in DIPs: 10 mm is about 37.8 at any dpi. It must still
    // be non-zero, since it is a divisor. The pixel length below applies the scale, giving about
    // 56.7 at 144 dpi.
    state.leashLength =
        static_cast<float>(static_cast<double>(in.leashLengthMm) * kMillimetreInInches *
                           static_cast<double>(in.dpi) * (96.0 / static_cast<double>(in.dpi)));

    if (state.Has(CursorKind::kLeash)) {
        for (std::size_t i = 0; i < state.leash.size(); ++i) {
            state.leashPixels[i] = in.pixelTransform.TransformPoint(state.leash[i] * dipsToPixels);
        }
        state.leashLengthPixels = static_cast<double>(state.leashLength) * dipsToPixels;
    }

    if (state.outlineEnabled && state.Has(CursorKind::kPenOutline)) {
        BrushOutlineBlock& block = state.penOutlineConstants;
        const double r = static_cast<double>(in.zoom) * static_cast<double>(state.brushDiameter);
        // Pads the outline by 2 and keeps the half-size at 8 or more, so a tiny brush still gets a
        // box 16 wide.
        const double c = std::max(r + 2.0, 8.0);
        const DoublePoint& p = state.penCentre;
        state.penOutlineRect = {p.x - c, p.y - c, p.x + c, p.y + c};
        state.penDrawRect = WholePixelRectGrownBy(state.penOutlineRect, 2.0);
        // The centre comes from the rounded rectangle, not from penCentre, so shape and drawn area
        // stay concentric. A pen at x 10.3 with half-size 8 gives edges 0 and 21, hence centre
        // 10.5 before the transform.
        const DoublePoint centre = in.pixelTransform.TransformPoint(state.penDrawRect.Center());
        PutCommon(block, centre, r, state, in);
        float a = state.brushAngle;
        if (in.mirrored) {
            a = WrapDegrees(360.0f - a);
        }
        // With brush angle 30 and rotation 45 on a mirrored page, a stands for -30 and the sum 360
        // - 45 - 30 + 90 wraps to 15. A display turned by a quarter adds another 90, making 105.
        float b = WrapDegrees(360.0f - in.rotation + a + 90.0f);
        if (in.displayRotation != 0 && in.displayRotation != 180) {
            b = WrapDegrees(b + 90.0f);
        }
        PutAngle(block, b);
        PutOutlinePoints(block, centre, r, state.roundness, b);
    }

    // Unlike the pen outline, this one ignores outlineEnabled, and its position and angle leave
    // out the pixel transform, page rotation and mirroring.
    if (state.Has(CursorKind::kCentreOutline)) {
        BrushOutlineBlock& block = state.centreOutlineConstants;
        const DoublePoint centre = in.viewRect.Center() * dipsToPixels;
        const double g = static_cast<double>(in.zoom) * static_cast<double>(state.brushDiameter);
        const double h = std::max(g + 1.0, 8.0);
        state.centreOutlineRect = {centre.x - h, centre.y - h, centre.x + h, centre.y + h};
        state.centreDrawRect = WholePixelRectGrownBy(state.centreOutlineRect, 2.0);
        const DoublePoint drawCentre = state.centreDrawRect.Center();
        PutCommon(block, drawCentre, g, state, in);
        const float angle = WrapDegrees(state.brushAngle + 90.0f);
        PutAngle(block, angle);
        PutOutlinePoints(block, drawCentre, g, state.roundness, angle);
    }

    if (state.Has(CursorKind::kZoom)) {
        state.labelZoom = in.zoom;
    }
    if (state.Has(CursorKind::kRotate)) {
        state.labelRotation = in.rotation;
    }

    if (state.Has(CursorKind::kLoupe)) {
        state.loupeDrawRect = WholePixelRectGrownBy(state.loupeRect, 1.0);
        LoupeRingBlock& block = state.loupeConstants;
        block.color[0] = state.loupeColour.red;
        block.color[1] = state.loupeColour.green;
        block.color[2] = state.loupeColour.blue;
        block.color[3] = 1.0f;
        const DoublePoint centre = state.loupeDrawRect.Center();
        block.centre[0] = static_cast<float>(centre.x);
        block.centre[1] = static_cast<float>(centre.y);
        // The ring is 30 wide, just inside the loupe: height 200 gives radii 99 and 69. The height
        // must exceed 62 for the inner radius to stay positive.
        block.outerRadius = static_cast<float>(state.loupeRect.Height() / 2.0 - 1.0);
        block.innerRadius = block.outerRadius - 30.0f;
        block.targetSize[0] = static_cast<float>(in.targetSize[0]);
        block.targetSize[1] = static_cast<float>(in.targetSize[1]);
        block.zero = 0.0f;
    }

    state.updated = true;
    // Depends on the kinds alone, so a pen outline that is switched off by outlineEnabled still
    // counts.
    state.anythingToDraw = state.kinds != 0;
}

}  // namespace tamborelle
