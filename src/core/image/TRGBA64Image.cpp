// The 16-bit-channel colour image: channel encoding, gray conversion and seed fill.
#include "core/image/TRGBA64Image.h"

#include <cstring>

#include "core/color/TARGBColor.h"

namespace tamborelle {

uint64_t TRGBA64Image::EncodePixel(const TARGBColor& color) const {
    return color.PackRGBA64();
}

void TRGBA64Image::DecodePixel(TARGBColor& out, uint64_t value) const {
    // Red sits in the top 16 bits and alpha in the lowest. The mask drops the channels above the
    // wanted one after each shift.
    out.red = static_cast<float>((value >> 48) & 0xFFFF) / 65535.0f;
    out.green = static_cast<float>((value >> 32) & 0xFFFF) / 65535.0f;
    out.blue = static_cast<float>((value >> 16) & 0xFFFF) / 65535.0f;
    out.alpha = static_cast<float>(value & 0xFFFF) / 65535.0f;
}

void TRGBA64Image::ConvertToGray8(TContiguousWriteableImage& destination, LongPoint sourceOrigin,
                                  const LongRect& destinationRect) const {
    ConvertRows(destination, sourceOrigin, destinationRect, [](const uint8_t* pixel) {
        uint16_t c[4];
        std::memcpy(c, pixel, 8);
        // The weights add up to 8, so full white gives 8 x 65535 = 524280, and shifting by 11
        // leaves 255: the result fits a byte without a clamp. Alpha, c[3], plays no part.
        return static_cast<uint8_t>((2u * c[0] + 5u * c[1] + c[2]) >> 11);
    });
}

}  // namespace tamborelle
