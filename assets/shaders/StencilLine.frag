#version 450
// The line stencil between its two end points.
#extension GL_GOOGLE_include_directive : require
#include "StencilShape.glsl"

void main() {
    vec2 p = StencilPixel();
    Color = StencilColorAt(p, SegmentDistance(p, StencilPoints[0].xy, StencilPoints[1].xy));
}
