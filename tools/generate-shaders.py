#!/usr/bin/env python3
"""Writes the shader files that share code (transfer curves, the matte family) into
assets/shaders. GL compiles each file on its own, so the shared parts are pasted in."""
import pathlib

OUT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "shaders"

CURVES = """
// Transfer curves. Mode 0 is linear light; every other mode is a power segment
// ((v + a) / (1 + a))^gamma above the threshold and a linear segment v / b below it.
float DecodeChannel(float v, uint mode, float a, float b, float c, float gamma) {
    if (mode == 0u) {
        return v;
    }
    float s = sign(v);
    v = abs(v);
    float lin = (v <= c && b > 0.0) ? v / b : pow((v + a) / (1.0 + a), gamma);
    return s * lin;
}

float EncodeChannel(float v, uint mode, float a, float b, float d, float gamma) {
    if (mode == 0u) {
        return v;
    }
    float s = sign(v);
    v = abs(v);
    float enc = (v <= d) ? v * b : (1.0 + a) * pow(v, 1.0 / gamma) - a;
    return s * enc;
}

// Straight colour from the source's curve into the destination's.
vec3 ConvertCurve(vec3 rgb) {
    if (SourceCurveMode == DestinationCurveMode && SourceA == DestinationA && SourceB == DestinationB &&
        SourceGamma == DestinationGamma) {
        return rgb;
    }
    vec3 lin = vec3(DecodeChannel(rgb.r, SourceCurveMode, SourceA, SourceB, SourceC, SourceGamma),
                    DecodeChannel(rgb.g, SourceCurveMode, SourceA, SourceB, SourceC, SourceGamma),
                    DecodeChannel(rgb.b, SourceCurveMode, SourceA, SourceB, SourceC, SourceGamma));
    return vec3(EncodeChannel(lin.r, DestinationCurveMode, DestinationA, DestinationB, DestinationD, DestinationGamma),
                EncodeChannel(lin.g, DestinationCurveMode, DestinationA, DestinationB, DestinationD, DestinationGamma),
                EncodeChannel(lin.b, DestinationCurveMode, DestinationA, DestinationB, DestinationD, DestinationGamma));
}

// Premultiplied colour converted with its straight channels.
vec4 ConvertPremultiplied(vec4 c) {
    if (c.a <= 0.0) {
        return vec4(0.0);
    }
    return vec4(ConvertCurve(c.rgb / c.a) * c.a, c.a);
}
"""

COPY_BLOCK = """
layout(std140, binding = 3) uniform TextureCopyBlock {
    float SourceB;               // 0
    float SourceC;               // 4
    float SourceA;               // 8
    float SourceGamma;           // 12
    float DestinationB;          // 16
    float DestinationD;          // 20
    float DestinationA;          // 24
    float DestinationGamma;      // 28
    uint SourceCurveMode;        // 32
    uint DestinationCurveMode;   // 36
};
"""

SELECTOR_BLOCK = """
layout(std140, binding = 1) uniform SelectorBlock {
    uvec4 Selector;  // x: interpolation kind
};
"""

INTERPOLATE = """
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
"""

HEAD = "#version 450\n"


def write(name, text):
    (OUT / name).write_text(text)


