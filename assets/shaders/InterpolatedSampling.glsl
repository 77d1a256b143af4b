// Sampling the image of slot 0 (the including shader declares it as Source) with the
// interpolation kind of the selector block (slot 1).
#ifndef TAMBORELLE_INTERPOLATED_SAMPLING_GLSL
#define TAMBORELLE_INTERPOLATED_SAMPLING_GLSL

layout(std140, binding = 1) uniform SelectorBlock {
    uvec4 Selector;  // x: interpolation kind
};

#include "CubicSampling.glsl"

// Interpolation kinds: 0 and 1 take one sample through the bound sampler (point or
// linear); 2 is a bicubic (Catmull-Rom) filter; 5, 7 and 9 average an n x n grid over
// the destination pixel's footprint (for strong reductions).

vec4 SampleBicubic(vec2 uv) {
    return SampleCubic(Source, uv, -0.5, false);
}

vec4 SampleGrid(vec2 uv, int n) {
    vec2 dx = dFdx(uv);
    vec2 dy = dFdy(uv);
    vec4 sum = vec4(0.0);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            vec2 o = (vec2(float(i), float(j)) + 0.5) / float(n) - 0.5;
            sum += texture(Source, uv + o.x * dx + o.y * dy);
        }
    }
    return sum / float(n * n);
}

vec4 SampleInterpolated(vec2 uv) {
    uint kind = Selector.x;
    if (kind == 2u) {
        vec4 c = SampleBicubic(uv);
        c.a = clamp(c.a, 0.0, 1.0);
        return vec4(clamp(c.rgb, vec3(0.0), vec3(c.a)), c.a);
    }
    if (kind == 5u || kind == 7u || kind == 9u) {
        return SampleGrid(uv, int(kind));
    }
    return texture(Source, uv);
}

#endif
