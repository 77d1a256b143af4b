// The abstract raster image: a rectangle of pixels of one fixed format, read through
// per-pixel operations that convert to the colour types.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry/LongRect.h"
#include "core/image/LongPoint.h"

namespace tamborelle {

class TG8Color;
class TRGB24Color;
class TARGB32Color;
class TARGBColor;

// The format ids of the image classes.
inline constexpr int32_t kFormatIdGray8 = 5;
inline constexpr int32_t kFormatIdAlpha8 = 6;
inline constexpr int32_t kFormatIdGray16 = 8;
inline constexpr int32_t kFormatIdRGBA32 = 14;
inline constexpr int32_t kFormatIdRGBA64 = 20;
inline constexpr int32_t kFormatIdRGBAf16 = 21;

// The result of GetGrayAlpha: a plain pair of 8-bit values.
struct GrayAlphaValue {
    int32_t alpha = 0;
    int32_t gray = 0;

    friend constexpr bool operator==(const GrayAlphaValue&, const GrayAlphaValue&) = default;
};

class TImage {
  public:
    virtual ~TImage() = default;
    TImage(const TImage&) = delete;
    TImage& operator=(const TImage&) = delete;

    virtual int32_t FormatId() const = 0;
    // The gray ramp (i, i, i) as 256 RGB byte triples for the 8-bit classes; null otherwise.
    virtual const uint8_t* ColorTable() const { return nullptr; }
    // Replaces the valid area; the buffer is not touched. Contiguous images keep it inside
    // their buffer.
    virtual void SetBounds(const LongRect& bounds) { bounds_ = bounds; }
    const LongRect& Bounds() const { return bounds_; }
    // Writes (bounds.right, bounds.bottom).
    void GetExtent(LongPoint& out) const;
    // An empty rect stays; one holding the whole bounds becomes (0, 0, 0, 0); any other the bounds.
    void UncoveredBounds(LongRect& rect) const;

    // Per-pixel reads; outside the bounds they read zero values.
    virtual void GetGray(LongPoint p, TG8Color& out) const = 0;
    virtual void GetGrayAlpha(LongPoint p, GrayAlphaValue& out) const = 0;
    virtual void GetRGB(LongPoint p, TRGB24Color& out) const = 0;
    virtual void GetARGB32(LongPoint p, TARGB32Color& out) const = 0;
    virtual void GetARGB(LongPoint p, TARGBColor& out) const = 0;
    // 8-bit classes count their pixel values into 256 bins and return true.
    virtual bool Histogram(std::vector<uint32_t>& bins) const;

  protected:
    explicit TImage(const LongRect& bounds) : bounds_(bounds) {}

    LongRect bounds_;
};

}  // namespace tamborelle
