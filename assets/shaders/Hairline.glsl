// The symmetry axis lines: a one-pixel hairline from end A to end B in the premultiplied
// colour of the 64-byte axis block (constant slot 0, target pixels), optionally dashed.
// Dashes are 6 pixels on and 4 off, counted from the centre along the line so that they
// stay put when the ends are clipped differently.
//   #extension GL_GOOGLE_include_directive : require
//   #include "Hairline.glsl"
#ifndef TAMBORELLE_HAIRLINE_GLSL
#define TAMBORELLE_HAIRLINE_GLSL

#include "InterfaceShapes.glsl"
#include "LineShapes.glsl"

layout(location = 0) out vec4 Color;

layout(std140, binding = 0) uniform AxisBlock {
    vec4 AxisColor;   // 0: premultiplied
    vec4 AxisTarget;  // 16: xy render-target size
    vec4 AxisCentre;  // 32: xy centre, zw end A
    vec4 AxisEnd;     // 48: xy end B, z handle half size
};

const float kDashOn = 6.0;
const float kDashPeriod = 10.0;

float HairlineCoverage(vec2 p) {
    return StrokeCoverage(SegmentDistance(p, AxisCentre.zw, AxisEnd.xy), 1.0);
}

// 1 on a dash, 0 between dashes, ramping over a pixel at the dash ends.
float DashCoverage(vec2 p) {
    vec2 along = AxisEnd.xy - AxisCentre.zw;
    float len = length(along);
    float t = len > 0.0 ? dot(p - AxisCentre.xy, along / len) : 0.0;
    float u = t - kDashPeriod * floor(t / kDashPeriod);
    return clamp(min(u, kDashOn - u) + 0.5, 0.0, 1.0) + clamp(u - kDashPeriod + 0.5, 0.0, 1.0);
}

#endif
