#version 450
// The quadratic curve stencil of its three control points, as 128 chords.
#extension GL_GOOGLE_include_directive : require
#include "StencilShape.glsl"

void main() {
    vec2 p = StencilPixel();
    vec2 a = StencilPoints[0].xy;
    vec2 b = StencilPoints[1].xy;
    vec2 e = StencilPoints[2].xy;
    float best = 1e30;
    vec2 previous = a;
    for (int i = 1; i <= 128; ++i) {
        float t = float(i) / 128.0;
        vec2 next = a * ((1.0 - t) * (1.0 - t)) + b * (2.0 * t * (1.0 - t)) + e * (t * t);
        best = min(best, SegmentDistance(p, previous, next));
        previous = next;
    }
    Color = StencilColorAt(p, best);
}
