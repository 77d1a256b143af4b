// Conversions of a colour given as hue, saturation and value: through RGB into the other models.
#include "core/color/THSVColor.h"
#include "core/color/ColorConversions.h"
#include "core/color/TARGB32Color.h"
#include "core/color/TARGBColor.h"
#include "core/color/TG8Color.h"
#include "core/color/THSLColor.h"
#include "core/color/TRGB24Color.h"
#include "core/color/TRGBColor.h"

namespace tamborelle {

// Converts through a temporary TRGBColor, except for the plain copy and the gray, which need no
// RGB step. The float results keep the channels as ConvertHSVToRGB gives them, and the byte
// results round them.
void THSVColor::ToHSL(THSLColor& out) const {
    const TRGBColor rgb = ConvertHSVToRGB(hue, saturation, value);
    out = RGBToHSL(rgb.red, rgb.green, rgb.blue);
}
// Copies the fields as they stand, so a negative hue survives.
void THSVColor::ToHSV(THSVColor& out) const {
    out = *this;
}
// Value alone becomes the gray; hue and saturation have no effect, so colours that differ only in
// those two share one gray.
void THSVColor::ToG8(TG8Color& out) const {
    out.gray = RoundedByte(value);
}
void THSVColor::ToRGB24(TRGB24Color& out) const {
    const TRGBColor rgb = ConvertHSVToRGB(hue, saturation, value);
    rgb.ToRGB24(out);
}
void THSVColor::ToARGB(TARGBColor& out) const {
    const TRGBColor rgb = ConvertHSVToRGB(hue, saturation, value);
    out = TARGBColor(1.0f, rgb.red, rgb.green, rgb.blue);
}
void THSVColor::ToARGB32(TARGB32Color& out) const {
    // Rounded, not clamped-and-truncated like TRGBColor::ToARGB32.
    const TRGBColor rgb = ConvertHSVToRGB(hue, saturation, value);
    // Goes channel by channel to match the bytes of ToRGB24.
    out = TARGB32Color(255, RoundedByte(rgb.red), RoundedByte(rgb.green), RoundedByte(rgb.blue));
}
void THSVColor::ToRGB(TRGBColor& out) const {
    out = ConvertHSVToRGB(hue, saturation, value);
}
// The source's own ToHSV fills in all three fields.
void THSVColor::Assign(const IFWColor& source) {
    source.ToHSV(*this);
}

}  // namespace tamborelle
