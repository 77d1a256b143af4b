#version 450
// Edge pass of the fill smoothing: marks where the alpha-only fill mask steps between a
// pixel and its left (red) or upper (green) neighbour. Steps much smaller than another
// step next to them are not marked, so that only the dominant edge of a corner is
// followed. Pixels without an edge keep the target's cleared value.
#extension GL_GOOGLE_include_directive : require
#include "EdgeSmoothing.glsl"
layout(location = 0) in vec2 TexCoord;
layout(location = 0) out vec4 Edges;
layout(binding = 0) uniform sampler2D Mask;  // alpha only: the coverage is in .a

float MaskAt(ivec2 p) {
    return texelFetch(Mask, ClampedTexel(Mask, p), 0).a;
}

void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    float centre = MaskAt(p);
    float left = MaskAt(p + ivec2(-1, 0));
    float top = MaskAt(p + ivec2(0, -1));
    vec2 delta = abs(centre - vec2(left, top));
    vec2 edges = step(vec2(kEdgeThreshold), delta);
    if (edges.x + edges.y == 0.0) {
        discard;
    }
    float right = MaskAt(p + ivec2(1, 0));
    float bottom = MaskAt(p + ivec2(0, 1));
    vec2 maxDelta = max(delta, abs(centre - vec2(right, bottom)));
    float leftLeft = MaskAt(p + ivec2(-2, 0));
    float topTop = MaskAt(p + ivec2(0, -2));
    maxDelta = max(maxDelta, abs(vec2(left, top) - vec2(leftLeft, topTop)));
    float largest = max(maxDelta.x, maxDelta.y);
    edges *= step(vec2(largest), kLocalContrastFactor * delta);
    Edges = vec4(edges, 0.0, 1.0);
}
