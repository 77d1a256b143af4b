// The colour picker's constant block and the pieces its four shaders share: the
// background disc, the hue ring, the markers, the colour conversions and
// premultiplied "over". Positions are texture pixels; every edge is smoothed
// over one pixel.
//   #extension GL_GOOGLE_include_directive : require
//   #include "HSVPickerCommon.glsl"
#ifndef TAMBORELLE_HSV_PICKER_COMMON_GLSL
#define TAMBORELLE_HSV_PICKER_COMMON_GLSL

layout(std140, binding = 0) uniform HSVPickerBlock {
    vec4 CurrentColor;           // 0
    vec4 HueColor;               // 16
    vec4 BackgroundColor;        // 32: premultiplied
    vec4 HSL;                    // 48
    vec2 Center;                 // 64
    vec2 TriangleA;              // 72: white
    vec2 TriangleB;              // 80: pure hue
    vec2 TriangleC;              // 88: black
    vec4 Slider1;                // 96: start, end
    vec4 Slider2;                // 112
    vec4 Slider3;                // 128
    ivec2 TextureSize;           // 144
    vec2 HueMarker;              // 152
    vec2 SliceMarker;            // 160
    float HueMarkerRadius;       // 168
    float HueMarkerOuterRadius;  // 172
    float SliceMarkerRadius;     // 176
    float SliceMarkerOuterRadius;// 180
    float SliderThumbRadius;     // 184
    float SliderThumbOuterRadius;// 188
    float InnerRadius;           // 192
    float OuterRadius;           // 196
    float DenominatorA;          // 200
    float DenominatorB;          // 204
    float DenominatorC;          // 208
    float Hue;                   // 212
};

const float kPickerPi = 3.14159265358979;
const vec3 kMarkerRim = vec3(1.0);
const vec3 kMarkerEdge = vec3(0.15);

vec3 PickerHSVToRGB(float h, float s, float v) {
    vec3 k = clamp(abs(fract(h + vec3(1.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0) - 1.0, 0.0, 1.0);
    return v * mix(vec3(1.0), k, s);
}

vec3 PickerHSLToRGB(float h, float s, float l) {
    vec3 k = clamp(abs(fract(h + vec3(1.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0) - 1.0, 0.0, 1.0);
    float c = (1.0 - abs(2.0 * l - 1.0)) * s;
    return l + c * (k - 0.5);
}

vec4 Over(vec4 top, vec4 below) {
    return top + below * (1.0 - top.a);
}

// Coverage of the disc of radius r about c.
float DiscCoverage(vec2 p, vec2 c, float r) {
    return clamp(r - length(p - c) + 0.5, 0.0, 1.0);
}

// The ring's hue at p: yellow straight up, red 60 degrees counter-clockwise of it.
float RingHue(vec2 p) {
    vec2 d = p - Center;
    float theta = (d.x == 0.0 && d.y == 0.0) ? 0.0 : degrees(atan(d.y, d.x)) + 90.0;
    return fract(fract(theta / 360.0) + 1.0 / 6.0);
}

vec4 PickerBackground(vec2 p) {
    return BackgroundColor * DiscCoverage(p, Center, OuterRadius);
}

vec4 HueRing(vec2 p) {
    float d = length(p - Center);
    float coverage = clamp(d - InnerRadius + 0.5, 0.0, 1.0) * clamp(OuterRadius - d + 0.5, 0.0, 1.0);
    return vec4(PickerHSVToRGB(RingHue(p), 1.0, 1.0), 1.0) * coverage;
}

// A marker: the colour inside radius, a white rim out to outerRadius, a thin dark edge.
vec4 Marker(vec2 p, vec2 c, float radius, float outerRadius, vec3 fill) {
    float d = length(p - c);
    float inside = clamp(radius - d + 0.5, 0.0, 1.0);
    float rim = clamp(outerRadius - d + 0.5, 0.0, 1.0);
    float edge = clamp(1.0 - abs(d - outerRadius + 0.5), 0.0, 1.0);
    vec3 rimColor = mix(kMarkerRim, kMarkerEdge, edge);
    vec3 rgb = mix(rimColor, fill, inside);
    return vec4(rgb, 1.0) * rim;
}

#endif
