#version 450
// A marquee shape merged into the selection mask: combine.
#extension GL_GOOGLE_include_directive : require
#define MASK_MODE 1
#define MASK_SHAPE 1
#include "MaskOperations.glsl"

layout(binding = 0) uniform sampler2D PreviousMask;  // the mask as it was (unread when replacing)

void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    float previous = MASK_MODE == 0 ? 0.0 : texelFetch(PreviousMask, p, 0).r;
    WriteMergedMask(previous, ShapeCoverage(gl_FragCoord.xy) * MaskValue);
}
