// A 64-bit colour image of IEEE 754 half-float channels (format id 21, image format code 7).
#pragma once

#include "core/image/TCommon64Image.h"

namespace tamborelle {

class TRGBAf16Image : public TCommon64Image {
  public:
    explicit TRGBAf16Image(const LongRect& bounds) : TCommon64Image(bounds) {}
    TRGBAf16Image(const LongRect& bounds, PixelBuffer buffer) : TCommon64Image(bounds, std::move(buffer)) {}

    int32_t FormatId() const override { return kFormatIdRGBAf16; }
    bool HasFormatOf(const TImage& other) const override { return other.FormatId() == kFormatIdRGBAf16; }
    uint64_t EncodePixel(const TARGBColor& color) const override;
    void DecodePixel(TARGBColor& out, uint64_t value) const override;
    // gray = floor((0.2126 R + 0.7152 G + 0.0722 B) x 255 + 0.5) of the channels clamped to [0, 1].
    void ConvertToGray8(TContiguousWriteableImage& destination, LongPoint sourceOrigin,
                        const LongRect& destinationRect) const override;

  protected:
    bool SeedFillLayoutOf(SeedFillLayout& layout) const override {
        layout = SeedFillLayout::RGBAHalf;
        return true;
    }
};

}  // namespace tamborelle
