// Cubic (Keys) interpolation of a texture's level 0 over a 4 x 4 texel footprint.
// a = -0.5 is the Catmull-Rom filter; a more negative a sharpens the edges.
// Texels outside the texture are transparent, or with clampEdges the nearest edge texel.
#ifndef TAMBORELLE_CUBIC_SAMPLING_GLSL
#define TAMBORELLE_CUBIC_SAMPLING_GLSL

vec4 CubicWeights(float t, float a) {
    float t2 = t * t;
    float t3 = t2 * t;
    return vec4(a * t3 - 2.0 * a * t2 + a * t, (a + 2.0) * t3 - (a + 3.0) * t2 + 1.0,
                -(a + 2.0) * t3 + (2.0 * a + 3.0) * t2 - a * t, -a * t3 + a * t2);
}

vec4 CubicTexel(sampler2D image, ivec2 p, ivec2 size, bool clampEdges) {
    if (clampEdges) {
        return texelFetch(image, clamp(p, ivec2(0), size - 1), 0);
    }
    if (p.x < 0 || p.y < 0 || p.x >= size.x || p.y >= size.y) {
        return vec4(0.0);
    }
    return texelFetch(image, p, 0);
}

vec4 SampleCubic(sampler2D image, vec2 uv, float a, bool clampEdges) {
    ivec2 size = textureSize(image, 0);
    vec2 p = uv * vec2(size) - 0.5;
    vec2 f = fract(p);
    ivec2 base = ivec2(floor(p)) - 1;
    vec4 wx = CubicWeights(f.x, a);
    vec4 wy = CubicWeights(f.y, a);
    vec4 sum = vec4(0.0);
    for (int j = 0; j < 4; ++j) {
        vec4 row = CubicTexel(image, base + ivec2(0, j), size, clampEdges) * wx.x +
                   CubicTexel(image, base + ivec2(1, j), size, clampEdges) * wx.y +
                   CubicTexel(image, base + ivec2(2, j), size, clampEdges) * wx.z +
                   CubicTexel(image, base + ivec2(3, j), size, clampEdges) * wx.w;
        sum += row * wy[j];
    }
    return sum;
}

#endif
