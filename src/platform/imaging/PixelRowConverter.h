// Converts rows of a decoder's native layout into a target pixel format: channel
// expansion and order, 8/16-bit scaling, half and float, and un-premultiplying.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/imaging/ImagingTypes.h"

namespace tamborelle::platform {

enum class SampleType : uint8_t { U8, U16, F16, F32 };
// Bgrx and Rgbx carry a fourth sample that is ignored.
enum class ChannelOrder : uint8_t { Gray, GrayAlpha, Rgb, Rgba, Bgr, Bgra, Bgrx, Rgbx };

// A source row: interleaved samples, 16-bit and half little-endian.
struct RowLayout {
    ChannelOrder order = ChannelOrder::Rgba;
    SampleType sample = SampleType::U8;
    AlphaConvention alpha = AlphaConvention::Straight;
};

uint32_t BytesPerSourcePixel(const RowLayout& layout);

// The row layout an encoder or a pass-through decode reads a target format as.
RowLayout LayoutOfFormat(ImagePixelFormat format, AlphaConvention alpha);

class PixelRowConverter {
  public:
    PixelRowConverter(const RowLayout& source, ImagePixelFormat target);

    // True when the source rows already are target rows (a decoder may then
    // write straight into the destination).
    bool IsIdentity() const { return identity_; }

    void Convert(const uint8_t* source, uint8_t* target, uint32_t width);

  private:
    void ConvertGeneric(const uint8_t* source, uint8_t* target, uint32_t width);

    RowLayout source_;
    ImagePixelFormat target_;
    bool identity_ = false;
    std::vector<float> rgba_;  // one row of straight RGBA in [0, 1] for the general path
};

// IEEE half <-> single, rounding to nearest even.
uint16_t FloatToHalfBits(float value);
float HalfBitsToFloat(uint16_t bits);

}  // namespace tamborelle::platform
