#version 450
// The premultiplied source (slot 0), converted to the destination's curve, over the
// straight-alpha pixels of texture 1 at the same target position; the result is
// straight alpha.
#extension GL_GOOGLE_include_directive : require
layout(location = 0) in vec2 TexCoord;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D Source;
layout(binding = 1) uniform sampler2D Below;

#include "TextureCopy.glsl"

void main() {
    vec4 s = ConvertPremultiplied(texture(Source, TexCoord));
    vec4 d = texelFetch(Below, ivec2(gl_FragCoord.xy), 0);
    float a = s.a + d.a * (1.0 - s.a);
    vec3 rgb = a > 0.0 ? (s.rgb + d.rgb * d.a * (1.0 - s.a)) / a : vec3(0.0);
    Color = vec4(rgb, a);
}
