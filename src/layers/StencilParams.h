// The page's stencil (ruler) record: the shape fields it shares with the mask
// shape, plus whether it follows the mask shape and how strokes snap to it.
#pragma once

#include <cstdint>

namespace tamborelle {

struct StencilParams {
    float angle = 0.0f;
    float centreX = 0.0f;
    float centreY = 0.0f;
    float width = 100.0f;
    float height = 66.6f;
    double points[3][2] = {{0.0, 0.0}, {0.2, 0.0}, {1.0, 0.0}};
    // 0 infinite line, 1 line, 2 quadratic curve, 3 square, 4 triangle, 5 circle,
    // 6 ellipse, 7 rectangle.
    std::int32_t kind = 5;
    bool visible = false;
    bool linkedToMask = false;
    // 0 onto the shape, 1 parallel to it, 2 normal to it.
    std::int32_t snapBehavior = 0;
};

}  // namespace tamborelle
