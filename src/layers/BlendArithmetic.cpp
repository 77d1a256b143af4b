// Separable and non-separable blend formulas after the W3C compositing
// definitions, plus the layered-image format's own modes. The GLSL library
// repeats every branch of this file in the same order.
#include "layers/BlendArithmetic.h"

#include <algorithm>
#include <cmath>

namespace tamborelle {

namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

float Screen(float cb, float cs) {
    return cb + cs - cb * cs;
}

// The two halves meet at cs = 0.5, where both give cb. For cb = 0.5 and cs = 0.75 the result is
// Screen(0.5, 0.5) = 0.75. Overlay calls this with the arguments swapped, so there the backdrop
// picks the half.
float HardLight(float cb, float cs) {
    return cs <= 0.5f ? cb * (2.0f * cs) : Screen(cb, 2.0f * cs - 1.0f);
}

float ColorDodge(float cb, float cs) {
    // The backdrop test comes first, so black stays black even under a full white source. The
    // source test then keeps the divisor above zero.
    if (cb <= 0.0f) {
        return 0.0f;
    }
    if (cs >= 1.0f) {
        return 1.0f;
    }
    return std::min(1.0f, cb / (1.0f - cs));
}

float ColorBurn(float cb, float cs) {
    // The order matters as in ColorDodge: a white backdrop stays white even where cs is 0, and
    // only then is a zero divisor turned away. For cb = 0.8 and cs = 0.5 the result is 1 - 0.4 =
    // 0.6.
    if (cb >= 1.0f) {
        return 1.0f;
    }
    if (cs <= 0.0f) {
        return 0.0f;
    }
    return 1.0f - std::min(1.0f, (1.0f - cb) / cs);
}

float SoftLight(float cb, float cs) {
    if (cs <= 0.5f) {
        return cb - (1.0f - 2.0f * cs) * cb * (1.0f - cb);
    }
    // The polynomial and the square root both give 0.5 at cb = 0.25, so the curve has no jump
    // where they meet.
    const float d = cb <= 0.25f ? ((16.0f * cb - 12.0f) * cb + 4.0f) * cb : std::sqrt(cb);
    return cb + (2.0f * cs - 1.0f) * (d - cb);
}

float Divide(float cb, float cs) {
    if (cs <= 0.0f) {
        // Zero over zero counts as 0, so black on black stays black, while a brighter backdrop
        // over a black source saturates to 1.
        return cb > 0.0f ? 1.0f : 0.0f;
    }
    return std::min(1.0f, cb / cs);
}

// cs^2 / (1 - cb), the backdrop lighting the source; Reflect is the same with the roles swapped.
float Glow(float cb, float cs) {
    // A white backdrop gives 1 whatever the source is, which also keeps the divisor above zero.
    // Through the swapped call, Reflect gives 1 for a white source.
    if (cb >= 1.0f) {
        return 1.0f;
    }
    return std::min(1.0f, cs * cs / (1.0f - cb));
}

// Works on one channel at a time and expects both values in 0..1, since several cases do not
// clamp. BlendColors handles Normal and the whole-colour formulas before calling this, so the
// default case is not their usual route.
float Separable(BlendFormula formula, float cb, float cs) {
    switch (formula) {
        case BlendFormula::Multiply:
            return cb * cs;
        case BlendFormula::Screen:
            return Screen(cb, cs);
        case BlendFormula::Darken:
            return std::min(cb, cs);
        case BlendFormula::Lighten:
            return std::max(cb, cs);
        case BlendFormula::Overlay:
            return HardLight(cs, cb);
        case BlendFormula::Difference:
            return std::abs(cb - cs);
        case BlendFormula::HardLight:
            return HardLight(cb, cs);
        case BlendFormula::SoftLight:
            return SoftLight(cb, cs);
        case BlendFormula::ColorDodge:
            return ColorDodge(cb, cs);
        case BlendFormula::ColorBurn:
            return ColorBurn(cb, cs);
        case BlendFormula::Exclusion:
            return cb + cs - 2.0f * cb * cs;
        case BlendFormula::LinearBurn:
            return std::max(0.0f, cb + cs - 1.0f);
        case BlendFormula::LinearDodge:
            return std::min(1.0f, cb + cs);
        case BlendFormula::VividLight:
            // The source is stretched to 0..1 within each half. At cs = 0.5 the burn divides by 1
            // and returns cb, so mid grey leaves the backdrop unchanged.
            return cs <= 0.5f ? ColorBurn(cb, 2.0f * cs) : ColorDodge(cb, 2.0f * cs - 1.0f);
        case BlendFormula::LinearLight:
            return Clamp01(cb + 2.0f * cs - 1.0f);
        case BlendFormula::PinLight:
            // A source of 0.25 caps the backdrop at 0.5; a source of 0.75 raises it to at least
            // 0.5.
            return cs <= 0.5f ? std::min(cb, 2.0f * cs) : std::max(cb, 2.0f * cs - 1.0f);
        case BlendFormula::HardMix:
            return cb + cs >= 1.0f ? 1.0f : 0.0f;
        case BlendFormula::Divide:
            return Divide(cb, cs);
        case BlendFormula::Subtract:
            return std::max(0.0f, cb - cs);
        case BlendFormula::Glow:
            return Glow(cb, cs);
        case BlendFormula::Reflect:
            return Glow(cs, cb);
        default:
            return cs;
    }
}

// The weights add up to 1, so adding the same amount to each channel moves the result by that
// amount. SetLum depends on this.
float Lum(BlendRGB c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

float MinOf(BlendRGB c) {
    return std::min(c.r, std::min(c.g, c.b));
}
float MaxOf(BlendRGB c) {
    return std::max(c.r, std::max(c.g, c.b));
}

// Pulls the channels towards the grey of equal luminosity until the outlying one reaches 0 or 1,
// which leaves Lum unchanged. For inputs in 0..1 the channel spread is at most 1, so a colour does
// not overshoot at both ends, and the extremes measured at the start stay valid for the branch
// that runs.
BlendRGB ClipColor(BlendRGB c) {
    const float l = Lum(c);
    const float n = MinOf(c);
    const float x = MaxOf(c);
    if (n < 0.0f && l - n > 0.0f) {
        const float k = l / (l - n);
        c = {l + (c.r - l) * k, l + (c.g - l) * k, l + (c.b - l) * k};
    }
    if (x > 1.0f && x - l > 0.0f) {
        const float k = (1.0f - l) / (x - l);
        c = {l + (c.r - l) * k, l + (c.g - l) * k, l + (c.b - l) * k};
    }
    return c;
}

// Red (1, 0, 0) set to 0.5 shifts by 0.2 to (1.2, 0.2, 0.2), and clipping brings it to about (1,
// 0.286, 0.286), whose Lum is again 0.5.
BlendRGB SetLum(BlendRGB c, float l) {
    const float d = l - Lum(c);
    return ClipColor({c.r + d, c.g + d, c.b + d});
}

float Sat(BlendRGB c) {
    return MaxOf(c) - MinOf(c);
}

// Scaling every channel about the minimum moves the maximum to s, the minimum
// to 0 and the middle channel in proportion, as the three-case definition does.
BlendRGB SetSat(BlendRGB c, float s) {
    const float n = MinOf(c);
    const float range = MaxOf(c) - n;
    // A grey has no spread to scale, and dividing by it would fail. The black returned here
    // becomes a grey of the wanted luminosity once SetLum has run.
    if (range <= 0.0f) {
        return {};
    }
    const float k = s / range;
    return {(c.r - n) * k, (c.g - n) * k, (c.b - n) * k};
}

}  // namespace

BlendRGB BlendColors(BlendFormula formula, BlendRGB cb, BlendRGB cs) {
    switch (formula) {
        case BlendFormula::Normal:
            return cs;
        case BlendFormula::Hue:
            // Saturation has to be set before luminosity, because SetSat moves the channels and so
            // changes Lum.
            return SetLum(SetSat(cs, Sat(cb)), Lum(cb));
        case BlendFormula::Saturation:
            return SetLum(SetSat(cb, Sat(cs)), Lum(cb));
        case BlendFormula::Color:
            return SetLum(cs, Lum(cb));
        case BlendFormula::Luminosity:
            return SetLum(cb, Lum(cs));
        case BlendFormula::LighterColor:
            // The choice is made once for the whole colour, so channels of the two inputs are not
            // mixed. Equal luminosity keeps the backdrop.
            return Lum(cs) > Lum(cb) ? cs : cb;
        case BlendFormula::DarkerColor:
            return Lum(cs) < Lum(cb) ? cs : cb;
        default:
            return {Separable(formula, cb.r, cs.r), Separable(formula, cb.g, cs.g),
                    Separable(formula, cb.b, cs.b)};
    }
}

BlendRGBA CompositeBlendMode(std::uint32_t mode, BlendRGBA backdrop, BlendRGBA source, float opacity) {
    const BlendRGB cb{Clamp01(backdrop.r), Clamp01(backdrop.g), Clamp01(backdrop.b)};
    const BlendRGB cs{Clamp01(source.r), Clamp01(source.g), Clamp01(source.b)};
    const float ab = Clamp01(backdrop.a);
    const float as = Clamp01(source.a) * Clamp01(opacity);
    const BlendRGB mixed = BlendColors(FormulaOfBlendMode(mode), cb, cs);
    // The three weights cover source alone, overlap and backdrop alone, and add up to the result
    // alpha. With both alphas at 0.5 each weight is 0.25 and the alpha is 0.75. The blended colour
    // counts only in the overlap, so over a transparent backdrop the plain source shows.
    const float sourceOnly = as * (1.0f - ab);
    const float both = as * ab;
    const float backdropOnly = (1.0f - as) * ab;
    return {sourceOnly * cs.r + both * mixed.r + backdropOnly * cb.r,
            sourceOnly * cs.g + both * mixed.g + backdropOnly * cb.g,
            sourceOnly * cs.b + both * mixed.b + backdropOnly * cb.b, as + ab * (1.0f - as)};
}

// Needed between layers: CompositeBlendMode returns premultiplied colour but takes a straight
// backdrop. Colour is clamped after the division, while alpha passes through as it came.
BlendRGBA StraightFromPremultiplied(BlendRGBA p) {
    if (p.a <= 0.0f) {
        return {};
    }
    return {Clamp01(p.r / p.a), Clamp01(p.g / p.a), Clamp01(p.b / p.a), p.a};
}

}  // namespace tamborelle
