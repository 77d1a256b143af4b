// Filling the stencil's shader constants from its layout.
#include "input/stencil/StencilShaderConstants.h"

#include <cmath>

#include "core/geometry/PointGeometry.h"

namespace tamborelle {

// Copies a stencil's layout and record into the constants its shader reads, going from view pixels
// to device pixels on the way. Points and handles come from the layout already in view pixels and
// take just the device scale, while the record's sizes are in page pixels and need the view scale
// too. StencilShaderFile picks the shader to go with them by kind.
StencilShaderConstants BuildStencilShaderConstants(const StencilParams& params, const StencilLayout& layout,
                                                   double deviceScale, double viewScale, bool busy,
                                                   float targetWidth, float targetHeight) {
    StencilShaderConstants c;
    const auto device = [&](const DoublePoint& p) {
        return std::array<float, 2>{static_cast<float>(p.x * deviceScale),
                                    static_cast<float>(p.y * deviceScale)};
    };
    for (int i = 0; i < layout.pointCount; ++i) {
        const auto p = device(layout.points[static_cast<std::size_t>(i)]);
        c.Points[i][0] = p[0];
        c.Points[i][1] = p[1];
    }
    for (std::size_t i = 0; i < layout.handles.size(); ++i) {
        if (layout.hasHandle[i]) {
            const auto p = device(layout.handles[i]);
            c.Handles[i][0] = p[0];
            c.Handles[i][1] = p[1];
            // Bit i stands for handle i: a line with centre, A, B, C and D gives 31, and slots
            // without a bit are left unfilled.
            c.HandleMask |= 1u << i;
        }
    }
    c.PointCount = static_cast<std::uint32_t>(layout.pointCount);
    c.TargetSize[0] = targetWidth;
    c.TargetSize[1] = targetHeight;
    const double scale = viewScale * deviceScale;
    // Width 100 at view scale 2 and device scale 1.5 becomes 300.
    c.Size[0] = static_cast<float>(static_cast<double>(params.Width) * scale);
    c.Size[1] = static_cast<float>(static_cast<double>(params.Height) * scale);
    c.HalfSize[0] = c.Size[0] * 0.5f;
    c.HalfSize[1] = c.Size[1] * 0.5f;
    c.HandleRadius = static_cast<float>(layout.handleRadius * deviceScale);
    c.Emphasis = busy ? 0.4f : 0.8f;
    c.Angle = static_cast<float>(layout.screenAngle);
    c.Cos = static_cast<float>(std::cos(layout.screenAngle * kRadiansPerDegree));
    c.Sin = static_cast<float>(std::sin(layout.screenAngle * kRadiansPerDegree));
    c.Kind = static_cast<std::uint32_t>(params.Kind);
    c.LineWidth = static_cast<float>(std::max(1.0, deviceScale));
    // A dark guide line, premultiplied.
    c.Color[0] = c.Color[1] = c.Color[2] = 0.1f;
    c.Color[3] = 1.0f;
    return c;
}

const char* StencilShaderFile(std::int32_t kind) {
    static constexpr const char* kFiles[] = {
        "StencilInfiniteLine.frag", "StencilLine.frag",      "StencilQuadraticCurve.frag",
        "StencilSquare.frag",       "StencilTriangle.frag",  "StencilCircle.frag",
        "StencilEllipse.frag",      "StencilRectangle.frag",
    };
    // The table is indexed by kind, so its order matters; a kind outside 0 to 7 falls back to the
    // infinite line.
    return kind >= 0 && kind < 8 ? kFiles[kind] : kFiles[0];
}

}  // namespace tamborelle
