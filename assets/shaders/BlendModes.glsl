// Blend mode arithmetic shared by every compositing shader. Include it with
//   #extension GL_GOOGLE_include_directive : require
//   #include "BlendModes.glsl"
// Inputs are straight alpha; BlendModeComposite returns premultiplied colour.
// Every branch mirrors the CPU reference (layers/BlendArithmetic.cpp).
#ifndef TAMBORELLE_BLEND_MODES_GLSL
#define TAMBORELLE_BLEND_MODES_GLSL

// Formulas; several mode numbers share one (see BlendModeFormula).
const int BLEND_FORMULA_NORMAL = 0;
const int BLEND_FORMULA_MULTIPLY = 1;
const int BLEND_FORMULA_SCREEN = 2;
const int BLEND_FORMULA_DARKEN = 3;
const int BLEND_FORMULA_LIGHTEN = 4;
const int BLEND_FORMULA_OVERLAY = 5;
const int BLEND_FORMULA_DIFFERENCE = 6;
const int BLEND_FORMULA_HARD_LIGHT = 7;
const int BLEND_FORMULA_SOFT_LIGHT = 8;
const int BLEND_FORMULA_COLOR_DODGE = 9;
const int BLEND_FORMULA_COLOR_BURN = 10;
const int BLEND_FORMULA_EXCLUSION = 11;
const int BLEND_FORMULA_LINEAR_BURN = 12;
const int BLEND_FORMULA_LINEAR_DODGE = 13;
const int BLEND_FORMULA_VIVID_LIGHT = 14;
const int BLEND_FORMULA_LINEAR_LIGHT = 15;
const int BLEND_FORMULA_PIN_LIGHT = 16;
const int BLEND_FORMULA_HARD_MIX = 17;
const int BLEND_FORMULA_HUE = 18;
const int BLEND_FORMULA_SATURATION = 19;
const int BLEND_FORMULA_COLOR = 20;
const int BLEND_FORMULA_LUMINOSITY = 21;
const int BLEND_FORMULA_LIGHTER_COLOR = 22;
const int BLEND_FORMULA_DARKER_COLOR = 23;
const int BLEND_FORMULA_DIVIDE = 24;
const int BLEND_FORMULA_SUBTRACT = 25;
const int BLEND_FORMULA_GLOW = 26;
const int BLEND_FORMULA_REFLECT = 27;

// The formula of a stored mode number; every number without a formula of its
// own (12, 33, 34, 39, 65 and all unknown numbers) blends as Normal.
int BlendModeFormula(int mode) {
    switch (mode) {
        case 1: return BLEND_FORMULA_MULTIPLY;
        case 2: return BLEND_FORMULA_SCREEN;
        case 3: return BLEND_FORMULA_DARKEN;
        case 4: return BLEND_FORMULA_LIGHTEN;
        case 5: return BLEND_FORMULA_OVERLAY;
        case 6: return BLEND_FORMULA_DIFFERENCE;
        case 7: return BLEND_FORMULA_HARD_LIGHT;
        case 8: return BLEND_FORMULA_SOFT_LIGHT;
        case 9: return BLEND_FORMULA_COLOR_DODGE;
        case 10: return BLEND_FORMULA_COLOR_BURN;
        case 11: return BLEND_FORMULA_EXCLUSION;
        case 13: return BLEND_FORMULA_LINEAR_BURN;
        case 14: return BLEND_FORMULA_LINEAR_DODGE;
        case 15: return BLEND_FORMULA_VIVID_LIGHT;
        case 16: return BLEND_FORMULA_LINEAR_LIGHT;
        case 17: return BLEND_FORMULA_PIN_LIGHT;
        case 18: return BLEND_FORMULA_HARD_MIX;
        case 19: return BLEND_FORMULA_HUE;
        case 20: return BLEND_FORMULA_SATURATION;
        case 21: return BLEND_FORMULA_COLOR;
        case 22: return BLEND_FORMULA_LUMINOSITY;
        case 23: return BLEND_FORMULA_LIGHTER_COLOR;
        case 24: return BLEND_FORMULA_DARKER_COLOR;
        case 25: return BLEND_FORMULA_DIVIDE;
        case 26: return BLEND_FORMULA_SUBTRACT;
        case 27: return BLEND_FORMULA_GLOW;
        case 28: return BLEND_FORMULA_REFLECT;
        case 29: return BLEND_FORMULA_MULTIPLY;       // DensityDarken, as its export key
        case 30: return BLEND_FORMULA_OVERLAY;        // DensityLighten
        case 35: return BLEND_FORMULA_LIGHTER_COLOR;  // Maximum
        case 36: return BLEND_FORMULA_DARKER_COLOR;   // Minimum
        default: return BLEND_FORMULA_NORMAL;
    }
}

