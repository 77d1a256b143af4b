#version 450
// The circle stencil: centre handle, radius half the distance of its two points.
#extension GL_GOOGLE_include_directive : require
#include "StencilShape.glsl"

void main() {
    vec2 p = StencilPixel();
    vec2 c = StencilHandles[0].xy;
    float r = 0.5 * length(StencilPoints[1].xy - StencilPoints[0].xy);
    Color = StencilColorAt(p, abs(length(p - c) - r));
}
