// The shape constant block (ShapeOverlayGeometry, 576 bytes, std140) built from the
// shape fields the mask shape and the stencil share: the mask pass, the mask
// shape overlay and the stencil overlay all read this one layout.
#pragma once

#include <array>
#include <cstdint>

#include "core/StencilParams.h"
#include "core/SymmetryParams.h"
#include "core/color/TARGBColor.h"
#include "core/geometry/DoublePoint.h"
#include "gpu/OverlayShaderBlocks.h"

namespace tamborelle {

struct FrisketParams;

// The fields a shape's outline is made of (page or screen pixels, degrees).
struct ShapeOutline {
    float angle = 0.0f;
    float centreX = 0.0f;
    float centreY = 0.0f;
    float width = 100.0f;
    float height = 66.6f;
    std::array<DoublePoint, 3> controlPoints{};
    std::int32_t kind = 1;
    bool visible = false;
};

ShapeOutline OutlineOf(const FrisketParams& params);
ShapeOutline OutlineOf(const StencilParams& params);

// What only the mask shape adds: the soft edge, the side kept, the copies.
struct ShapeMaskSide {
    float feather = 0.0f;
    bool inside = true;
    bool applySymmetry = false;
};

struct ShapeBlockRequest {
    std::array<double, 2> targetSize{};
    TARGBColor color{};
    // When set and dirty is still clear, dirty becomes set on the first written
    // value that differs from previous (a NaN always differs).
    bool compare = false;
};

// False, leaving out untouched, when the outline is not visible. Otherwise writes
// the registers the layout gives the shape (others keep what the caller put
// there; the caller clears them), at most nine symmetric copies, and returns true.
bool BuildShapeGeometryBlock(const ShapeOutline& outline, const ShapeMaskSide& side,
                             const SymmetryParams& symmetry, const ShapeBlockRequest& request,
                             ShapeOverlayGeometry& out, const ShapeOverlayGeometry& previous, bool& dirty);

}  // namespace tamborelle
