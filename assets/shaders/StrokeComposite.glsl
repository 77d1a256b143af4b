// The stroke composite family: the stroke buffer (unit 1) blended into the
// layer as it was before the stroke (the snapshot, unit 0), written to the
// layer. Variants choose, before including this file:
//   the family    COMPOSITE_OVER, COMPOSITE_DARKER, COMPOSITE_RYB_OVER,
//                 COMPOSITE_CROSS_FADE, COMPOSITE_GENERIC_CROSS_FADE,
//                 COMPOSITE_RYB_ADD, COMPOSITE_ERASE or COMPOSITE_ERASE_TO_WHITE;
//   ATOP          the layer's alpha is kept (preserve transparency);
//   WITH_SHAPE    the mask shape (the 576-byte block 2) limits the stroke.
// The selection (mask at unit 4, block 4) always limits it, and so does the
// paper (unit 2) when the stroke applies it here rather than per dab. The arithmetic is
// docs/painting.md, section 8; the blend formulas are the layer compositing's.
#include "BlendModes.glsl"
#include "RYBColor.glsl"
#include "PaperGrain.glsl"
#if defined(WITH_SHAPE)
#include "MaskShapeCoverage.glsl"
#endif

layout(binding = 0) uniform sampler2D Snapshot;
layout(binding = 1) uniform sampler2D StrokeBuffer;
layout(binding = 2) uniform sampler2D Paper;
layout(binding = 4) uniform sampler2D SelectionMask;

// src/tools/DabBatchBlocks.h, StrokeConstants.
layout(std140, binding = 0) uniform StrokeBlock {
    vec4 StrokeSize;   // width, height, 0, 0
    vec4 StrokeColor;  // r, g, b, stroke opacity
    vec4 StrokePaper[2];
    float StrokeOne;
    float StrokePenetration;
    float StrokeRandom;
    float StrokeMaxChannel;
    vec4 StrokeZero[2];
    int StrokeBlendCode;
    int StrokePaperOn;  // the paper is applied here
};

layout(std140, binding = 4) uniform SelectionBlock {
    ivec4 Selection;  // x: a selection is bound, y: it is inverted
};

layout(location = 0) out vec4 Color;

float StrokeLimit(ivec2 p) {
    float limit = 1.0;
    if (Selection.x != 0) {
        float m = texelFetch(SelectionMask, p, 0).r;
        limit = Selection.y != 0 ? 1.0 - m : m;
    }
#if defined(WITH_SHAPE)
    limit *= MaskShapeCoverage(gl_FragCoord.xy);
#endif
    if (StrokePaperOn != 0) {
        limit *= PaperDepthAt(Paper, StrokePaper[0], StrokePaper[1], StrokePenetration, gl_FragCoord.xy);
    }
    return limit;
}

vec4 Straight(vec4 premultiplied) {
    return BlendStraightFromPremultiplied(premultiplied);
}

// Straight colour c of weight w over dst.
vec4 NormalOver(vec4 dst, vec3 c, float w) {
    float a = w + dst.a * (1.0 - w);
    vec3 rgb = a > 0.0 ? (c * w + dst.rgb * dst.a * (1.0 - w)) / a : dst.rgb;
    return vec4(rgb, a);
}

void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 s = texelFetch(StrokeBuffer, p, 0);
#if defined(COMPOSITE_OVER) || defined(COMPOSITE_DARKER) || defined(COMPOSITE_RYB_OVER)
    // Where the stroke buffer holds nothing the layer keeps what it had: its
    // alpha only grows, so nothing of this stroke was composited there. Such
    // pixels are left alone (before the snapshot is read), and the software
    // device skips the rest for a block of them.
    if (s.a <= 0.0) {
        discard;
    }
#endif
    vec4 d = texelFetch(Snapshot, p, 0);
    float weight = clamp(StrokeColor.a, 0.0, 1.0) * StrokeLimit(p);
    float k = clamp(s.a, 0.0, 1.0) * weight;
    vec4 result;
#if defined(COMPOSITE_OVER)
    // Where the stroke laid nothing the layer stays as it was, clear pixels' colour included.
    result = k > 0.0 ? Straight(BlendModeComposite(StrokeBlendCode, d, vec4(s.rgb, k), 1.0)) : d;
#elif defined(COMPOSITE_DARKER)
    result = k > 0.0 ? NormalOver(d, d.a > 0.0 ? min(s.rgb, d.rgb) : s.rgb, k) : d;
#elif defined(COMPOSITE_RYB_OVER)
    vec4 ryb = NormalOver(vec4(RGBToRYB(d.rgb), d.a), RGBToRYB(s.rgb), k);
    result = k > 0.0 ? vec4(RYBToRGB(ryb.rgb), ryb.a) : d;
#elif defined(COMPOSITE_CROSS_FADE)
    result = mix(d, s, weight);
#elif defined(COMPOSITE_GENERIC_CROSS_FADE)
    result = Straight(BlendModeComposite(StrokeBlendCode, d, s, weight));
#elif defined(COMPOSITE_RYB_ADD)
    float a = k + d.a * (1.0 - k);
    vec3 added = min(RGBToRYB(d.rgb) + k * RGBToRYB(s.rgb), vec3(1.0));
    result = vec4(d.a > 0.0 ? RYBToRGB(added) : s.rgb, a);
#elif defined(COMPOSITE_ERASE)
    result = vec4(d.rgb, d.a * (1.0 - k));
#elif defined(COMPOSITE_ERASE_TO_WHITE)
    result = vec4(mix(d.rgb, vec3(1.0), k), d.a);
#endif
#if defined(ATOP)
    result.a = d.a;
#endif
    Color = clamp(result, 0.0, 1.0);
}
