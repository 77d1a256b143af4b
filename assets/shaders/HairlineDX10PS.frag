#version 450
// A solid hairline from end A to end B.
#extension GL_GOOGLE_include_directive : require
#include "Hairline.glsl"

void main() {
    Color = AxisColor * HairlineCoverage(gl_FragCoord.xy);
}
