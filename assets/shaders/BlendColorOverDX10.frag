#version 450
// The source over the backdrop.
#extension GL_GOOGLE_include_directive : require
#include "PaintBlendInputs.glsl"

void main() {
    vec4 s = WeightedSource();
    vec4 d = WeightedBackdrop();
    Color = s + d * (1.0 - s.a);
}
