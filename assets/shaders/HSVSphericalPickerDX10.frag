#version 450
// The colour picker's hue ring around the lightness and saturation disc: the
// disc is the square of saturation (right) and lightness (up) mapped onto it.
#extension GL_GOOGLE_include_directive : require
#include "HSVPickerCommon.glsl"
layout(location = 0) out vec4 Color;

float Root(float x) {
    return sqrt(max(0.0, x));
}

vec4 Disc(vec2 p) {
    vec2 d = (p - Center) / InnerRadius;
    float u = d.x;
    float v = d.y;
    const float r2 = 2.0 * sqrt(2.0);
    float x = 0.5 * Root(2.0 + u * u - v * v + r2 * u) - 0.5 * Root(2.0 + u * u - v * v - r2 * u);
    float y = 0.5 * Root(2.0 - u * u + v * v + r2 * v) - 0.5 * Root(2.0 - u * u + v * v - r2 * v);
    float s = clamp((x + 1.0) / 2.0, 0.0, 1.0);
    float l = clamp(1.0 - (y + 1.0) / 2.0, 0.0, 1.0);
    return vec4(PickerHSLToRGB(Hue, s, l), 1.0) * DiscCoverage(p, Center, InnerRadius);
}

void main() {
    vec2 p = gl_FragCoord.xy;
    vec4 color = PickerBackground(p);
    color = Over(HueRing(p), color);
    color = Over(Disc(p), color);
    color = Over(Marker(p, HueMarker, HueMarkerRadius, HueMarkerOuterRadius, HueColor.rgb), color);
    color = Over(Marker(p, SliceMarker, SliceMarkerRadius, SliceMarkerOuterRadius, CurrentColor.rgb), color);
    Color = color;
}
