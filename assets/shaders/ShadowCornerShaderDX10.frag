#version 450
// The page's drop shadow round a corner: the texture coordinate runs in pixels from the
// corner (0, 0) to (blur, blur), and the shadow profile (texture 0, as bound for the
// edge bands) is read at the distance from the corner, so that the corner continues the
// edge bands without a seam.
#extension GL_GOOGLE_include_directive : require
#include "CanvasGrain.glsl"
layout(location = 0) in vec2 TexCoord;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler1D Profile;

layout(std140, binding = 0) uniform ShadowCornerBlock {
    vec4 Unused; // 0
    float Blur;  // 16: the shadow's width in pixels
};

void main() {
    float d = length(TexCoord) / max(Blur, 1e-4);
    // The bands map texel 0 to the edge and texel 255 to the outer end, as here.
    float u = min(d, 1.0) * (255.0 / 256.0);
    float profile = d < 1.0 ? texture(Profile, u).r : 0.0;
    Color = CanvasShadowColor(profile, ivec2(floor(gl_FragCoord.xy)));
}
