#version 450
// The infinite line stencil through its two reference points.
#extension GL_GOOGLE_include_directive : require
#include "StencilShape.glsl"

void main() {
    vec2 p = StencilPixel();
    Color = StencilColorAt(p, LineDistance(p, StencilPoints[0].xy, StencilPoints[1].xy));
}
