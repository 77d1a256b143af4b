// Conversions of an opaque byte RGB colour into the other models.
#include "core/color/TRGB24Color.h"
#include "core/color/ColorConversions.h"
#include "core/color/TARGB32Color.h"
#include "core/color/TARGBColor.h"
#include "core/color/TG8Color.h"
#include "core/color/THSLColor.h"
#include "core/color/THSVColor.h"
#include "core/color/TRGBColor.h"

namespace tamborelle {

namespace {
// Passes the bytes on unchanged to the byte models and divides them by this constant for the float
// ones, so 255 becomes exactly 1. Targets with an alpha channel are made opaque. Nothing here
// clamps, so channels outside the byte range carry over.
constexpr float kByteChannelMax = 255.0f;
}

void TRGB24Color::ToHSL(THSLColor& out) const {
    out = RGBToHSL(static_cast<float>(red) / kByteChannelMax, static_cast<float>(green) / kByteChannelMax,
                   static_cast<float>(blue) / kByteChannelMax);
}
void TRGB24Color::ToHSV(THSVColor& out) const {
    out = RGBToHSV(static_cast<float>(red) / kByteChannelMax, static_cast<float>(green) / kByteChannelMax,
                   static_cast<float>(blue) / kByteChannelMax);
}
// Works on the stored bytes directly, with no detour through floats.
void TRGB24Color::ToG8(TG8Color& out) const {
    out.gray = GrayOfBytes(red, green, blue);
}
void TRGB24Color::ToRGB24(TRGB24Color& out) const {
    out = *this;
}
void TRGB24Color::ToARGB(TARGBColor& out) const {
    out = TARGBColor(1.0f, static_cast<float>(red) / kByteChannelMax,
                     static_cast<float>(green) / kByteChannelMax, static_cast<float>(blue) / kByteChannelMax);
}
// Alpha 255 makes the way back lossless: TARGB32Color::ToRGB24 returns the same three bytes for
// it.
void TRGB24Color::ToARGB32(TARGB32Color& out) const {
    out = TARGB32Color(255, red, green, blue);
}
void TRGB24Color::ToRGB(TRGBColor& out) const {
    out = TRGBColor(static_cast<float>(red) / kByteChannelMax, static_cast<float>(green) / kByteChannelMax,
                    static_cast<float>(blue) / kByteChannelMax);
}
// What happens to alpha depends on the source: TARGB32Color composites over black, while
// TARGBColor ignores its alpha and rounds the straight channels.
void TRGB24Color::Assign(const IFWColor& source) {
    source.ToRGB24(*this);
}

}  // namespace tamborelle
