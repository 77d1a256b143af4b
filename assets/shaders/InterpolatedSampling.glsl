// Sampling the image of slot 0 (the including shader declares it as Source) with the
// interpolation kind of the selector block (slot 1).
#ifndef TAMBORELLE_INTERPOLATED_SAMPLING_GLSL
#define TAMBORELLE_INTERPOLATED_SAMPLING_GLSL

layout(std140, binding = 1) uniform SelectorBlock {
    uvec4 Selector;  // x: interpolation kind
};

// Interpolation kinds: 0 and 1 take one sample through the bound sampler (point or
// linear); 2 is a bicubic (Catmull-Rom) filter; 5, 7 and 9 average an n x n grid over
// the destination pixel's footprint (for strong reductions).
vec4 CubicWeights(float t) {
    float t2 = t * t;
    float t3 = t2 * t;
    return vec4(-0.5 * t3 + t2 - 0.5 * t, 1.5 * t3 - 2.5 * t2 + 1.0, -1.5 * t3 + 2.0 * t2 + 0.5 * t,
                0.5 * t3 - 0.5 * t2);
}

vec4 FetchBorder(ivec2 p, ivec2 size) {
    if (p.x < 0 || p.y < 0 || p.x >= size.x || p.y >= size.y) {
        return vec4(0.0);
    }
    return texelFetch(Source, p, 0);
}

vec4 SampleBicubic(vec2 uv) {
    ivec2 size = textureSize(Source, 0);
    vec2 p = uv * vec2(size) - 0.5;
    vec2 f = fract(p);
    ivec2 base = ivec2(floor(p)) - 1;
    vec4 wx = CubicWeights(f.x);
    vec4 wy = CubicWeights(f.y);
    vec4 sum = vec4(0.0);
    for (int j = 0; j < 4; ++j) {
        vec4 row = FetchBorder(base + ivec2(0, j), size) * wx.x + FetchBorder(base + ivec2(1, j), size) * wx.y +
                   FetchBorder(base + ivec2(2, j), size) * wx.z + FetchBorder(base + ivec2(3, j), size) * wx.w;
        sum += row * wy[j];
    }
    return sum;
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
