// Conversions between the float colour models (RGB, HSL, HSV and the red-yellow-blue model of
// paint mixing) and the byte conventions the colour classes share.
#pragma once

#include <cstdint>

#include "core/color/THSLColor.h"
#include "core/color/THSVColor.h"
#include "core/color/TRGBColor.h"

namespace tamborelle {

// Red, yellow and blue amounts for paint mixing, each 0 to 1.
struct RYBChannels {
    float red = 0.0f;
    float yellow = 0.0f;
    float blue = 0.0f;
};

THSLColor RGBToHSL(float red, float green, float blue);
THSVColor RGBToHSV(float red, float green, float blue);
TRGBColor ConvertHSLToRGB(float hue, float saturation, float lightness);
TRGBColor ConvertHSVToRGB(float hue, float saturation, float value);
RYBChannels RGBToRYB(float red, float green, float blue);

// x × 255 rounded to the nearest byte. Channels outside 0 to 1 (HSV with saturation above 1
// produces them) saturate at 0 and 255 rather than wrapping round; NaN gives 0.
int32_t RoundedByte(float x);
// x × 255 in double precision, clamped to 0 to 255 and truncated (no rounding).
int32_t ClampedByte(float x);
// Gray of three bytes: (2R + 5G + B) / 8.
int32_t GrayOfBytes(int32_t red, int32_t green, int32_t blue);
// A byte composited over black with alpha a: x × a / 255, rounded.
int32_t OverBlack(int32_t x, int32_t alpha);

}  // namespace tamborelle