def copies():
    write("InterpolatedCopyDX10.frag", HEAD + """// Copy with a chosen interpolation (selector at slot 1) and a transfer-curve
// conversion (slot 3) of the premultiplied source.
layout(location = 0) in vec2 TexCoord;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D Source;
""" + SELECTOR_BLOCK + COPY_BLOCK + CURVES + INTERPOLATE + """
void main() {
    Color = ConvertPremultiplied(SampleInterpolated(TexCoord));
}
""")
    write("RemovePreMulCopyDX10.frag", HEAD + """// As the interpolated copy, written with straight (not premultiplied) alpha.
layout(location = 0) in vec2 TexCoord;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D Source;
""" + SELECTOR_BLOCK + COPY_BLOCK + CURVES + INTERPOLATE + """
void main() {
    vec4 c = SampleInterpolated(TexCoord);
    Color = c.a > 0.0 ? vec4(ConvertCurve(c.rgb / c.a), c.a) : vec4(0.0);
}
""")
    write("PremultipliedCopyDX10.frag", HEAD + """// Copy of a straight-alpha source into premultiplied pixels, with a transfer-curve
// conversion (slot 3).
layout(location = 0) in vec2 TexCoord;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D Source;
""" + COPY_BLOCK + CURVES + """
void main() {
    vec4 c = texture(Source, TexCoord);
    Color = vec4(ConvertCurve(c.rgb) * c.a, c.a);
}
""")
    write("CompositePremulOverStraight.frag", HEAD + """// The premultiplied source (slot 0), converted to the destination's curve, over the
// straight-alpha pixels of texture 1 at the same target position; the result is
// straight alpha.
layout(location = 0) in vec2 TexCoord;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D Source;
layout(binding = 1) uniform sampler2D Below;
""" + COPY_BLOCK + CURVES + """
void main() {
    vec4 s = ConvertPremultiplied(texture(Source, TexCoord));
    vec4 d = texelFetch(Below, ivec2(gl_FragCoord.xy), 0);
    float a = s.a + d.a * (1.0 - s.a);
    vec3 rgb = a > 0.0 ? (s.rgb + d.rgb * d.a * (1.0 - s.a)) / a : vec3(0.0);
    Color = vec4(rgb, a);
}
""")


MATTE_BLOCK = """
layout(std140, binding = 0) uniform MatteBlock {
    vec4 GridColor1;             // 0, premultiplied
    vec4 GridColor2;             // 16
    vec4 Background1;            // 32: the colour, or the first checker colour
    vec4 Background2;            // 48: the second checker colour
    vec4 GreyWeights;            // 64: w = 1 shows grey
    vec4 OutlineColor;           // 80, premultiplied
    vec2 CheckerCell;            // 96, target pixels
    vec2 TextureSize;            // 104
    vec2 TargetSize;             // 112
    vec2 G1;                     // 120
    vec2 G2;                     // 128
    vec2 G3;                     // 136
    vec2 G4;                     // 144
    vec2 XRayPoint;              // 152, target pixels
    vec2 GridStep1;              // 160, target pixels
    vec2 GridStep2;              // 168
    uint GridValue1;             // 176
    uint GridValue2;             // 180
    int XRayB;                   // 184
    int XRayA;                   // 188: x-ray radius in target pixels
    float ViewScale;             // 192
    float RandomValue;           // 196
    float ValueRange;            // 200
    float SourceB;               // 204
    float SourceC;               // 208
    float SourceA;               // 212
    float SourceGamma;           // 216
    float DestinationB;          // 220
    float DestinationD;          // 224
    float DestinationA;          // 228
    float DestinationGamma;      // 232
    uint SourceCurveMode;        // 236
    uint DestinationCurveMode;   // 240
    uint MagnificationMode;      // 244
    uint OutlineFlag0;           // 248: outline the mask of texture 2
    uint OutlineFlag1;           // 252: outline the mask of texture 3
    uint OutlineFlag2;           // 256
    uint OutlineFlag3;           // 260
    uint OutlineFlag4;           // 264
};
"""

