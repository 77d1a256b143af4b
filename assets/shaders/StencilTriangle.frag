#version 450
// The triangle stencil through its three corners.
#extension GL_GOOGLE_include_directive : require
#include "StencilShape.glsl"

void main() {
    vec2 p = StencilPixel();
    Color = StencilColorAt(p, PolygonDistance(p, 3u));
}
