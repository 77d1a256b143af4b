// The dab family: the dabs of up to DAB_BATCHES batches laid, batch by batch
// and in lane order, over the destination copy (unit 0). Variants choose,
// before including this file:
//   the tip       TIP_GAUSS (the profile texture at unit 1), TIP_CONE or
//                 TIP_IMAGE (the tip image at unit 4, its mip level per lane);
//   PAPER         the paper height (unit 2) limits the dab by its penetration;
//   the operation OP_MASK_ACCUM, OP_NORMAL, OP_SOLID, OP_DARKER, OP_DENSITY_ADD,
//                 OP_DENSITY_BLEND, OP_RYB_NORMAL, OP_RYB_SOLID, or one of the
//                 pickup operations OP_WET and OP_BLENDER (one dab; RYB_MIX
//                 mixes them in red-yellow-blue).
// The pickup operations draw the dab's rectangle of the canvas (unit 0) into
// the pickup window: output 0 is the painted canvas, output 1 the new pickup,
// read from the brush's load (unit 3) at the same place.
// The arithmetic is docs/painting.md, sections 1 to 7.
#include "DabConstants.glsl"
#include "RYBColor.glsl"

#if defined(OP_WET) || defined(OP_BLENDER)
#define DAB_PICKUP
#endif

layout(binding = 0) uniform sampler2D Destination;
#if defined(TIP_GAUSS)
layout(binding = 1) uniform sampler1D TipProfile;
#elif defined(TIP_IMAGE)
layout(binding = 4) uniform sampler2D TipImage;
#endif
#if defined(PAPER)
#include "PaperGrain.glsl"
layout(binding = 2) uniform sampler2D Paper;
#endif

#if defined(DAB_PICKUP)
layout(binding = 3) uniform sampler2D Pickup;
layout(location = 0) in vec2 TexCoord;
layout(location = 0) out vec4 Color;
layout(location = 1) out vec4 PickupOut;
#else
layout(location = 0) out vec4 Color;
#endif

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
float DabCoverage(int b, int i, vec2 p, out float shade) {
    vec2 d = p - Batches[b].DabCenter[i].xy;
    float ca = Batches[b].CosAngle[i];
    float sa = Batches[b].SinAngle[i];
    vec2 q = vec2(ca * d.x - sa * d.y, sa * d.x + ca * d.y);
    vec2 qr = vec2(q.x / Batches[b].Roundness[i], q.y);
    float s = length(qr);
    float outer = Batches[b].OuterRadius[i];
    shade = clamp(0.5 + q.y / (2.0 * outer), 0.0, 1.0);
    float edge = clamp(outer - s + 0.5, 0.0, 1.0);
#if defined(TIP_IMAGE)
    vec2 t = (qr * Batches[b].DabFlips[i].xy) / (2.0 * outer) + 0.5;
    t = (t - 0.5) * Batches[b].TipInfo.zw + 0.5;
    bool inside = all(greaterThanEqual(t, vec2(0.0))) && all(lessThanEqual(t, vec2(1.0)));
    return inside ? textureLod(TipImage, t, Batches[b].TipMipLevel[i]).r * edge : 0.0;
#else
    float hardness = mix(Batches[b].Hardness[i], Batches[b].HardnessTilt[i], shade);
    float core = Batches[b].Radius[i] * hardness;
    float u = clamp((s - core) / max(outer - core, 1e-4), 0.0, 1.0);
    return ProfileAt(u) * edge;
#endif
}

// How far into the paper's grain the dab reaches: 1 without paper.
float PaperDepth(int b, int i, vec2 p, float shade) {
#if defined(PAPER)
    float penetration = mix(Batches[b].Penetration[i], Batches[b].PenetrationTilt[i], shade);
    return PaperDepthAt(Paper, Batches[b].PaperMatrix[i], Batches[b].PaperParams[i], penetration, p);
#else
    return 1.0;
#endif
}

vec3 Density(vec3 c) {
    return min(-log2(max(c, vec3(0.001))) * 0.30102999566398120, vec3(3.0));  // -log10
}

vec3 FromDensity(vec3 density) {
    return exp2(-density * 3.32192809488736235);  // 10^-density
}

// Straight colour c of weight w over dst.
vec4 NormalOver(vec4 dst, vec3 c, float w) {
    float a = w + dst.a * (1.0 - w);
    vec3 rgb = a > 0.0 ? (c * w + dst.rgb * dst.a * (1.0 - w)) / a : dst.rgb;
    return vec4(rgb, a);
}