SHAPE_BLOCK = """
layout(std140, binding = 2) uniform ShapeMaskBlock {
    vec2 ShapeTargetSize;        // 0
    vec2 ShapeOrigin;            // 8
    vec2 ShapeCentre;            // 16
    vec2 ShapeUnused;            // 24
    float ShapeRadius;           // 32: the larger half size
    float ShapeAngle;            // 36, degrees
    float ShapeCos;              // 40
    float ShapeSin;              // 44
    float ShapeValue2;           // 48: second value + 1
    float ShapeValue1;           // 52
    float ShapeHalfWidth;        // 56
    float ShapeHalfHeight;       // 60
    uint ShapeCode;              // 64: 0 circle, 1 ellipse, 2 rectangle
    uint ShapeFlag;              // 68: 1 inverts the shape
};

// Coverage of the shape at a target position, antialiased over one pixel.
float ShapeCoverage(vec2 target) {
    vec2 p = target - ShapeOrigin - ShapeCentre;
    vec2 q = vec2(p.x * ShapeCos + p.y * ShapeSin, -p.x * ShapeSin + p.y * ShapeCos);
    float inside;
    if (ShapeCode == 0u) {
        inside = clamp(ShapeRadius - length(q) + 0.5, 0.0, 1.0);
    } else if (ShapeCode == 1u) {
        vec2 h = max(vec2(ShapeHalfWidth, ShapeHalfHeight), vec2(1e-6));
        float k = length(q / h);
        float g = length(q / (h * h));
        float dist = g > 0.0 ? k * (k - 1.0) / g : -min(h.x, h.y);
        inside = clamp(0.5 - dist, 0.0, 1.0);
    } else {
        vec2 e = vec2(ShapeHalfWidth, ShapeHalfHeight) - abs(q) + 0.5;
        inside = clamp(e.x, 0.0, 1.0) * clamp(e.y, 0.0, 1.0);
    }
    return ShapeFlag != 0u ? 1.0 - inside : inside;
}
"""

STRIPE_BLOCK = """
layout(std140, binding = 4) uniform StripeBlock {
    vec4 StripeColor0;  // 0
    vec4 StripeColor1;  // 16
    vec4 StripeColor2;  // 32
    vec4 StripeColor3;  // 48
    float StripePhase;  // 64
    float StripePeriod; // 68
};
"""

MATTE_BODY = """
layout(binding = 2) uniform sampler2D OutlineMaskA;
layout(binding = 3) uniform sampler2D OutlineMaskB;

// A mask's edge: the mask is at least half on one side of the pixel and below half on
// another (in texels of the mask around the image position).
bool OnMaskEdge(sampler2D mask, vec2 uv) {
    vec2 texel = 1.0 / vec2(textureSize(mask, 0));
    bool c = texture(mask, uv).a >= 0.5;
    bool l = texture(mask, uv - vec2(texel.x, 0.0)).a >= 0.5;
    bool r = texture(mask, uv + vec2(texel.x, 0.0)).a >= 0.5;
    bool u = texture(mask, uv - vec2(0.0, texel.y)).a >= 0.5;
    bool d = texture(mask, uv + vec2(0.0, texel.y)).a >= 0.5;
    return c && !(l && r && u && d);
}

// Marching stripes along the outline: two colours alternating along the diagonal.
vec4 StripeAt(vec2 target, vec4 a, vec4 b) {
    float period = max(StripePeriod, 1.0);
    float s = mod(target.x + target.y + StripePhase, period);
    return s < period * 0.5 ? a : b;
}

vec4 BackgroundAt(vec2 target) {
#if OVER_CHECK
    vec2 cell = max(CheckerCell, vec2(1.0));
    ivec2 k = ivec2(floor(target / cell));
    vec4 bg = ((k.x + k.y) & 1) == 0 ? Background1 : Background2;
#else
    vec4 bg = vec4(Background1.rgb, 1.0);
#endif
    return bg;
}

vec4 ImageAt(vec2 uv) {
#if FATBITS
    // Magnified pixels: the texel that holds the position, without filtering.
    ivec2 size = textureSize(Source, 0);
    ivec2 t = clamp(ivec2(floor(uv * vec2(size))), ivec2(0), size - 1);
    vec4 c = texelFetch(Source, t, 0);
#else
    vec4 c = texture(Source, uv);
#endif
#if XRAY
    // Inside the x-ray circle the second texture shows instead.
    if (XRayA > 0 && distance(gl_FragCoord.xy, XRayPoint) <= float(XRayA)) {
        c = texture(XRaySource, uv);
    }
#endif
    return ConvertPremultiplied(c);
}

void main() {
    vec2 target = gl_FragCoord.xy;
#if PERSPECTIVE
    vec2 uv = TexCoord.xy / TexCoord.w;
#else
    vec2 uv = TexCoord;
#endif
    vec4 image = ImageAt(uv);
    if (GreyWeights.w > 0.0 && image.a > 0.0) {
        float grey = dot(image.rgb / image.a, GreyWeights.rgb);
        image.rgb = vec3(grey) * image.a;
    }
#if WITH_SHAPE
    image *= ShapeCoverage(target);
#endif
    vec4 bg = BackgroundAt(target);
    vec4 c = image + bg * (1.0 - image.a);
#if FATBITS
    // Pixel grids: lines one target pixel wide every grid step.
    vec2 s1 = max(GridStep1, vec2(1.0));
    vec2 s2 = max(GridStep2, vec2(1.0));
    vec2 m1 = mod(target - 0.5, s1);
    vec2 m2 = mod(target - 0.5, s2);
    if (min(m1.x, m1.y) < 1.0) {
        c = GridColor1 + c * (1.0 - GridColor1.a);
    }
    if (min(m2.x, m2.y) < 1.0) {
        c = GridColor2 + c * (1.0 - GridColor2.a);
    }
#endif
    if (OutlineFlag0 != 0u && OnMaskEdge(OutlineMaskA, uv)) {
        c = StripeAt(target, StripeColor0, StripeColor1);
    }
    if (OutlineFlag1 != 0u && OnMaskEdge(OutlineMaskB, uv)) {
        c = StripeAt(target, StripeColor2, StripeColor3);
    }
    if (OutlineColor.a > 0.0 && OutlineFlag2 != 0u && (uv.x < 0.0 || uv.y < 0.0 || uv.x > 1.0 || uv.y > 1.0)) {
        c = OutlineColor + c * (1.0 - OutlineColor.a);
    }
    Color = c;
}
"""


