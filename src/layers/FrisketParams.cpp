// Building the mask-shape constant block from the mask-shape record.
#include "layers/FrisketParams.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "layers/ShapeGeometryBlock.h"
#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle {

// Repairs the mask-shape record and turns it into the constant blocks that shaders read. Clamp
// edits the record in place and should run before building when the values may be damaged, since
// the builders copy what they find. BuildShapeConstants fills its block here field by field, while
// BuildShapeGeometry only gathers its arguments and leaves the work to the shared block builder.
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
    // Every clipMode except 1 counts as the inside here.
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
    // The comparison comes before out is written, so out and previous may be the same object. A
    // NaN in a float field never equals itself and would raise changed on every call.
    if (!(block == previous)) {
        changed = true;
    }
    out = block;
    return true;
}

namespace {

// v within [low, high]; a value that is not finite becomes fallback. Names
// the field in changed when v moved.
void ClampField(float& v, float low, float high, float fallback, const char* name, std::string& changed) {
    const float before = v;
    v = std::isfinite(v) ? std::clamp(v, low, high) : fallback;
    // Written as a negated equality so that a NaN, which is unequal even to itself, is reported
    // too. An infinity takes the fallback rather than the nearer bound.
    if (!(v == before)) {
        changed += changed.empty() ? name : std::string(", ") + name;
    }
}

}  // namespace

std::string FrisketParams::Clamp(float maxSize, std::string_view what) {
    std::string changed;
    if (kind < kInfiniteLine || kind > kRectangle) {
        kind = kCircle;
        changed = "kind";
    }
    if (clipMode != 0 && clipMode != 1) {
        clipMode = 0;
        changed += changed.empty() ? "clipping" : ", clipping";
    }
    // A maxSize below 3, or a NaN, means no upper limit; used directly it could put the upper
    // bound under the lower one, which std::clamp does not allow.
    const float top = maxSize >= 3.0f ? maxSize : std::numeric_limits<float>::max();
    ClampField(width, 3.0f, top, 100.0f, "width", changed);
    ClampField(height, 3.0f, top, 66.6f, "height", changed);
    if (std::isfinite(angle) && (angle < 0.0f || angle >= 360.0f)) {
        // Reduced to [0, 360): not a fault, -30 is 330.
        angle = std::fmod(angle, 360.0f);
        // fmod keeps the sign of its input: 725 becomes 5, but -30 stays -30 and needs a full turn
        // added to reach 330.
        angle = angle < 0.0f ? angle + 360.0f : angle;
        // A tiny negative angle plus 360 can round to exactly 360, which lies outside the
        // half-open range.
        angle = angle >= 360.0f ? 0.0f : angle;
    }
    // A finite angle is already in range here, so only a non-finite one is replaced and named.
    ClampField(angle, 0.0f, 359.99997f, 0.0f, "angle", changed);
    ClampField(feather, 0.0f, 800.0f, 10.0f, "feather", changed);
    const float huge = std::numeric_limits<float>::max();
    // The widest finite bounds leave every finite centre as it is; only NaN and infinities are
    // replaced.
    ClampField(centreX, -huge, huge, 0.0f, "centre", changed);
    ClampField(centreY, -huge, huge, 0.0f, "centre", changed);
    for (auto& point : points) {
        for (double& v : point) {
            if (!std::isfinite(v)) {
                v = 0.0;
                changed += changed.empty() ? "control point" : ", control point";
            }
        }
    }
    if (!changed.empty()) {
        platform::DebugOutput::Write(std::string(what) + ": mask shape out of range (" + changed +
                                     "), clamped\n");
    }
    return changed;
}

bool FrisketParams::BuildShapeGeometry(const SymmetryParams& symmetry, ShapeOverlayGeometry& out,
                                       const ShapeOverlayGeometry& previous,
                                       const std::array<double, 2>& targetSize, const TARGBColor& color,
                                       bool& dirty, bool compare) const {
    // The inside is tested here as clipMode 0, in BuildShapeConstants as anything but 1. The two
    // agree only while clipMode is 0 or 1, which Clamp ensures.
    const ShapeMaskSide side{feather, clipMode == 0, applySymmetry};
    return BuildShapeGeometryBlock(OutlineOf(*this), side, symmetry, {targetSize, color, compare}, out,
                                   previous, dirty);
}

}  // namespace tamborelle
