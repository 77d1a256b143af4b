#version 450
// A dashed hairline from end A to end B that leaves out the centre handle and two pixels
// round it, for a second axis crossing the one that draws the handle.
#extension GL_GOOGLE_include_directive : require
#include "Hairline.glsl"

void main() {
    vec2 p = gl_FragCoord.xy;
    float gap = EdgeCoverage(length(p - AxisCentre.xy) - (AxisEnd.z + 2.0));
    Color = AxisColor * (HairlineCoverage(p) * DashCoverage(p) * gap);
}
