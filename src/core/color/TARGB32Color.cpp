// Conversions of a byte ARGB colour into the other models: opaque 8-bit results composite the
// colour over black, float results keep the straight channels.
#include "core/color/TARGB32Color.h"
#include "core/color/ColorConversions.h"
#include "core/color/TARGBColor.h"
#include "core/color/TG8Color.h"
#include "core/color/THSLColor.h"
#include "core/color/THSVColor.h"
#include "core/color/TRGB24Color.h"
#include "core/color/TRGBColor.h"

namespace tamborelle {

namespace {
// Scales byte channels to floats by dividing by 255, so 51 becomes 0.2, or keeps them as bytes for
// the 8-bit models. Each conversion writes its result into the caller's object. Assign runs the
// other way, by asking the source to convert itself into this type.
constexpr float kByte = 255.0f;
}

// TRGBColor::ToARGB32 replaces all four fields, alpha included.
TARGB32Color::TARGB32Color(const TRGBColor& rgb) {
    rgb.ToARGB32(*this);
}

void TARGB32Color::ToHSL(THSLColor& out) const {
    out = RGBToHSL(static_cast<float>(red) / kByte, static_cast<float>(green) / kByte,
                   static_cast<float>(blue) / kByte);
}
void TARGB32Color::ToHSV(THSVColor& out) const {
    out = RGBToHSV(static_cast<float>(red) / kByte, static_cast<float>(green) / kByte,
                   static_cast<float>(blue) / kByte);
}
// The gray is taken from the straight bytes first and composited once, unlike ToRGB24, which
// composites each channel.
void TARGB32Color::ToG8(TG8Color& out) const {
    out.gray = OverBlack(GrayOfBytes(red, green, blue), alpha);
}
void TARGB32Color::ToRGB24(TRGB24Color& out) const {
    // The two ends of the alpha range skip the blend: 0 gives black whatever the channels hold,
    // and 255 passes the bytes through unchanged.
    if (alpha == 0) {
        out = TRGB24Color(0, 0, 0);
    } else if (alpha == 255) {
        out = TRGB24Color(red, green, blue);
    } else {
        out = TRGB24Color(OverBlack(red, alpha), OverBlack(green, alpha), OverBlack(blue, alpha));
    }
}
void TARGB32Color::ToARGB(TARGBColor& out) const {
    out = TARGBColor(static_cast<float>(alpha) / kByte, static_cast<float>(red) / kByte,
                     static_cast<float>(green) / kByte, static_cast<float>(blue) / kByte);
}
void TARGB32Color::ToARGB32(TARGB32Color& out) const {
    out = *this;
}
// Alpha is dropped, so a fully transparent red still comes out as full red here, while ToRGB24
// makes it black.
void TARGB32Color::ToRGB(TRGBColor& out) const {
    out = TRGBColor(static_cast<float>(red) / kByte, static_cast<float>(green) / kByte,
                    static_cast<float>(blue) / kByte);
}
void TARGB32Color::Assign(const IFWColor& source) {
    source.ToARGB32(*this);
}

}  // namespace tamborelle
