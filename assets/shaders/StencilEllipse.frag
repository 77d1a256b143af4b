#version 450
// The ellipse stencil inside the box of its four corners, distance to the outline to first order.
#extension GL_GOOGLE_include_directive : require
#include "StencilShape.glsl"

void main() {
    vec2 p = StencilPixel();
    vec2 c = StencilHandles[0].xy;
    vec2 d = p - c;
    vec2 q = vec2(d.x * StencilCos + d.y * StencilSin, -d.x * StencilSin + d.y * StencilCos);
    // Semi-axes: half the box's sides.
    vec2 r = max(0.5 * vec2(length(StencilPoints[1].xy - StencilPoints[0].xy),
                            length(StencilPoints[2].xy - StencilPoints[1].xy)),
                 vec2(1e-3));
    float k = length(q / r);
    float g = length(q / (r * r));
    float distance = g > 0.0 ? abs(k * (k - 1.0) / g) : min(r.x, r.y);
    Color = StencilColorAt(p, distance);
}
