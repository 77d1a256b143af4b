#version 450
// Copy with a chosen interpolation (selector at slot 1) and a transfer-curve
// conversion (slot 3) of the premultiplied source.
#extension GL_GOOGLE_include_directive : require
layout(location = 0) in vec2 TexCoord;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D Source;

#include "TextureCopy.glsl"
#include "InterpolatedSampling.glsl"

void main() {
    Color = ConvertPremultiplied(SampleInterpolated(TexCoord));
}
