// Shared parts of the colour fills of a layer: the layer's own pixels (a copy,
// slot 0, straight alpha), the selection coverage (mask at slot 4, block at slot
// 4: x = 1 a selection is bound, y = 1 it is inverted) and the three ways a
// premultiplied fill colour with a coverage meets a straight pixel.
layout(location = 0) in vec2 TexCoord;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D Source;
layout(binding = 4) uniform sampler2D SelectionMask;

layout(std140, binding = 4) uniform SelectionBlock {
    ivec4 Selection;
};

vec4 LayerPixel() {
    return texelFetch(Source, ivec2(gl_FragCoord.xy), 0);
}

float SelectionCoverage() {
    if (Selection.x == 0) {
        return 1.0;
    }
    float m = texelFetch(SelectionMask, ivec2(gl_FragCoord.xy), 0).r;
    return Selection.y != 0 ? 1.0 - m : m;
}

// The colour painted on the pixel's own alpha: the alpha stays.
vec4 FillAtop(vec4 d, vec4 colorP, float m) {
    float a = colorP.a * m;
    return vec4(colorP.rgb * m + d.rgb * (1.0 - a), d.a);
}

// The colour over the pixel.
vec4 FillOver(vec4 d, vec4 colorP, float m) {
    float a = colorP.a * m;
    float outA = a + d.a * (1.0 - a);
    vec3 rgb = outA > 0.0 ? (colorP.rgb * m + d.rgb * d.a * (1.0 - a)) / outA : vec3(0.0);
    return vec4(rgb, outA);
}

// The coverage taken out of the pixel's alpha.
vec4 EraseCoverage(vec4 d, float m) {
    return vec4(d.rgb, d.a * (1.0 - m));
}
