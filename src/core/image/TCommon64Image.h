// The shared code of the 64-bit colour images: four 16-bit channels R, G, B, A, each stored
// as a native little-endian value, so that the per-pixel operations, the decoders and the
// texture uploads read the same bytes.
#pragma once

#include "core/image/TContiguousWriteableImage.h"

namespace tamborelle {

class TCommon64Image : public TContiguousWriteableImage {
  public:
    // The channel value: R in bits 48 to 63, G 32 to 47, B 16 to 31, A 0 to 15.
    virtual uint64_t EncodePixel(const TARGBColor& color) const = 0;
    virtual void DecodePixel(TARGBColor& out, uint64_t value) const = 0;

    // Stores a channel value as the four little-endian fields R, G, B, A, and reads it back.
    static void StorePixel(uint8_t* pixel, uint64_t value);
    static uint64_t LoadPixel(const uint8_t* pixel);

    void GetGray(LongPoint p, TG8Color& out) const override;
    void GetGrayAlpha(LongPoint p, GrayAlphaValue& out) const override;
    // Each channel as a byte, saturating outside 0 to 1; no alpha multiplication.
    void GetRGB(LongPoint p, TRGB24Color& out) const override;
    void GetARGB32(LongPoint p, TARGB32Color& out) const override;
    void GetARGB(LongPoint p, TARGBColor& out) const override;
    bool ContentBounds(LongRect& out) const override;
    // Copies the 16-bit field at byteOffset of each pixel as stored.
    void ExtractChannel(int32_t byteOffset, uint8_t* destination) const override;
    void FillRect(const IFWColor& color, float opacity, const LongRect& rect) override;

    // Writes 8-bit gray values of the block at sourceOrigin into destinationRect of an 8-bit image.
    virtual void ConvertToGray8(TContiguousWriteableImage& destination, LongPoint sourceOrigin,
                                const LongRect& destinationRect) const = 0;

  protected:
    explicit TCommon64Image(const LongRect& bounds) : TContiguousWriteableImage(bounds, 64) {}
    TCommon64Image(const LongRect& bounds, PixelBuffer buffer)
        : TContiguousWriteableImage(bounds, 64, std::move(buffer)) {}

    // Runs gray(pixel) -> byte over the block; nothing when either block does not fit.
    template <class GrayFunction>
    void ConvertRows(TContiguousWriteableImage& destination, LongPoint sourceOrigin, const LongRect& rect,
                     GrayFunction gray) const;
};

}  // namespace tamborelle

#include "core/image/ImageRect.h"

namespace tamborelle {

template <class GrayFunction>
void TCommon64Image::ConvertRows(TContiguousWriteableImage& destination, LongPoint sourceOrigin,
                                 const LongRect& rect, GrayFunction gray) const {
    if (destination.BitsPerPixel() != 8 || destination.Buffer().Data() == nullptr ||
        buffer_.Data() == nullptr ||
        !BlockInside(destination.Bounds(), rect.left, rect.top, rect.Width(), rect.Height()) ||
        !BlockInside(bounds_, sourceOrigin.x, sourceOrigin.y, rect.Width(), rect.Height())) {
        return;
    }
    for (int64_t row = 0; row < rect.Height(); ++row) {
        const uint8_t* from = PixelAddress(sourceOrigin.x, static_cast<int32_t>(sourceOrigin.y + row));
        uint8_t* to = destination.MutablePixelAddress(rect.left, static_cast<int32_t>(rect.top + row));
        for (int64_t x = 0; x < rect.Width(); ++x) {
            to[x] = gray(from + x * 8);
        }
    }
}

}  // namespace tamborelle
