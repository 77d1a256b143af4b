// The conversion formulas between the float colour models and the byte conventions.
#include "core/color/ColorConversions.h"

#include <algorithm>
#include <cmath>

namespace tamborelle {

// Converts colours between RGB, HSL and HSV, derives paint-mixing amounts from RGB, and turns
// float channels into bytes. The functions keep no state, so they can be called in any order. Hue
// is a fraction of a full turn: 0 is red, 1/3 green and 2/3 blue. Gray gets hue 0 in HSL but -1 in
// HSV, and ConvertHSVToRGB relies on that negative hue to recognise gray.
THSLColor RGBToHSL(float r, float g, float b) {
    const float mx = std::max({r, g, b});
    const float mn = std::min({r, g, b});
    const float l = (mx + mn) / 2.0f;
    THSLColor out(0.0f, 0.0f, l);
    if (l <= 0.0f) {
        return out;
    }
    const float d = mx - mn;
    // Gray keeps hue and saturation 0 and must leave before the divisions by d; the negated test
    // also catches NaN.
    if (!(d > 0.0f)) {
        return out;
    }
    out.saturation = l <= 0.5f ? d / (mx + mn) : d / (2.0f - mx - mn);
    const float rc = (mx - r) / d;
    const float gc = (mx - g) / d;
    const float bc = (mx - b) / d;
    float h;
    if (r == mx) {
        // Hue is counted in sixths of a turn from the two sectors beside the largest channel. RGB
        // (1, 0, 0.5) has bc = 0.5, so h = 5.5 and the hue is about 0.917.
        h = g == mn ? 5.0f + bc : 1.0f - gc;
    } else if (g == mx) {
        h = b == mn ? 1.0f + rc : 3.0f - bc;
    } else {
        h = r == mn ? 3.0f + gc : 5.0f - rc;
    }
    h /= 6.0f;
    // Pure red comes out as 5 + 1 = 6 sixths, a whole turn, and wraps to 0.
    if (h >= 1.0f) {
        h -= 1.0f;
    }
    out.hue = h;
    return out;
}

THSVColor RGBToHSV(float r, float g, float b) {
    const float mx = std::max({r, g, b});
    const float mn = std::min({r, g, b});
    THSVColor out(0.0f, 0.0f, mx);
    if (mx == mn) {
        out.hue = -1.0f;  // no hue
        return out;
    }
    const float d = mx - mn;
    if (mx != 0.0f) {
        out.saturation = d / mx;
    }
    float h;
    if (r == mx) {
        h = (g - b) / d;
    } else if (g == mx) {
        h = (b - r) / d + 2.0f;
    } else {
        h = (r - g) / d + 4.0f;
    }
    // Reds that lean to blue come out negative: (1, 0, 0.5) gives -0.5, which becomes 5.5 sixths.
    if (h < 0.0f) {
        h += 6.0f;
    }
    out.hue = h / 6.0f;
    // Negative components (from wide-gamut arithmetic) keep a meaningful value and saturation.
    if (mn < 0.0f) {
        out.value = mx + mn;
        // Saturation above 1 marks a negative channel. (0.5, -0.25, 0) gives value 0.25 and
        // saturation 1.5, from which ConvertHSVToRGB gets -0.25 and 0.5 back as its lowest and
        // highest channels.
        if (-mn > mx) {
            out.saturation = d / -mn;
        }
    }
    return out;
}

TRGBColor ConvertHSLToRGB(float h, float s, float l) {
    // big is the largest channel and small, below, the smallest; their average is the lightness.
    const float big = l <= 0.5f ? (1.0f + s) * l : s + l - s * l;
    if (big <= 0.0f) {
        return TRGBColor(0.0f, 0.0f, 0.0f);
    }
    const float small = 2.0f * l - big;
    const float range = big - small;
    const float x = 6.0f * h;
    int sector = static_cast<int>(x);
    float f = x - static_cast<float>(sector);
    if (sector >= 6) {  // hue exactly 1 is hue 0
        f = x - 6.0f;
        sector = 0;
    }
    const float up = small + f * range;
    const float down = big - f * range;
    switch (sector) {
        case 1:
            return TRGBColor(down, big, small);
        case 2:
            return TRGBColor(small, big, up);
        case 3:
            return TRGBColor(small, down, big);
        case 4:
            return TRGBColor(up, small, big);
        case 5:
            return TRGBColor(big, small, down);
        default:
            return TRGBColor(big, up, small);
    }
}

TRGBColor ConvertHSVToRGB(float h, float s, float v) {
    // The upper limit stays just under 2 because the branches below divide by 2 - c.
    const float c = std::clamp(s, 0.0f, 1.999f);
    if (h < 0.0f) {
        const float gray = v < 0.0f ? v / 2.0f : v;
        return TRGBColor(gray, gray, gray);
    }
    // Dropping the whole turns lets hues above 1 through: 1.25 is read as 0.25.
    const float x = 6.0f * (h - std::floor(h));
    // Each factor places its channel between low (0) and high (1). At hue 1/3, x is 2, so green
    // gets 1 while red and blue get 0.
    const float redFactor = std::clamp(std::fabs(x - 3.0f) - 1.0f, 0.0f, 1.0f);
    const float greenFactor = std::clamp(2.0f - std::fabs(x - 2.0f), 0.0f, 1.0f);
    const float blueFactor = std::clamp(2.0f - std::fabs(x - 4.0f), 0.0f, 1.0f);
    float low;
    float high;
    if (v < 0.0f) {
        low = v / (2.0f - c);
        high = v - low;
    } else if (c > 1.0f) {
        low = (1.0f - c) * v / (2.0f - c);
        high = v - low;
    } else {
        low = (1.0f - c) * v;
        high = v;
    }
    const float span = high - low;
    return TRGBColor(low + span * redFactor, low + span * greenFactor, low + span * blueFactor);
}

RYBChannels RGBToRYB(float r, float g, float b) {
    const float white = std::min({r, g, b});
    r -= white;
    g -= white;
    b -= white;
    const float mg = std::max({r, g, b});
    const float y = std::min(r, g);  // yellow is what red and green share
    r -= y;
    g -= y;
    if (b > 0.0f && g > 0.0f) {
        b /= 2.0f;
        g /= 2.0f;
    }
    RYBChannels out{r, y + g, b + g};
    const float my = std::max({out.red, out.yellow, out.blue});
    if (my > 0.0f) {
        // Scaling brings the strongest paint amount back to the strongest light amount. For (0, 1,
        // 0.5) the sums are yellow 0.5 and blue 0.75, which become about 0.667 and 1.
        const float scale = mg / my;
        out.red *= scale;
        out.yellow *= scale;
        out.blue *= scale;
    }
    out.red = std::clamp(out.red + white, 0.0f, 1.0f);
    out.yellow = std::clamp(out.yellow + white, 0.0f, 1.0f);
    out.blue = std::clamp(out.blue + white, 0.0f, 1.0f);
    return out;
}

int32_t RoundedByte(float x) {
    const float scaled = x * 255.0f;
    if (!(scaled > 0.0f)) {  // also NaN
        return 0;
    }
    if (scaled >= 255.0f) {
        return 255;
    }
    return static_cast<int32_t>(scaled + 0.5f);
}

// Differs from RoundedByte between whole steps: 0.5 gives 127 here and 128 there.
int32_t ClampedByte(float x) {
    const double scaled = static_cast<double>(x) * 255.0;
    if (!(scaled > 0.0)) {
        return 0;
    }
    if (scaled >= 255.0) {
        return 255;
    }
    return static_cast<int32_t>(scaled);
}

// The weights add up to 8, so equal bytes keep their value: 255 gives 2040 >> 3 = 255.
int32_t GrayOfBytes(int32_t red, int32_t green, int32_t blue) {
    return (2 * red + 5 * green + blue) >> 3;
}

int32_t OverBlack(int32_t x, int32_t alpha) {
    // Divides by 255 with shifts, for x and alpha from 0 to 255. With x = 200 and alpha = 128, t
    // is 25728, and (25728 + 100) >> 8 gives 100.
    const int32_t t = x * alpha + 128;
    return (t + (t >> 8)) >> 8;
}

}  // namespace tamborelle
