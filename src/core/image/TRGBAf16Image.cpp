// The half-float colour image: channel encoding, gray conversion and seed fill.
#include "core/image/TRGBAf16Image.h"

#include <cmath>
#include <cstring>

#include "core/color/TARGBColor.h"
#include "core/image/HalfFloat.h"

namespace tamborelle {

uint64_t TRGBAf16Image::EncodePixel(const TARGBColor& color) const {
    // Each half is widened to 64 bits before its shift, as a shift by 32 or 48 would not fit a
    // narrower type. Channels are not clamped here.
    return (uint64_t{FloatToHalf(color.red)} << 48) | (uint64_t{FloatToHalf(color.green)} << 32) |
           (uint64_t{FloatToHalf(color.blue)} << 16) | FloatToHalf(color.alpha);
}

void TRGBAf16Image::DecodePixel(TARGBColor& out, uint64_t value) const {
    // The cast to uint16_t keeps only the low 16 bits, which removes the channels above the wanted
    // one.
    out.red = HalfToFloat(static_cast<uint16_t>(value >> 48));
    out.green = HalfToFloat(static_cast<uint16_t>(value >> 32));
    out.blue = HalfToFloat(static_cast<uint16_t>(value >> 16));
    out.alpha = HalfToFloat(static_cast<uint16_t>(value));
}

void TRGBAf16Image::ConvertToGray8(TContiguousWriteableImage& destination, LongPoint sourceOrigin,
                                   const LongRect& destinationRect) const {
    ConvertRows(destination, sourceOrigin, destinationRect, [](const uint8_t* pixel) {
        uint16_t c[4];
        std::memcpy(c, pixel, 8);
        // fmax/fmin also turn a NaN channel into 0.
        const auto unit = [](uint16_t h) { return std::fmin(std::fmax(HalfToFloat(h), 0.0f), 1.0f); };
        // Half floats can exceed 1, so each channel is limited before weighting. Mid gray 0.5
        // gives 127.5 + 0.5 = 128; white gives about 255.5, which floors to 255.
        const float gray =
            (0.2126f * unit(c[0]) + 0.7152f * unit(c[1]) + 0.0722f * unit(c[2])) * 255.0f + 0.5f;
        return static_cast<uint8_t>(std::fmin(std::floor(gray), 255.0f));
    });
}

}  // namespace tamborelle
