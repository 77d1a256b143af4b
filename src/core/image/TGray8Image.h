// An 8-bit gray image (format id 5, image format code 10): one unsigned byte per pixel.
#pragma once

#include "core/image/TContiguousWriteableImage.h"

namespace tamborelle {

class TGray8Image : public TContiguousWriteableImage {
  public:
    explicit TGray8Image(const LongRect& bounds);
    TGray8Image(const LongRect& bounds, PixelBuffer buffer);

    int32_t FormatId() const override { return kFormatIdGray8; }
    const uint8_t* ColorTable() const override;
    void GetGray(LongPoint p, TG8Color& out) const override;
    void GetGrayAlpha(LongPoint p, GrayAlphaValue& out) const override;
    void GetRGB(LongPoint p, TRGB24Color& out) const override;
    void GetARGB32(LongPoint p, TARGB32Color& out) const override;
    void GetARGB(LongPoint p, TARGBColor& out) const override;
    bool Histogram(std::vector<uint32_t>& bins) const override;
    bool HasFormatOf(const TImage& other) const override { return other.FormatId() == kFormatIdGray8; }
    const uint8_t* Pixels(int32_t byteOffset) const override;
    bool ContentBounds(LongRect& out) const override;
    void ExtractChannel(int32_t byteOffset, uint8_t* destination) const override;
    void FillRect(const IFWColor& color, float opacity, const LongRect& rect) override;
    bool SubtractMask(const TContiguousImage& mask, LongPoint maskOrigin, const LongRect& rect) override;
    bool IntersectMask(const TContiguousImage& mask, LongPoint maskOrigin, const LongRect& rect) override;

    // Complements every 32-bit word of the whole buffer, row padding included.
    void Invert();
    // Softens the stair steps of a fill mask: this image is a copy of the mask taken before the
    // call and is only read; destination is the mask, rewritten over rect grown by 2 pixels.
    void SmoothMaskEdgesInto(TGray8Image& destination, const LongRect& rect) const;

    // The byte at (x, y), or 0 outside the bounds.
    int32_t GrayAt(LongPoint p) const { return InBounds(p) ? *PixelAddress(p.x, p.y) : 0; }

  private:
    template <bool Subtract>
    bool ApplyMask(const TContiguousImage& mask, LongPoint maskOrigin, const LongRect& rect);
};

}  // namespace tamborelle
