#version 450
// As the interpolated copy, written with straight (not premultiplied) alpha.
#extension GL_GOOGLE_include_directive : require
layout(location = 0) in vec2 TexCoord;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D Source;

#include "TextureCopy.glsl"
#include "InterpolatedSampling.glsl"

void main() {
    vec4 c = SampleInterpolated(TexCoord);
    Color = c.a > 0.0 ? vec4(ConvertCurve(c.rgb / c.a), c.a) : vec4(0.0);
}
