#version 450
// The rectangle stencil through its four corners.
#extension GL_GOOGLE_include_directive : require
#include "StencilShape.glsl"

void main() {
    vec2 p = StencilPixel();
    Color = StencilColorAt(p, PolygonDistance(p, 4u));
}
