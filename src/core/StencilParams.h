// The page's stencil (ruler) record: the shape fields it shares with the mask
// shape, plus whether it follows the mask shape and how strokes snap to it.
// Kept with the page document; the stencil model lays it out and edits it.
#pragma once

#include <array>
#include <cstdint>

#include "core/geometry/DoublePoint.h"

namespace tamborelle {

enum class StencilKind : std::int32_t {
    InfiniteLine = 0,
    Line = 1,
    QuadraticCurve = 2,
    Square = 3,
    Triangle = 4,
    Circle = 5,
    Ellipse = 6,
    Rectangle = 7,
};

enum class StencilSnapBehavior : std::int32_t { OnShape = 0, Parallel = 1, Normal = 2 };

// Page pixels and degrees. Width is the radius, half-length or circumradius by
// kind; Height the second half-extent of the ellipse and the rectangle.
struct StencilParams {
    float Angle = 0.0f;
    float CentreX = 0.0f;
    float CentreY = 0.0f;
    float Width = 100.0f;
    float Height = 66.6f;
    std::array<DoublePoint, 3> ControlPoints{DoublePoint{0, 0}, DoublePoint{0.2, 0}, DoublePoint{1.0, 0}};
    std::int32_t Kind = static_cast<std::int32_t>(StencilKind::Circle);
    std::uint8_t Visible = 0;
    std::uint8_t LinkedToMask = 0;
    std::int32_t SnapBehavior = static_cast<std::int32_t>(StencilSnapBehavior::OnShape);

    DoublePoint Centre() const { return {static_cast<double>(CentreX), static_cast<double>(CentreY)}; }
    friend bool operator==(const StencilParams&, const StencilParams&) = default;
};

}  // namespace tamborelle
