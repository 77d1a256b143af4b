// The 32-bit colour image: per-pixel reads, fills, the seed fill and channel runs.
#include "core/image/TRGBA32Image.h"

#include <cmath>
#include <cstring>

#include "core/color/ColorConversions.h"
#include "core/color/IFWColor.h"
#include "core/color/TARGB32Color.h"
#include "core/color/TARGBColor.h"
#include "core/color/TG8Color.h"
#include "core/color/TRGB24Color.h"
#include "core/image/ContentScan.h"

namespace tamborelle {

namespace {

struct Rgba {
    int32_t r = 0, g = 0, b = 0, a = 0;
};

Rgba Read(const TRGBA32Image& image, LongPoint p) {
    // Coordinates are tested before an address is formed, since PixelAddress is meant for pixels
    // that exist. A point outside gives four zeros, so the getters built on this helper report
    // transparent black there.
    if (!image.Bounds().Contains(p.x, p.y)) {
        return Rgba{};
    }
    const uint8_t* q = image.PixelAddress(p.x, p.y);
    return Rgba{q[0], q[1], q[2], q[3]};
}

int32_t GrayOf(const Rgba& c) {
    return GrayOfBytes(c.r, c.g, c.b);
}

}  // namespace

TRGBA32Image::TRGBA32Image(const LongRect& bounds) : TContiguousWriteableImage(bounds, 32) {}

TRGBA32Image::TRGBA32Image(const LongRect& bounds, PixelBuffer buffer)
    : TContiguousWriteableImage(bounds, 32, std::move(buffer)) {}

void TRGBA32Image::GetGray(LongPoint p, TG8Color& out) const {
    const Rgba c = Read(*this, p);
    // The gray is taken from the straight colour first and scaled by alpha afterwards.
    // GetGrayAlpha skips the second step and hands the two numbers out separately.
    out.gray = OverBlack(GrayOf(c), c.a);
}

void TRGBA32Image::GetGrayAlpha(LongPoint p, GrayAlphaValue& out) const {
    const Rgba c = Read(*this, p);
    out = GrayAlphaValue{c.a, GrayOf(c)};
}

void TRGBA32Image::GetRGB(LongPoint p, TRGB24Color& out) const {
    const Rgba c = Read(*this, p);
    // An opaque pixel shows nothing of the black behind it, so its bytes go out unchanged and the
    // three blends are spared.
    if (c.a == 255) {
        out.red = c.r;
        out.green = c.g;
        out.blue = c.b;
    } else {
        out.red = OverBlack(c.r, c.a);
        out.green = OverBlack(c.g, c.a);
        out.blue = OverBlack(c.b, c.a);
    }
}

void TRGBA32Image::GetARGB32(LongPoint p, TARGB32Color& out) const {
    const Rgba c = Read(*this, p);
    out.alpha = c.a;
    out.red = c.r;
    out.green = c.g;
    out.blue = c.b;
}

void TRGBA32Image::GetARGB(LongPoint p, TARGBColor& out) const {
    const Rgba c = Read(*this, p);
    // Bytes map linearly to 0 to 1, so 255 gives exactly 1.0 and 51 gives 0.2. The colour stays
    // straight; alpha is not multiplied in.
    out.alpha = static_cast<float>(c.a) / 255.0f;
    out.red = static_cast<float>(c.r) / 255.0f;
    out.green = static_cast<float>(c.g) / 255.0f;
    out.blue = static_cast<float>(c.b) / 255.0f;
}

bool TRGBA32Image::ContentBounds(LongRect& out) const {
    return ScanContentBounds(*this, ScanWidth(), ScanHeight(), 3, 1, out);
}

void TRGBA32Image::ExtractChannel(int32_t byteOffset, uint8_t* destination) const {
    ExtractSamples(byteOffset, 1, destination);
}

void TRGBA32Image::FillRect(const IFWColor& color, float opacity, const LongRect& rect) {
    TARGB32Color c;
    color.ToARGB32(c);
    // Adding 0.5 before the floor rounds to the nearest byte: an opacity of 0.5 gives 127.5 + 0.5
    // = 128.
    const float alpha = std::floor(opacity * 255.0f + 0.5f);
    // The bytes must stand in the R, G, B, A order that Read expects. Alpha is clamped before its
    // cast because converting a float outside the byte range to uint8_t is undefined; an opacity
    // of 1.5 gives 383 and is stored as 255.
    const uint8_t pixel[4] = {static_cast<uint8_t>(c.red), static_cast<uint8_t>(c.green),
                              static_cast<uint8_t>(c.blue),
                              static_cast<uint8_t>(alpha < 0.0f     ? 0.0f
                                                   : alpha > 255.0f ? 255.0f
                                                                    : alpha)};
    FillRectWithPixel(rect, pixel);
}

void TRGBA32Image::ReadChannelRun(int32_t byteOffset, int32_t x, int32_t y, int32_t count,
                                  uint8_t* destination) const {
    // Nothing is checked or clipped here: the position, offset and count go on as given. An offset
    // of 0, 1, 2 or 3 picks R, G, B or A.
    ReadSamples(x, y, byteOffset, count, 1, 1, 0, destination);
}

void TRGBA32Image::WriteChannelRun(int32_t byteOffset, int32_t x, int32_t y, int32_t count,
                                   const uint8_t* source) {
    WriteSamples(x, y, byteOffset, count, 1, 1, 0, source);
}

}  // namespace tamborelle
