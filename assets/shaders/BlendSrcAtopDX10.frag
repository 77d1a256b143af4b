#version 450
// The source atop the backdrop (it shows only where the backdrop has paint).
#extension GL_GOOGLE_include_directive : require
#include "PaintBlendInputs.glsl"

void main() {
    vec4 s = WeightedSource();
    vec4 d = WeightedBackdrop();
    Color = s * d.a + d * (1.0 - s.a);
}
