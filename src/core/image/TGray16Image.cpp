// The 16-bit gray image: per-pixel reads from the high byte or the full sample.
#include "core/image/TGray16Image.h"

#include <cstring>

#include "core/color/TARGB32Color.h"
#include "core/color/TARGBColor.h"
#include "core/color/TG8Color.h"
#include "core/color/TRGB24Color.h"

namespace tamborelle {

// Answers colour queries on 16-bit gray pixels. SampleAt does the bounds test and the read; the
// gray, RGB and 32-bit ARGB getters keep its high byte, while GetARGB scales the full sample to
// the range 0 to 1.
TGray16Image::TGray16Image(const LongRect& bounds) : TContiguousWriteableImage(bounds, 16) {}

TGray16Image::TGray16Image(const LongRect& bounds, PixelBuffer buffer)
    : TContiguousWriteableImage(bounds, 16, std::move(buffer)) {}

uint16_t TGray16Image::SampleAt(LongPoint p) const {
    if (!InBounds(p)) {
        return 0;
    }
    uint16_t s;
    // Copying two bytes avoids reading through a 16-bit pointer, which would need aligned memory.
    std::memcpy(&s, PixelAddress(p.x, p.y), 2);
    return s;
}

void TGray16Image::GetGray(LongPoint p, TG8Color& out) const {
    // The low byte is dropped, not rounded: 0x80FF gives 0x80, which is 128.
    out.gray = SampleAt(p) >> 8;
}

void TGray16Image::GetGrayAlpha(LongPoint p, GrayAlphaValue& out) const {
    out = GrayAlphaValue{255, SampleAt(p) >> 8};
}

void TGray16Image::GetRGB(LongPoint p, TRGB24Color& out) const {
    const int32_t g = SampleAt(p) >> 8;
    out.red = out.green = out.blue = g;
}

void TGray16Image::GetARGB32(LongPoint p, TARGB32Color& out) const {
    const int32_t g = SampleAt(p) >> 8;
    out.alpha = 255;
    out.red = out.green = out.blue = g;
}

void TGray16Image::GetARGB(LongPoint p, TARGBColor& out) const {
    // Tested here as well, since SampleAt's 0 alone would give opaque black outside the bounds.
    if (!InBounds(p)) {
        out.alpha = out.red = out.green = out.blue = 0.0f;
        return;
    }
    const float g = static_cast<float>(SampleAt(p)) / 65535.0f;
    out.alpha = 1.0f;
    out.red = out.green = out.blue = g;
}

const uint8_t* TGray16Image::Pixels(int32_t) const {
    return buffer_.Data();
}

bool TGray16Image::ContentBounds(LongRect& out) const {
    out = bounds_;
    return true;
}

void TGray16Image::ExtractChannel(int32_t, uint8_t* destination) const {
    // Samples stay 16 bits wide, so destination needs 2 x width x height bytes.
    ExtractSamples(0, 2, destination);
}

void TGray16Image::FillRect(const IFWColor&, float, const LongRect&) {}

}  // namespace tamborelle
