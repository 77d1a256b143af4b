#version 450
// Blend pass of the fill smoothing: every pixel mixes with the neighbour across the
// stronger of its four edge weights (its own upper and left edges, the right
// neighbour's left edge and the lower neighbour's upper edge) by a linear fetch between
// the two. Pixels without weight come through unchanged.
// Bindings: slot 0 the premultiplied colour mask (linear sampler), slot 1 the weights.
#extension GL_GOOGLE_include_directive : require
#include "EdgeSmoothing.glsl"
layout(location = 0) in vec2 TexCoord;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D ColorMask;
layout(binding = 1) uniform sampler2D WeightsTexture;

void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 a;
    a.x = texelFetch(WeightsTexture, ClampedTexel(WeightsTexture, p + ivec2(1, 0)), 0).a;  // right
    a.y = texelFetch(WeightsTexture, ClampedTexel(WeightsTexture, p + ivec2(0, 1)), 0).g;  // below
    a.wz = texelFetch(WeightsTexture, p, 0).rb;  // above, left
    if (dot(a, vec4(1.0)) < 1e-5) {
        Color = texelFetch(ColorMask, p, 0);
        return;
    }
    bool horizontal = max(a.x, a.z) > max(a.y, a.w);
    vec4 blendOffset = horizontal ? vec4(a.x, 0.0, a.z, 0.0) : vec4(0.0, a.y, 0.0, a.w);
    vec2 blendWeight = horizontal ? a.xz : a.yw;
    blendWeight /= dot(blendWeight, vec2(1.0));
    vec4 coord = TexCoord.xyxy + blendOffset * vec4(Metrics.xy, -Metrics.xy);
    Color = blendWeight.x * textureLod(ColorMask, coord.xy, 0.0) + blendWeight.y * textureLod(ColorMask, coord.zw, 0.0);
}
