// The body of the matte family: an image (slot 0) drawn over a colour or a
// checkerboard into the view, with mask outlines (textures 2 and 3) marching in the
// stripe colours of slot 4. A program file sets the variant before including it:
//   OVER_CHECK   1: the background is a checkerboard of Background1 and Background2
//   WITH_SHAPE   1: only the inside of the shape of constant slot 2 shows
//   PERSPECTIVE  1: the texture coordinate is projective (vec4)
//   FATBITS      1: magnified pixels, unfiltered, with pixel grids
//   XRAY         1: the x-ray texture (slot 1) shows inside the x-ray circle
//   CUBIC        1: (with LEAN) a cubic filter, Catmull-Rom, or sharper when
//                   MagnificationMode is 5; the caller picks it only to enlarge
//   LEAN         1: no mask outlines and no transfer-curve conversion (the caller
//                   draws no outline and converts the texture into its own curve);
//                   a software rasterizer runs both sides of every branch, so the
//                   common page draw is cheaper without them
// The image is premultiplied unless SourceStraight says otherwise; so is the x-ray texture.
#ifndef TAMBORELLE_MATTE_OVER_BACKGROUND_GLSL
#define TAMBORELLE_MATTE_OVER_BACKGROUND_GLSL

#ifndef LEAN
#define LEAN 0
#endif
#ifndef CUBIC
#define CUBIC 0
#endif

#if PERSPECTIVE
layout(location = 0) in vec4 TexCoord;
#else
layout(location = 0) in vec2 TexCoord;
#endif
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D Source;
#if XRAY
layout(binding = 1) uniform sampler2D XRaySource;
#endif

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
    uint SourceStraight;         // 268: colour not yet multiplied by alpha
};

#if WITH_SHAPE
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

#endif

layout(std140, binding = 4) uniform StripeBlock {
    vec4 StripeColor0;  // 0
    vec4 StripeColor1;  // 16
    vec4 StripeColor2;  // 32
    vec4 StripeColor3;  // 48
    float StripePhase;  // 64
    float StripePeriod; // 68
};

#include "TransferCurves.glsl"
#if CUBIC
#include "CubicSampling.glsl"
#endif

layout(binding = 2) uniform sampler2D OutlineMaskA;
layout(binding = 3) uniform sampler2D OutlineMaskB;

// A mask's edge (masks are one-channel: coverage in red): the mask is at least half on one side of the pixel and below half on
// another (in texels of the mask around the image position).
bool OnMaskEdge(sampler2D mask, vec2 uv) {
    vec2 texel = 1.0 / vec2(textureSize(mask, 0));
    bool c = texture(mask, uv).r >= 0.5;
    bool l = texture(mask, uv - vec2(texel.x, 0.0)).r >= 0.5;
    bool r = texture(mask, uv + vec2(texel.x, 0.0)).r >= 0.5;
    bool u = texture(mask, uv - vec2(0.0, texel.y)).r >= 0.5;
    bool d = texture(mask, uv + vec2(0.0, texel.y)).r >= 0.5;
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
#elif CUBIC
    // The page's own edge pixels continue beyond it; the cubic's overshoot is cut
    // back into the premultiplied range.
    vec4 c = SampleCubic(Source, uv, MagnificationMode == 5u ? -0.75 : -0.5, true);
    c.a = clamp(c.a, 0.0, 1.0);
    c.rgb = clamp(c.rgb, vec3(0.0), SourceStraight != 0u ? vec3(1.0) : vec3(c.a));
#else
    vec4 c = texture(Source, uv);
#endif
#if XRAY
    // Inside the x-ray circle the second texture shows instead.
    if (XRayA > 0 && distance(gl_FragCoord.xy, XRayPoint) <= float(XRayA)) {
        c = texture(XRaySource, uv);
    }
#endif
    if (SourceStraight != 0u) {
        c.rgb *= c.a;
    }
#if LEAN
    return c.a <= 0.0 ? vec4(0.0) : c;
#else
    return ConvertPremultiplied(c);
#endif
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
#if !LEAN
    if (OutlineFlag0 != 0u && OnMaskEdge(OutlineMaskA, uv)) {
        c = StripeAt(target, StripeColor0, StripeColor1);
    }
    if (OutlineFlag1 != 0u && OnMaskEdge(OutlineMaskB, uv)) {
        c = StripeAt(target, StripeColor2, StripeColor3);
    }
#endif
    if (OutlineColor.a > 0.0 && OutlineFlag2 != 0u && (uv.x < 0.0 || uv.y < 0.0 || uv.x > 1.0 || uv.y > 1.0)) {
        c = OutlineColor + c * (1.0 - OutlineColor.a);
    }
    Color = c;
}

#endif
