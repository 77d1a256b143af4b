// Per-pixel reads, fills and channel access shared by the 64-bit colour images.
#include "core/image/TCommon64Image.h"

#include <cstring>

#include "core/color/ColorConversions.h"
#include "core/color/IFWColor.h"
#include "core/color/TARGB32Color.h"
#include "core/color/TARGBColor.h"
#include "core/color/TG8Color.h"
#include "core/color/TRGB24Color.h"
#include "core/image/ContentScan.h"

namespace tamborelle {

// Gives 64-bit colour images their pixel access through one packed value with R in the top 16
// bits. StorePixel and LoadPixel translate between that value and the four fields in memory;
// EncodePixel and DecodePixel, supplied by subclasses, give the fields their meaning. The point
// reads all go through GetARGB and convert its result, so its bounds check serves them too.
void TCommon64Image::StorePixel(uint8_t* pixel, uint64_t value) {
    const uint16_t fields[4] = {static_cast<uint16_t>(value >> 48), static_cast<uint16_t>(value >> 32),
                                static_cast<uint16_t>(value >> 16), static_cast<uint16_t>(value)};
    std::memcpy(pixel, fields, 8);
}

// Assembled field by field because R comes first in memory but sits highest in the value; copying
// eight bytes straight across on a little-endian machine would put A on top.
uint64_t TCommon64Image::LoadPixel(const uint8_t* pixel) {
    uint16_t fields[4];
    std::memcpy(fields, pixel, 8);
    return (uint64_t{fields[0]} << 48) | (uint64_t{fields[1]} << 32) | (uint64_t{fields[2]} << 16) |
           fields[3];
}

void TCommon64Image::GetARGB(LongPoint p, TARGBColor& out) const {
    // A point outside the bounds reads as all zeros, transparent black, and not as an error.
    if (!InBounds(p)) {
        out.alpha = out.red = out.green = out.blue = 0.0f;
        return;
    }
    DecodePixel(out, LoadPixel(PixelAddress(p.x, p.y)));
}

void TCommon64Image::GetARGB32(LongPoint p, TARGB32Color& out) const {
    TARGBColor c;
    GetARGB(p, c);
    c.ToARGB32(out);
}

void TCommon64Image::GetRGB(LongPoint p, TRGB24Color& out) const {
    TARGBColor c;
    GetARGB(p, c);
    out.red = RoundedByte(c.red);
    out.green = RoundedByte(c.green);
    out.blue = RoundedByte(c.blue);
}

void TCommon64Image::GetGrayAlpha(LongPoint p, GrayAlphaValue& out) const {
    TARGBColor c;
    GetARGB(p, c);
    out = GrayAlphaValue{RoundedByte(c.alpha),
                         GrayOfBytes(RoundedByte(c.red), RoundedByte(c.green), RoundedByte(c.blue))};
}

void TCommon64Image::GetGray(LongPoint p, TG8Color& out) const {
    TARGBColor c;
    GetARGB(p, c);
    // Gray is computed from the rounded bytes, as in GetGrayAlpha, so both give the same gray for
    // a pixel.
    out.gray = GrayOfBytes(RoundedByte(c.red), RoundedByte(c.green), RoundedByte(c.blue));
}

bool TCommon64Image::ContentBounds(LongRect& out) const {
    // Alpha is the fourth 16-bit field, hence byte 6 and a width of 2.
    return ScanContentBounds(*this, ScanWidth(), ScanHeight(), 6, 2, out);
}

void TCommon64Image::ExtractChannel(int32_t byteOffset, uint8_t* destination) const {
    ExtractSamples(byteOffset, 2, destination);
}

void TCommon64Image::FillRect(const IFWColor& color, float, const LongRect& rect) {
    TARGBColor c;
    color.ToARGB(c);
    uint8_t pixel[8];
    // The colour is encoded once and the resulting eight bytes are used for the whole rectangle.
    StorePixel(pixel, EncodePixel(c));
    FillRectWithPixel(rect, pixel);
}

}  // namespace tamborelle
