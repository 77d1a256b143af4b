#version 450
// A dashed hairline from end A to end B and, about the centre, a one-pixel circle of the
// handle half size (the centre handle; none when that size is 0).
#extension GL_GOOGLE_include_directive : require
#include "Hairline.glsl"

void main() {
    vec2 p = gl_FragCoord.xy;
    float line = HairlineCoverage(p) * DashCoverage(p);
    float ring = AxisEnd.z > 0.0 ? StrokeCoverage(abs(length(p - AxisCentre.xy) - AxisEnd.z), 1.0) : 0.0;
    Color = AxisColor * max(line, ring);
}
