// A 16-bit gray image (format id 8, image format code 11): one native little-endian unsigned
// 16-bit sample per pixel.
#pragma once

#include "core/image/TContiguousWriteableImage.h"

namespace tamborelle {

class TGray16Image : public TContiguousWriteableImage {
  public:
    explicit TGray16Image(const LongRect& bounds);
    TGray16Image(const LongRect& bounds, PixelBuffer buffer);

    int32_t FormatId() const override { return kFormatIdGray16; }
    void GetGray(LongPoint p, TG8Color& out) const override;
    void GetGrayAlpha(LongPoint p, GrayAlphaValue& out) const override;
    void GetRGB(LongPoint p, TRGB24Color& out) const override;
    void GetARGB32(LongPoint p, TARGB32Color& out) const override;
    // All four components 0 outside the bounds.
    void GetARGB(LongPoint p, TARGBColor& out) const override;
    bool HasFormatOf(const TImage& other) const override { return other.FormatId() == kFormatIdGray16; }
    const uint8_t* Pixels(int32_t byteOffset) const override;
    bool ContentBounds(LongRect& out) const override;
    void ExtractChannel(int32_t byteOffset, uint8_t* destination) const override;
    // Does nothing in this format.
    void FillRect(const IFWColor& color, float opacity, const LongRect& rect) override;

    void Invert() { InvertWords(); }

    // The sample at (x, y), or 0 outside the bounds.
    uint16_t SampleAt(LongPoint p) const;
};

}  // namespace tamborelle