// Colour c raising dst's alpha toward alpha at the accumulation's pace.
vec4 SolidOver(vec4 dst, vec3 c, float alpha, float accumulation) {
    float a = dst.a + accumulation * max(alpha - dst.a, 0.0);
    vec3 rgb = a > 0.0 ? (dst.rgb * dst.a + c * (a - dst.a)) / a : dst.rgb;
    return vec4(rgb, a);
}

#if !defined(DAB_PICKUP)
vec4 LayDab(int b, int i, vec4 dst, vec2 p) {
    float shade;
    float m = DabCoverage(b, i, p, shade);
    float opacity = mix(Batches[b].TipOpacity[i], Batches[b].TipOpacityTilt[i], shade);
    float accumulation = mix(Batches[b].Accumulation[i], Batches[b].AccumulationTilt[i], shade);
    float alpha = m * opacity * PaperDepth(b, i, p, shade);
    float w = accumulation * alpha;
    vec3 c = Batches[b].DabColor[i].rgb;
#if defined(OP_MASK_ACCUM)
    return vec4(dst.rgb, dst.a + accumulation * max(alpha - dst.a, 0.0));
#elif defined(OP_NORMAL)
    return NormalOver(dst, c, w);
#elif defined(OP_SOLID)
    return SolidOver(dst, c, alpha, accumulation);
#elif defined(OP_RYB_NORMAL)
    vec4 r = NormalOver(vec4(RGBToRYB(dst.rgb), dst.a), RGBToRYB(c), w);
    return vec4(RYBToRGB(r.rgb), r.a);
#elif defined(OP_RYB_SOLID)
    vec4 r = SolidOver(vec4(RGBToRYB(dst.rgb), dst.a), RGBToRYB(c), alpha, accumulation);
    return vec4(RYBToRGB(r.rgb), r.a);
#elif defined(OP_DARKER)
    return NormalOver(dst, dst.a > 0.0 ? min(c, dst.rgb) : c, w);
#elif defined(OP_DENSITY_ADD) || defined(OP_DENSITY_BLEND)
    // A dab that does not reach the pixel leaves it as it is; one that does
    // adds to (or blends with) the density of the paint there, a clear pixel
    // holding none.
    if (!(w > 0.0)) {
        return dst;
    }
    float a = w + dst.a * (1.0 - w);
    vec3 under = dst.a > 0.0 ? Density(dst.rgb) : vec3(0.0);
#if defined(OP_DENSITY_ADD)
    vec3 density = min(under + w * c, vec3(3.0));
#else
    vec3 density = under + w * (c - under);
#endif
    return vec4(FromDensity(density), a);
#endif
}

#if defined(OP_MASK_ACCUM) || defined(OP_NORMAL) || defined(OP_SOLID) || defined(OP_DARKER)
// These operations leave a pixel the dab does not cover as it was: such a dab
// is skipped there (a pass of many batches covers much that each dab misses).
#define SKIP_UNCOVERED
#endif

// Whether pixel centre p lies past dab i's soft edge, where its coverage is 0:
// the tip is no wider than its outer radius across the roundness.
bool Uncovered(int b, int i, vec2 p) {
    vec2 d = p - Batches[b].DabCenter[i].xy;
    float reach = (Batches[b].OuterRadius[i] + 0.5) * max(Batches[b].Roundness[i], 1.0);
    return dot(d, d) > reach * reach;
}

// A batch's result as the target stores it, so a pass of many batches leaves
// what one pass per batch would: steps of 1 / StoreSteps, half floats (-1),
// or as it is (0).
vec4 AsStored(vec4 c) {
    c = clamp(c, 0.0, 1.0);
    if (StoreSteps > 0) {
        float steps = float(StoreSteps);
        return roundEven(c * steps) * (1.0 / steps);
    }
    if (StoreSteps < 0) {
        return vec4(unpackHalf2x16(packHalf2x16(c.xy)), unpackHalf2x16(packHalf2x16(c.zw)));
    }
    return c;
}

#if defined(DAB_ONE_PER_QUAD)
// The blended pass with many dabs in one draw: each dab is its own quad, and
// the quad's first texture coordinate names its lane, batch * 4 + lane. Every
// dab lays its mask at accumulation 1, so the quad returns the dab's alpha as
// the target stores it and the target's max blending keeps the larger value:
// what the batch laid in lane order and rounded once leaves.
layout(location = 0) in vec2 TexCoord;

