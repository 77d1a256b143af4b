// Building the mask-shape constant block from the mask-shape record.
#include "layers/FrisketParams.h"

#include <cmath>
#include <numbers>

#include "layers/ShapeGeometryBlock.h"

namespace tamborelle {

void FrisketShapeGeometry::Clear() {
    *this = FrisketShapeGeometry{};
}

bool FrisketParams::BuildShapeConstants(const StencilParams& /*stencil*/, FrisketShapeGeometry& out,
                                        const FrisketShapeGeometry& previous,
                                        const std::array<double, 2>& targetSize,
                                        const TARGBColor& premultipliedColor, bool& changed) const {
    if (!visible) {
        return false;
    }
    FrisketShapeGeometry block;
    block.Clear();
    block.targetSize[0] = static_cast<float>(targetSize[0]);
    block.targetSize[1] = static_cast<float>(targetSize[1]);
    block.centre[0] = centreX;
    block.centre[1] = centreY;
    block.halfSize[0] = width;
    block.halfSize[1] = height;
    block.angle = angle;
    const double radians = static_cast<double>(angle) * std::numbers::pi / 180.0;
    block.cosAngle = static_cast<float>(std::cos(radians));
    block.sinAngle = static_cast<float>(std::sin(radians));
    block.kind = static_cast<std::uint32_t>(kind);
    block.outside = clipMode == 1 ? 1u : 0u;
    block.active = 1;
    block.color[0] = premultipliedColor.red;
    block.color[1] = premultipliedColor.green;
    block.color[2] = premultipliedColor.blue;
    block.color[3] = premultipliedColor.alpha;
    for (int i = 0; i < 3; ++i) {
        block.points[i][0] = static_cast<float>(points[i][0]);
        block.points[i][1] = static_cast<float>(points[i][1]);
    }
    if (!(block == previous)) {
        changed = true;
    }
    out = block;
    return true;
}

bool FrisketParams::BuildShapeGeometry(const SymmetryParams& symmetry, ShapeOverlayGeometry& out,
                                       const ShapeOverlayGeometry& previous,
                                       const std::array<double, 2>& targetSize, const TARGBColor& color,
                                       bool& dirty, bool compare) const {
    const ShapeMaskSide side{feather, clipMode == 0, applySymmetry};
    return BuildShapeGeometryBlock(OutlineOf(*this), side, symmetry, {targetSize, color, compare}, out,
                                   previous, dirty);
}

}  // namespace tamborelle
