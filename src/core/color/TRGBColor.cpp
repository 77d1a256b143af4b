// Conversions of a float RGB colour into the other models.
#include "core/color/TRGBColor.h"
#include "core/color/ColorConversions.h"
#include "core/color/TARGB32Color.h"
#include "core/color/TARGBColor.h"
#include "core/color/TG8Color.h"
#include "core/color/THSLColor.h"
#include "core/color/THSVColor.h"
#include "core/color/TRGB24Color.h"

namespace tamborelle {

// Hands float channels straight to the float models and reduces them to bytes for the 8-bit ones.
// Float results are not clamped, so values beyond 1 pass through.
void TRGBColor::ToHSL(THSLColor& out) const {
    out = RGBToHSL(red, green, blue);
}
void TRGBColor::ToHSV(THSVColor& out) const {
    out = RGBToHSV(red, green, blue);
}
// Rounds to bytes before weighing, so the gray equals that of converting to TRGB24Color first.
void TRGBColor::ToG8(TG8Color& out) const {
    out.gray = GrayOfBytes(RoundedByte(red), RoundedByte(green), RoundedByte(blue));
}
void TRGBColor::ToRGB24(TRGB24Color& out) const {
    out = TRGB24Color(RoundedByte(red), RoundedByte(green), RoundedByte(blue));
}
void TRGBColor::ToARGB(TARGBColor& out) const {
    out = TARGBColor(1.0f, red, green, blue);
}
// Uses ClampedByte where ToRGB24 uses RoundedByte, so the two byte forms of one colour can differ.
void TRGBColor::ToARGB32(TARGB32Color& out) const {
    out = TARGB32Color(255, ClampedByte(red), ClampedByte(green), ClampedByte(blue));
}
void TRGBColor::ToRGB(TRGBColor& out) const {
    out = *this;
}
void TRGBColor::Assign(const IFWColor& source) {
    source.ToRGB(*this);
}

}  // namespace tamborelle