void main() {
    vec2 p = gl_FragCoord.xy;
    int k = int(TexCoord.x + 0.5);
    int b = k >> 2;
    int i = k & 3;
    if (Uncovered(b, i, p)) {
        discard;
    }
    Color = vec4(0.0, 0.0, 0.0, AsStored(LayDab(b, i, vec4(0.0), p)).a);
}
#else
// The loops test their condition at their end: the software device runs a
// loop's body once more, with every pixel masked off, before a test at its top
// ends it, which would cost a whole dab per batch and per pass.
void main() {
    vec2 p = gl_FragCoord.xy;
#if defined(SKIP_UNCOVERED)
    // A pixel that no dab of the pass reaches keeps what the target holds, so
    // it is left alone; the software device then skips the rest of the shader
    // for a block whose pixels all are.
    bool reached = false;
    int rb = 0;
    do {
        int count = min(Batches[rb].DabCount, 4);
        int ri = 0;
        do {
            reached = reached || !Uncovered(rb, ri, p);
            ++ri;
        } while (ri < count);
        ++rb;
    } while (rb < DAB_BATCHES && Batches[min(rb, DAB_BATCHES - 1)].DabCount > 0);
    if (!reached) {
        discard;
    }
#endif
#if defined(DAB_MAX_BLEND)
    // Every dab of the pass lays its mask with accumulation 1, M' = max(M, alpha):
    // the pass returns the largest alpha of its dabs here and the target's
    // blending keeps the larger of it and what the target holds, so the
    // target is never read and the pass's batches may be drawn in any order.
    vec4 color = vec4(0.0);
#else
    vec4 color = texelFetch(Destination, ivec2(p), 0);
#endif
    if (Batches[0].DabCount > 0) {
        int b = 0;
        do {
            int count = min(Batches[b].DabCount, 4);
            int i = 0;
            do {
#if defined(SKIP_UNCOVERED)
                if (!Uncovered(b, i, p)) {
                    color = LayDab(b, i, color, p);
                }
#else
                color = LayDab(b, i, color, p);
#endif
                ++i;
            } while (i < count);
            color = AsStored(color);
            ++b;
        } while (b < DAB_BATCHES && Batches[min(b, DAB_BATCHES - 1)].DabCount > 0);
    }
#if defined(DAB_MAX_BLEND)
    Color = vec4(0.0, 0.0, 0.0, color.a);  // the colour channels keep the target's
#else
    Color = color;
#endif
}
#endif
#else
// In red-yellow-blue, or as they are.
vec3 ToMix(vec3 c) {
#if defined(RYB_MIX)
    return RGBToRYB(c);
#else
    return c;
#endif
}

vec3 FromMix(vec3 c) {
#if defined(RYB_MIX)
    return RYBToRGB(c);
#else
    return c;
#endif
}

void main() {
    // The fragment is in the pickup window; the quad's coordinates give the canvas pixel.
    vec2 p = floor(TexCoord * TargetSize) + 0.5;
    vec4 dst = texelFetch(Destination, ivec2(p), 0);
    vec4 load = texelFetch(Pickup, ivec2(gl_FragCoord.xy), 0);
    float shade;
    float m = DabCoverage(0, 0, p, shade);
    float opacity = mix(Batches[0].TipOpacity[0], Batches[0].TipOpacityTilt[0], shade);
    float accumulation = mix(Batches[0].Accumulation[0], Batches[0].AccumulationTilt[0], shade);
    float alpha = m * opacity * PaperDepth(0, 0, p, shade);
    float bleed = Batches[0].Bleed;
    float resaturation = Batches[0].Resaturation;
    vec3 canvas = ToMix(dst.rgb);
    vec3 picked = ToMix(load.rgb);
#if defined(OP_BLENDER)
    // The blender lays only the paint it carries, as much as the load holds,
    // and takes up the canvas by its coverage: blank canvas thins the load.
    vec3 laid = picked;
    float w = accumulation * alpha * Batches[0].DabColor[0].a * load.a;
#else
    vec3 laid = mix(picked, ToMix(Batches[0].DabColor[0].rgb), resaturation);
    float w = accumulation * alpha * Batches[0].DabColor[0].a;
#endif
    vec4 painted = NormalOver(vec4(canvas, dst.a), laid, w);
    Color = clamp(vec4(FromMix(painted.rgb), painted.a), 0.0, 1.0);
#if defined(OP_BLENDER)
    float carried = mix(load.a, mix(load.a, dst.a, bleed), m);
    vec3 carriedColor = mix(picked * load.a, mix(picked * load.a, canvas * dst.a, bleed), m);
    vec3 load2 = carried > 0.0 ? carriedColor / carried : picked;
    PickupOut = clamp(vec4(FromMix(load2), carried), 0.0, 1.0);
#else
    vec3 load2 = mix(picked, mix(laid, canvas, bleed), m);
    PickupOut = clamp(vec4(FromMix(load2), max(load.a, m)), 0.0, 1.0);
#endif
}
#endif
