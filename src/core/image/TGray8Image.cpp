// The 8-bit gray image: per-pixel reads, histogram, fills, mask arithmetic and inversion.
#include "core/image/TGray8Image.h"

#include <array>
#include <cstring>

#include "core/color/IFWColor.h"
#include "core/color/TARGB32Color.h"
#include "core/color/TARGBColor.h"
#include "core/color/TG8Color.h"
#include "core/color/TRGB24Color.h"
#include "core/image/ImageRect.h"
#include "core/image/MaskEdgeSmoothing.h"

namespace tamborelle {

// Answers colour queries on 8-bit gray pixels and does mask arithmetic on them. The getters go
// through GrayAt, which does the bounds test, and report full alpha where they have one.
// SubtractMask and IntersectMask share ApplyMask, while fills and inversion hand over to the base
// class.
TGray8Image::TGray8Image(const LongRect& bounds) : TContiguousWriteableImage(bounds, 8) {}

TGray8Image::TGray8Image(const LongRect& bounds, PixelBuffer buffer)
    : TContiguousWriteableImage(bounds, 8, std::move(buffer)) {}

// The table is built on the first call and then shared by all images of this class, so callers
// must not free it. Entry i is three equal bytes of value i.
const uint8_t* TGray8Image::ColorTable() const {
    static const std::array<uint8_t, 768> kRamp = [] {
        std::array<uint8_t, 768> ramp{};
        for (size_t i = 0; i < 256; ++i) {
            ramp[3 * i] = ramp[3 * i + 1] = ramp[3 * i + 2] = static_cast<uint8_t>(i);
        }
        return ramp;
    }();
    return kRamp.data();
}

void TGray8Image::GetGray(LongPoint p, TG8Color& out) const {
    out.gray = GrayAt(p);
}

void TGray8Image::GetGrayAlpha(LongPoint p, GrayAlphaValue& out) const {
    out = GrayAlphaValue{255, GrayAt(p)};
}

void TGray8Image::GetRGB(LongPoint p, TRGB24Color& out) const {
    const int32_t g = GrayAt(p);
    out.red = out.green = out.blue = g;
}

void TGray8Image::GetARGB32(LongPoint p, TARGB32Color& out) const {
    const int32_t g = GrayAt(p);
    out.alpha = 255;
    out.red = out.green = out.blue = g;
}

void TGray8Image::GetARGB(LongPoint p, TARGBColor& out) const {
    // Outside the bounds GrayAt gives 0, so the result is opaque black; TGray16Image answers alpha
    // 0 there.
    const float g = static_cast<float>(GrayAt(p)) / 255.0f;
    out.alpha = 1.0f;
    out.red = out.green = out.blue = g;
}

// Counts from the buffer's first row and column and leaves row padding out, so the bins add up to
// ScanWidth() x ScanHeight().
bool TGray8Image::Histogram(std::vector<uint32_t>& bins) const {
    bins.assign(256, 0);
    const int64_t width = ScanWidth();
    for (int64_t y = 0; y < ScanHeight(); ++y) {
        const uint8_t* row = PixelAddress(0, static_cast<int32_t>(y));
        for (int64_t x = 0; x < width; ++x) {
            ++bins[row[x]];
        }
    }
    return true;
}

const uint8_t* TGray8Image::Pixels(int32_t) const {
    return buffer_.Data();
}

bool TGray8Image::ContentBounds(LongRect& out) const {
    out = bounds_;
    return true;
}

void TGray8Image::ExtractChannel(int32_t, uint8_t* destination) const {
    ExtractSamples(0, 1, destination);
}

// The opacity is ignored: the gray value replaces the pixels without blending.
void TGray8Image::FillRect(const IFWColor& color, float, const LongRect& rect) {
    TG8Color gray;
    color.ToG8(gray);
    const uint8_t value = static_cast<uint8_t>(gray.gray);
    FillRectWithPixel(rect, &value);
}

template <bool Subtract>
bool TGray8Image::ApplyMask(const TContiguousImage& mask, LongPoint maskOrigin, const LongRect& rect) {
    LongRect area = rect;
    IntersectRect(area, bounds_);
    if (area.IsEmpty() || mask.BitsPerPixel() != 8 || mask.Buffer().Data() == nullptr) {
        return false;
    }
    // The mask block at the same offset from maskOrigin must lie inside the mask.
    const int64_t mx = int64_t{maskOrigin.x} + (area.left - rect.left);
    // Clipping may have moved the top left corner, and the mask position moves by the same amount:
    // a rect starting at -3 clipped to 0 begins 3 pixels into the mask block.
    const int64_t my = int64_t{maskOrigin.y} + (area.top - rect.top);
    if (!BlockInside(mask.Bounds(), mx, my, area.Width(), area.Height())) {
        return false;
    }
    bool any = false;
    for (int64_t row = 0; row < area.Height(); ++row) {
        uint8_t* p = MutablePixelAddress(area.left, static_cast<int32_t>(area.top + row));
        const uint8_t* m = mask.PixelAddress(static_cast<int32_t>(mx), static_cast<int32_t>(my + row));
        for (int64_t x = 0; x < area.Width(); ++x) {
            const uint32_t weight = Subtract ? 255u - m[x] : m[x];
            // Divides by 255 with rounding, without a division. With p = 200 and m = 64,
            // intersecting gives t = 12928 and (12928 + 50) >> 8 = 50; subtracting uses weight
            // 191, t = 38328 and (38328 + 149) >> 8 = 150. Weight 255 leaves p unchanged.
            const uint32_t t = weight * p[x] + 128;
            p[x] = static_cast<uint8_t>((t + (t >> 8)) >> 8);
            any = any || p[x] != 0;
        }
    }
    // Covers just the clipped area; non-zero pixels elsewhere in the image do not count.
    return any;
}

bool TGray8Image::SubtractMask(const TContiguousImage& mask, LongPoint maskOrigin, const LongRect& rect) {
    return ApplyMask<true>(mask, maskOrigin, rect);
}

bool TGray8Image::IntersectMask(const TContiguousImage& mask, LongPoint maskOrigin, const LongRect& rect) {
    return ApplyMask<false>(mask, maskOrigin, rect);
}

void TGray8Image::Invert() {
    InvertWords();
}

void TGray8Image::SmoothMaskEdgesInto(TGray8Image& destination, const LongRect& rect) const {
    SmoothMaskEdges(*this, destination, rect);
}

}  // namespace tamborelle
