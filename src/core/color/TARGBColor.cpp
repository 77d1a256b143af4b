// Conversions of a float ARGB colour into the other models, and its 16-bit pixel form.
#include <algorithm>
#include <cmath>

#include "core/color/ColorConversions.h"
#include "core/color/TARGB32Color.h"
#include "core/color/TARGBColor.h"
#include "core/color/TG8Color.h"
#include "core/color/THSLColor.h"
#include "core/color/THSVColor.h"
#include "core/color/TRGB24Color.h"
#include "core/color/TRGBColor.h"

namespace tamborelle {

void TARGBColor::ToHSL(THSLColor& out) const {
    out = RGBToHSL(red, green, blue);
}
void TARGBColor::ToHSV(THSVColor& out) const {
    out = RGBToHSV(red, green, blue);
}
void TARGBColor::ToG8(TG8Color& out) const {
    out.gray = GrayOfBytes(RoundedByte(red), RoundedByte(green), RoundedByte(blue));
}
void TARGBColor::ToRGB24(TRGB24Color& out) const {
    out = TRGB24Color(RoundedByte(red), RoundedByte(green), RoundedByte(blue));
}
void TARGBColor::ToARGB(TARGBColor& out) const {
    out = *this;
}
void TARGBColor::ToARGB32(TARGB32Color& out) const {
    out = TARGB32Color(ClampedByte(alpha), ClampedByte(red), ClampedByte(green), ClampedByte(blue));
}
void TARGBColor::ToRGB(TRGBColor& out) const {
    out = TRGBColor(red, green, blue);
}
void TARGBColor::Assign(const IFWColor& source) {
    source.ToARGB(*this);
}

namespace {
uint64_t Channel16(float x) {
    // NaN fails both comparisons of the clamp; treat it as 0 like any negative value.
    const float c = x > 0.0f ? std::min(x, 1.0f) : 0.0f;
    return static_cast<uint64_t>(std::floor(c * 65535.0f + 0.5f));
}
}  // namespace

uint64_t TARGBColor::PackRGBA64() const {
    return Channel16(alpha) | (Channel16(blue) << 16) | (Channel16(green) << 32) | (Channel16(red) << 48);
}

}  // namespace tamborelle
