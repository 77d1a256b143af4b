#version 450
// A filled lasso path merged into the selection mask: replace.
#extension GL_GOOGLE_include_directive : require
#define MASK_MODE 0
#include "MaskOperations.glsl"

layout(binding = 0) uniform sampler2D ShapeAlpha;    // the filled path's coverage in alpha
layout(binding = 1) uniform sampler2D PreviousMask;  // the mask as it was (unread when replacing)

void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    float previous = MASK_MODE == 0 ? 0.0 : texelFetch(PreviousMask, p, 0).r;
    WriteMergedMask(previous, texelFetch(ShapeAlpha, p, 0).a);
}
