#version 450
// The colour picker's hue ring around the lightness and saturation triangle:
// white at A, the pure hue at B, black at C; lightness runs from C up to A and
// the chroma across from A's side to B, as the picker maps points to colours.
#extension GL_GOOGLE_include_directive : require
#include "HSVPickerCommon.glsl"
layout(location = 0) out vec4 Color;

float EdgeFunction(vec2 u, vec2 w, vec2 p) {
    return (w.x - u.x) * p.y + (u.y - w.y) * p.x + u.x * w.y - w.x * u.y;
}

// The triangle's colour at p and its coverage (the nearest edge's signed distance).
vec4 Triangle(vec2 p) {
    float a = EdgeFunction(TriangleB, TriangleC, p) / DenominatorA;
    float b = EdgeFunction(TriangleC, TriangleA, p) / DenominatorB;
    float c = EdgeFunction(TriangleA, TriangleB, p) / DenominatorC;
    // Barycentric coordinates scale to pixels by the heights over each edge.
    float ha = DenominatorA / length(TriangleC - TriangleB);
    float hb = DenominatorB / length(TriangleA - TriangleC);
    float hc = DenominatorC / length(TriangleB - TriangleA);
    float inside = min(min(a * abs(ha), b * abs(hb)), c * abs(hc));
    float coverage = clamp(inside + 0.5, 0.0, 1.0);
    float l = clamp(abs(p.y - TriangleC.y) / (TriangleC.y - TriangleA.y), 0.0, 1.0);
    float chroma = clamp(abs(p.x - TriangleA.x) / (TriangleB.x - TriangleA.x), 0.000001, 1.0);
    float divisor = 1.0 - 2.0 * abs(l - 0.5);
    float s = divisor > 0.0 ? clamp(chroma / divisor, 0.0, 1.0) : 1.0;
    return vec4(PickerHSLToRGB(Hue, s, l), 1.0) * coverage;
}

void main() {
    vec2 p = gl_FragCoord.xy;
    vec4 color = PickerBackground(p);
    color = Over(HueRing(p), color);
    color = Over(Triangle(p), color);
    color = Over(Marker(p, HueMarker, HueMarkerRadius, HueMarkerOuterRadius, HueColor.rgb), color);
    color = Over(Marker(p, SliceMarker, SliceMarkerRadius, SliceMarkerOuterRadius, CurrentColor.rgb), color);
    Color = color;
}
