// Conversions of a colour given as hue, saturation and lightness: through RGB into the other models.
#include "core/color/THSLColor.h"
#include "core/color/ColorConversions.h"
#include "core/color/TARGB32Color.h"
#include "core/color/TARGBColor.h"
#include "core/color/TG8Color.h"
#include "core/color/THSVColor.h"
#include "core/color/TRGB24Color.h"
#include "core/color/TRGBColor.h"

namespace tamborelle {

// Converts by first turning the hue, saturation and lightness into a TRGBColor, then handing its
// channels on. Two results need no RGB step: the copy to the same model and the gray. Assign goes
// the opposite way, letting the source produce the HSL values.
void THSLColor::ToHSL(THSLColor& out) const {
    out = *this;
}
void THSLColor::ToHSV(THSVColor& out) const {
    const TRGBColor rgb = ConvertHSLToRGB(hue, saturation, lightness);
    out = RGBToHSV(rgb.red, rgb.green, rgb.blue);
}
// The lightness itself is the gray, so the result can differ from that of converting to RGB first
// and weighing the channels there.
void THSLColor::ToG8(TG8Color& out) const {
    out.gray = RoundedByte(lightness);
}
void THSLColor::ToRGB24(TRGB24Color& out) const {
    const TRGBColor rgb = ConvertHSLToRGB(hue, saturation, lightness);
    rgb.ToRGB24(out);
}
// This model has no alpha, so the result is opaque.
void THSLColor::ToARGB(TARGBColor& out) const {
    const TRGBColor rgb = ConvertHSLToRGB(hue, saturation, lightness);
    out = TARGBColor(1.0f, rgb.red, rgb.green, rgb.blue);
}
void THSLColor::ToARGB32(TARGB32Color& out) const {
    // Rounded, not clamped-and-truncated like TRGBColor::ToARGB32.
    const TRGBColor rgb = ConvertHSLToRGB(hue, saturation, lightness);
    // Same rounding as ToRGB24, so both give equal colour bytes. Building the result from the
    // TRGBColor directly would use ClampedByte instead.
    out = TARGB32Color(255, RoundedByte(rgb.red), RoundedByte(rgb.green), RoundedByte(rgb.blue));
}
void THSLColor::ToRGB(TRGBColor& out) const {
    out = ConvertHSLToRGB(hue, saturation, lightness);
}
void THSLColor::Assign(const IFWColor& source) {
    source.ToHSL(*this);
}

// Replaces all three fields; the bytes 255, 51, 0 enter RGBToHSL as 1, 0.2, 0.
void THSLColor::FromRGB24(const TRGB24Color& rgb) {
    *this = RGBToHSL(static_cast<float>(rgb.red) / 255.0f, static_cast<float>(rgb.green) / 255.0f,
                     static_cast<float>(rgb.blue) / 255.0f);
}

}  // namespace tamborelle
