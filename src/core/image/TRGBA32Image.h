// A 32-bit colour image (format id 14, image format code 2): bytes R, G, B, A in that order,
// straight (not premultiplied) colour.
#pragma once

#include "core/image/TContiguousWriteableImage.h"

namespace tamborelle {

class TRGBA32Image : public TContiguousWriteableImage {
  public:
    explicit TRGBA32Image(const LongRect& bounds);
    TRGBA32Image(const LongRect& bounds, PixelBuffer buffer);

    int32_t FormatId() const override { return kFormatIdRGBA32; }
    // The colour times its alpha (over black).
    void GetGray(LongPoint p, TG8Color& out) const override;
    // Alpha and the gray of the colour, without regard to alpha.
    void GetGrayAlpha(LongPoint p, GrayAlphaValue& out) const override;
    void GetRGB(LongPoint p, TRGB24Color& out) const override;
    void GetARGB32(LongPoint p, TARGB32Color& out) const override;
    void GetARGB(LongPoint p, TARGBColor& out) const override;
    bool HasFormatOf(const TImage& other) const override { return other.FormatId() == kFormatIdRGBA32; }
    bool ContentBounds(LongRect& out) const override;
    void ExtractChannel(int32_t byteOffset, uint8_t* destination) const override;
    // R, G and B of the colour; alpha from opacity (the colour's own alpha is not used).
    void FillRect(const IFWColor& color, float opacity, const LongRect& rect) override;

    // Copies the byte at byteOffset of count consecutive pixels of row y from column x.
    void ReadChannelRun(int32_t byteOffset, int32_t x, int32_t y, int32_t count, uint8_t* destination) const;
    void WriteChannelRun(int32_t byteOffset, int32_t x, int32_t y, int32_t count, const uint8_t* source);

  protected:
    bool SeedFillLayoutOf(SeedFillLayout& layout) const override {
        layout = SeedFillLayout::RGBA8;
        return true;
    }
};

}  // namespace tamborelle
