// A 64-bit colour image of unsigned 16-bit channels (format id 20, image format code 4);
// 65535 is full intensity.
#pragma once

#include "core/image/TCommon64Image.h"

namespace tamborelle {

class TRGBA64Image : public TCommon64Image {
  public:
    explicit TRGBA64Image(const LongRect& bounds) : TCommon64Image(bounds) {}
    TRGBA64Image(const LongRect& bounds, PixelBuffer buffer) : TCommon64Image(bounds, std::move(buffer)) {}

    int32_t FormatId() const override { return kFormatIdRGBA64; }
    bool HasFormatOf(const TImage& other) const override { return other.FormatId() == kFormatIdRGBA64; }
    uint64_t EncodePixel(const TARGBColor& color) const override;
    void DecodePixel(TARGBColor& out, uint64_t value) const override;
    // gray = (2 R + 5 G + B) >> 11 of the 16-bit channels.
    void ConvertToGray8(TContiguousWriteableImage& destination, LongPoint sourceOrigin,
                        const LongRect& destinationRect) const override;

  protected:
    bool SeedFillLayoutOf(SeedFillLayout& layout) const override {
        layout = SeedFillLayout::RGBA16;
        return true;
    }
};

}  // namespace tamborelle
