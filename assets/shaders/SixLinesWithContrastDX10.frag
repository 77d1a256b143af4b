#version 450
// Six strokes from the centre out to the radius, 60 degrees apart, the first straight up
// (turned by the block's angle), with a contrasting edge.
#extension GL_GOOGLE_include_directive : require
#include "GlyphLines.glsl"

void main() {
    vec2 p = gl_FragCoord.xy;
    float d = 1e30;
    for (int i = 0; i < 6; ++i) {
        d = min(d, SegmentDistance(p, GlyphCentre, GlyphStrokeEnd(60.0 * float(i))));
    }
    Color = GlyphColorAt(d);
}
