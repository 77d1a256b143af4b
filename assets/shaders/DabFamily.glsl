// The dab family: up to four dabs of a batch laid, in lane order, over the
// destination copy (unit 0). Variants choose, before including this file:
//   the tip      TIP_GAUSS (the profile texture at unit 1) or TIP_CONE;
//   the operation OP_MASK_ACCUM, OP_SOLID, OP_DARKER, OP_DENSITY_ADD or
//                 OP_DENSITY_BLEND.
// The arithmetic is docs/painting.md, sections 1, 2, 4, 5 and 7.
#include "DabConstants.glsl"

layout(binding = 0) uniform sampler2D Destination;
#if defined(TIP_GAUSS)
layout(binding = 1) uniform sampler1D TipProfile;
#endif

layout(location = 0) out vec4 Color;

// The profile's 256 entries hold the curve at j / 255; read linearly between them.
float ProfileAt(float u) {
#if defined(TIP_GAUSS)
    return texture(TipProfile, (u * 255.0 + 0.5) / 256.0).r;
#else
    return 1.0 - u;
#endif
}

// Coverage times edge smoothing of dab i at pixel centre p, and the tilt
// shading weight across the dab.
float DabCoverage(int i, vec2 p, out float shade) {
    vec2 d = p - DabCenter[i].xy;
    vec2 q = vec2(CosAngle[i] * d.x - SinAngle[i] * d.y, SinAngle[i] * d.x + CosAngle[i] * d.y);
    vec2 qr = vec2(q.x / Roundness[i], q.y);
    float s = length(qr);
    float outer = OuterRadius[i];
    shade = clamp(0.5 + q.y / (2.0 * outer), 0.0, 1.0);
    float hardness = mix(Hardness[i], HardnessTilt[i], shade);
    float core = Radius[i] * hardness;
    float u = clamp((s - core) / max(outer - core, 1e-4), 0.0, 1.0);
    float edge = clamp(outer - s + 0.5, 0.0, 1.0);
    return ProfileAt(u) * edge;
}

vec3 Density(vec3 c) {
    return min(-log2(max(c, vec3(0.001))) * 0.30102999566398120, vec3(3.0));  // -log10
}

vec3 FromDensity(vec3 density) {
    return exp2(-density * 3.32192809488736235);  // 10^-density
}

vec4 LayDab(int i, vec4 dst, vec2 p) {
    float shade;
    float m = DabCoverage(i, p, shade);
    float opacity = mix(TipOpacity[i], TipOpacityTilt[i], shade);
    float accumulation = mix(Accumulation[i], AccumulationTilt[i], shade);
    float alpha = m * opacity;
    float w = accumulation * alpha;
    vec3 c = DabColor[i].rgb;
#if defined(OP_MASK_ACCUM)
    return vec4(dst.rgb, dst.a + accumulation * max(alpha - dst.a, 0.0));
#elif defined(OP_SOLID)
    float a = dst.a + accumulation * max(alpha - dst.a, 0.0);
    vec3 rgb = a > 0.0 ? (dst.rgb * dst.a + c * (a - dst.a)) / a : dst.rgb;
    return vec4(rgb, a);
#elif defined(OP_DARKER) || defined(OP_DENSITY_ADD) || defined(OP_DENSITY_BLEND)
    float a = w + dst.a * (1.0 - w);
#if defined(OP_DARKER)
    vec3 laid = dst.a > 0.0 ? min(c, dst.rgb) : c;
    vec3 rgb = a > 0.0 ? (laid * w + dst.rgb * dst.a * (1.0 - w)) / a : dst.rgb;
#else
    vec3 under = dst.a * Density(dst.rgb);
#if defined(OP_DENSITY_ADD)
    vec3 density = min(under + w * c, vec3(3.0));
#else
    vec3 density = under + w * (c - under);
#endif
    vec3 rgb = w > 0.0 || dst.a > 0.0 ? FromDensity(density) : dst.rgb;
#endif
    return vec4(rgb, a);
#endif
}

void main() {
    vec2 p = gl_FragCoord.xy;
    vec4 color = texelFetch(Destination, ivec2(p), 0);
    for (int i = 0; i < DabCount && i < 4; ++i) {
        color = LayDab(i, color, p);
    }
    Color = clamp(color, 0.0, 1.0);
}
