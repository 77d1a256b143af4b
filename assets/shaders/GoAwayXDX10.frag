#version 450
// A close cross: two strokes through the centre at 45 and 135 degrees from straight up,
// reaching the radius each way, with a contrasting edge.
#extension GL_GOOGLE_include_directive : require
#include "GlyphLines.glsl"

void main() {
    vec2 p = gl_FragCoord.xy;
    float d = min(SegmentDistance(p, GlyphStrokeEnd(45.0), GlyphStrokeEnd(225.0)),
                  SegmentDistance(p, GlyphStrokeEnd(135.0), GlyphStrokeEnd(315.0)));
    Color = GlyphColorAt(d);
}