float BlendScreen1(float cb, float cs) { return cb + cs - cb * cs; }

float BlendHardLight1(float cb, float cs) {
    return cs <= 0.5 ? cb * (2.0 * cs) : BlendScreen1(cb, 2.0 * cs - 1.0);
}

float BlendColorDodge1(float cb, float cs) {
    if (cb <= 0.0) return 0.0;
    if (cs >= 1.0) return 1.0;
    return min(1.0, cb / (1.0 - cs));
}

float BlendColorBurn1(float cb, float cs) {
    if (cb >= 1.0) return 1.0;
    if (cs <= 0.0) return 0.0;
    return 1.0 - min(1.0, (1.0 - cb) / cs);
}

float BlendSoftLight1(float cb, float cs) {
    if (cs <= 0.5) return cb - (1.0 - 2.0 * cs) * cb * (1.0 - cb);
    float d = cb <= 0.25 ? ((16.0 * cb - 12.0) * cb + 4.0) * cb : sqrt(cb);
    return cb + (2.0 * cs - 1.0) * (d - cb);
}

float BlendDivide1(float cb, float cs) {
    if (cs <= 0.0) return cb > 0.0 ? 1.0 : 0.0;
    return min(1.0, cb / cs);
}

float BlendGlow1(float cb, float cs) {
    if (cb >= 1.0) return 1.0;
    return min(1.0, cs * cs / (1.0 - cb));
}

float BlendSeparable(int formula, float cb, float cs) {
    switch (formula) {
        case BLEND_FORMULA_MULTIPLY: return cb * cs;
        case BLEND_FORMULA_SCREEN: return BlendScreen1(cb, cs);
        case BLEND_FORMULA_DARKEN: return min(cb, cs);
        case BLEND_FORMULA_LIGHTEN: return max(cb, cs);
        case BLEND_FORMULA_OVERLAY: return BlendHardLight1(cs, cb);
        case BLEND_FORMULA_DIFFERENCE: return abs(cb - cs);
        case BLEND_FORMULA_HARD_LIGHT: return BlendHardLight1(cb, cs);
        case BLEND_FORMULA_SOFT_LIGHT: return BlendSoftLight1(cb, cs);
        case BLEND_FORMULA_COLOR_DODGE: return BlendColorDodge1(cb, cs);
        case BLEND_FORMULA_COLOR_BURN: return BlendColorBurn1(cb, cs);
        case BLEND_FORMULA_EXCLUSION: return cb + cs - 2.0 * cb * cs;
        case BLEND_FORMULA_LINEAR_BURN: return max(0.0, cb + cs - 1.0);
        case BLEND_FORMULA_LINEAR_DODGE: return min(1.0, cb + cs);
        case BLEND_FORMULA_VIVID_LIGHT:
            return cs <= 0.5 ? BlendColorBurn1(cb, 2.0 * cs) : BlendColorDodge1(cb, 2.0 * cs - 1.0);
        case BLEND_FORMULA_LINEAR_LIGHT: return clamp(cb + 2.0 * cs - 1.0, 0.0, 1.0);
        case BLEND_FORMULA_PIN_LIGHT: return cs <= 0.5 ? min(cb, 2.0 * cs) : max(cb, 2.0 * cs - 1.0);
        case BLEND_FORMULA_HARD_MIX: return cb + cs >= 1.0 ? 1.0 : 0.0;
        case BLEND_FORMULA_DIVIDE: return BlendDivide1(cb, cs);
        case BLEND_FORMULA_SUBTRACT: return max(0.0, cb - cs);
        case BLEND_FORMULA_GLOW: return BlendGlow1(cb, cs);
        case BLEND_FORMULA_REFLECT: return BlendGlow1(cs, cb);
        default: return cs;
    }
}