def matte(name, check, shape, perspective, fatbits, xray):
    desc = "The image (slot 0, premultiplied) over " + ("a checkerboard" if check else "a colour")
    extras = []
    if shape:
        extras.append("inside the shape of constant slot 2")
    if perspective:
        extras.append("through a perspective texture coordinate")
    if fatbits:
        extras.append("as magnified pixels with pixel grids")
    if xray:
        extras.append("with the x-ray texture (slot 1) inside the x-ray circle")
    text = HEAD + "// " + desc + (", " + ", ".join(extras) if extras else "") + ".\n"
    text += "// Mask outlines (textures 2 and 3) march in the stripe colours of slot 4.\n"
    text += "#define OVER_CHECK %d\n#define WITH_SHAPE %d\n#define PERSPECTIVE %d\n#define FATBITS %d\n#define XRAY %d\n" % (
        check, shape, perspective, fatbits, xray)
    text += "layout(location = 0) in %s TexCoord;\n" % ("vec4" if perspective else "vec2")
    text += "layout(location = 0) out vec4 Color;\nlayout(binding = 0) uniform sampler2D Source;\n"
    if xray:
        text += "layout(binding = 1) uniform sampler2D XRaySource;\n"
    text += MATTE_BLOCK
    if shape:
        text += SHAPE_BLOCK
    text += STRIPE_BLOCK + CURVES + MATTE_BODY
    write(name + ".frag", text)


def mattes():
    for check, word in ((0, "Color"), (1, "Check")):
        matte("SrcAgainst%sPS" % word, check, 0, 0, 0, 0)
        matte("SrcAgainst%sWithShapePS" % word, check, 1, 0, 0, 0)
        matte("PerspectiveSrcAgainst%sPS" % word, check, 0, 1, 0, 0)
        matte("FatBitsSrcAgainst%sPS" % word, check, 0, 0, 1, 0)
        matte("FatBitsSrcAgainst%sWithShapePS" % word, check, 1, 0, 1, 0)
        matte("SrcAgainst%sWXRayPS" % word, check, 0, 0, 0, 1)
        matte("SrcAgainst%sWShapeWXRayPS" % word, check, 1, 0, 0, 1)
        matte("FatBitsSrcAgainst%sWXRayPS" % word, check, 0, 0, 1, 1)
        matte("FatBitsSrcAgainst%sWShapeWXRayPS" % word, check, 1, 0, 1, 1)


if __name__ == "__main__":
    OUT.mkdir(parents=True, exist_ok=True)
    copies()
    mattes()
