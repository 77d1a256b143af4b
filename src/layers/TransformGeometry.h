// One placement of a layer rectangle by the live transform: where the rectangle's
// centre goes, its scales, rotation and mirror flags, and the four corners that
// the affine copies draw it through.
#pragma once

#include <array>
#include <cstdint>

#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"

namespace tamborelle {

// A new set of parameters from the transform overlay.
struct TransformParameters {
    double centreX = 0.0;
    double centreY = 0.0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    double angle = 0.0;  // degrees
    std::uint8_t mirrorFirst = 0;
    std::uint8_t mirrorSecond = 0;
};

// What the transform tool and the stack exchange: the source rectangle and its placement.
struct TransformGeometryHead {
    DoubleRect rect;
    TransformParameters placement;
};

class TransformGeometry {
  public:
    TransformGeometry();

    // The corners of rect, placed and rotated.
    void ComputeCorners();
    // from, with (cx, cy) its centre, scaled about that centre, moved to the placed
    // centre and rotated about it: top-left, top-right, bottom-right, bottom-left.
    DoubleQuad Place(const DoubleRect& from) const;
    // rect grown by about two destination pixels on every side (ceil(2 / scale)
    // source pixels), so that the copied region carries a soft border.
    DoubleRect MarginRect() const;

    TransformGeometryHead Head() const { return {rect, Parameters()}; }
    TransformParameters Parameters() const {
        return {centreX, centreY, scaleX, scaleY, angle, mirrorFirst, mirrorSecond};
    }
    void SetParameters(const TransformParameters& p);
    // Centre, scales, angle and mirror flags all equal (a NaN never equals).
    bool SameParameters(const TransformParameters& p) const;

    DoubleRect rect;
    double centreX = 0.0;
    double centreY = 0.0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    double angle = 0.0;
    std::uint8_t mirrorFirst = 0;
    std::uint8_t mirrorSecond = 0;
    DoubleQuad corners{};
    // Kept with the geometry; no operation reads it.
    std::array<std::array<double, 3>, 3> matrix{};
};

}  // namespace tamborelle
