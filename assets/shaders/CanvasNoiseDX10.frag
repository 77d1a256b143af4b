#version 450
// The canvas backdrop (pasteboard): the backdrop colour with a fine fixed grain that
// brightens or darkens each pixel by up to half the grain amount of its value, so that
// the surface reads as a material rather than a flat fill.
#extension GL_GOOGLE_include_directive : require
#include "CanvasGrain.glsl"
layout(location = 0) out vec4 Color;

layout(std140, binding = 0) uniform CanvasNoiseBlock {
    vec4 BackdropColor; // 0: red, green, blue, alpha (1)
    vec2 TargetSize;    // 16
    vec2 GrainOrigin;   // 24: pixel the grain is anchored at
    float GrainAmount;  // 32
};

void main() {
    ivec2 pixel = ivec2(floor(gl_FragCoord.xy - GrainOrigin));
    float grain = 1.0 + GrainAmount * (CanvasGrain(pixel) - 0.5);
    vec3 rgb = clamp(BackdropColor.rgb * grain, 0.0, 1.0);
    Color = vec4(rgb * BackdropColor.a, BackdropColor.a);
}
