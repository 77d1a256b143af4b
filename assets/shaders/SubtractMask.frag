#version 450
// A mask merged into the selection mask: subtract.
#extension GL_GOOGLE_include_directive : require
#define MASK_MODE 3
#include "MaskOperations.glsl"

layout(binding = 0) uniform sampler2D NewMask;       // one channel, the image's size
layout(binding = 1) uniform sampler2D PreviousMask;  // the mask as it was (unread when replacing)

void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    float previous = MASK_MODE == 0 ? 0.0 : texelFetch(PreviousMask, p, 0).r;
    WriteMergedMask(previous, texelFetch(NewMask, p, 0).r * MaskValue);
}
