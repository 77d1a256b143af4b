#version 450
// The page's drop shadow along its edges: one band per edge whose texture coordinate
// runs across the shadow profile (texture 0, 256 texels, full at the page edge, zero at
// the band's outer edge).
#extension GL_GOOGLE_include_directive : require
#include "CanvasGrain.glsl"
layout(location = 0) in vec2 TexCoord;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler1D Profile;

void main() {
    Color = CanvasShadowColor(texture(Profile, TexCoord.x).r, ivec2(floor(gl_FragCoord.xy)));
}
