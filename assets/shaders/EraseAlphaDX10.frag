#version 450
// The backdrop erased by the source's coverage.
#extension GL_GOOGLE_include_directive : require
#include "PaintBlendInputs.glsl"

void main() {
    vec4 s = WeightedSource();
    vec4 d = WeightedBackdrop();
    Color = d * (1.0 - s.a);
}