float BlendLum(vec3 c) { return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b; }

vec3 BlendClipColor(vec3 c) {
    float l = BlendLum(c);
    float n = min(c.r, min(c.g, c.b));
    float x = max(c.r, max(c.g, c.b));
    if (n < 0.0 && l - n > 0.0) c = vec3(l) + (c - vec3(l)) * (l / (l - n));
    if (x > 1.0 && x - l > 0.0) c = vec3(l) + (c - vec3(l)) * ((1.0 - l) / (x - l));
    return c;
}

vec3 BlendSetLum(vec3 c, float l) { return BlendClipColor(c + vec3(l - BlendLum(c))); }

float BlendSat(vec3 c) { return max(c.r, max(c.g, c.b)) - min(c.r, min(c.g, c.b)); }

vec3 BlendSetSat(vec3 c, float s) {
    float n = min(c.r, min(c.g, c.b));
    float range = max(c.r, max(c.g, c.b)) - n;
    if (range <= 0.0) return vec3(0.0);
    return (c - vec3(n)) * (s / range);
}

// B(backdrop, source) of a formula, straight colours in 0..1.
vec3 BlendColors(int formula, vec3 cb, vec3 cs) {
    switch (formula) {
        case BLEND_FORMULA_NORMAL: return cs;
        case BLEND_FORMULA_HUE: return BlendSetLum(BlendSetSat(cs, BlendSat(cb)), BlendLum(cb));
        case BLEND_FORMULA_SATURATION: return BlendSetLum(BlendSetSat(cb, BlendSat(cs)), BlendLum(cb));
        case BLEND_FORMULA_COLOR: return BlendSetLum(cs, BlendLum(cb));
        case BLEND_FORMULA_LUMINOSITY: return BlendSetLum(cb, BlendLum(cs));
        case BLEND_FORMULA_LIGHTER_COLOR: return BlendLum(cs) > BlendLum(cb) ? cs : cb;
        case BLEND_FORMULA_DARKER_COLOR: return BlendLum(cs) < BlendLum(cb) ? cs : cb;
        default:
            return vec3(BlendSeparable(formula, cb.r, cs.r), BlendSeparable(formula, cb.g, cs.g),
                        BlendSeparable(formula, cb.b, cs.b));
    }
}

// One layer of a stored mode number over the backdrop: both straight alpha,
// the source alpha scaled by the opacity; the result is premultiplied.
vec4 BlendModeComposite(int mode, vec4 backdrop, vec4 source, float opacity) {
    vec3 cb = clamp(backdrop.rgb, 0.0, 1.0);
    vec3 cs = clamp(source.rgb, 0.0, 1.0);
    float ab = clamp(backdrop.a, 0.0, 1.0);
    float as = clamp(source.a, 0.0, 1.0) * clamp(opacity, 0.0, 1.0);
    vec3 mixed = BlendColors(BlendModeFormula(mode), cb, cs);
    float sourceOnly = as * (1.0 - ab);
    float both = as * ab;
    float backdropOnly = (1.0 - as) * ab;
    return vec4(sourceOnly * cs + both * mixed + backdropOnly * cb, as + ab * (1.0 - as));
}

// Straight colour of a premultiplied pixel; transparent pixels give transparent black.
vec4 BlendStraightFromPremultiplied(vec4 p) {
    if (p.a <= 0.0) return vec4(0.0);
    return vec4(clamp(p.rgb / p.a, 0.0, 1.0), p.a);
}

#endif
