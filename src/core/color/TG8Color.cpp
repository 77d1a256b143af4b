// Conversions of an 8-bit gray into the other models.
#include "core/color/TG8Color.h"
#include "core/color/ColorConversions.h"
#include "core/color/TARGB32Color.h"
#include "core/color/TARGBColor.h"
#include "core/color/THSLColor.h"
#include "core/color/THSVColor.h"
#include "core/color/TRGB24Color.h"
#include "core/color/TRGBColor.h"

namespace tamborelle {

namespace {
// Turns one gray into the other models by repeating it in red, green and blue, scaled to 0 to 1
// for the float models, so 51 becomes 0.2. Models with alpha get the opaque value.
float Unit(int32_t gray) {
    return static_cast<float>(gray) / 255.0f;
}
}  // namespace

void TG8Color::ToHSL(THSLColor& out) const {
    out = RGBToHSL(Unit(gray), Unit(gray), Unit(gray));
}
void TG8Color::ToHSV(THSVColor& out) const {
    out = RGBToHSV(Unit(gray), Unit(gray), Unit(gray));
}
void TG8Color::ToG8(TG8Color& out) const {
    out = *this;
}
void TG8Color::ToRGB24(TRGB24Color& out) const {
    out = TRGB24Color(gray, gray, gray);
}
void TG8Color::ToARGB(TARGBColor& out) const {
    out = TARGBColor(1.0f, Unit(gray), Unit(gray), Unit(gray));
}
// Opaque, so converting the result on to TRGB24Color returns the gray unchanged.
void TG8Color::ToARGB32(TARGB32Color& out) const {
    out = TARGB32Color(255, gray, gray, gray);
}
void TG8Color::ToRGB(TRGBColor& out) const {
    out = TRGBColor(Unit(gray), Unit(gray), Unit(gray));
}
// The source decides what its gray is: THSLColor gives its lightness, THSVColor its value, and the
// RGB types use GrayOfBytes.
void TG8Color::Assign(const IFWColor& source) {
    source.ToG8(*this);
}

}  // namespace tamborelle
