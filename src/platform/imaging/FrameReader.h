// The interface each format's reader offers the decoder: header facts first,
// then frame 0's pixels in a target format, exactly once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/imaging/ImagingTypes.h"

namespace tamborelle::platform {

struct PixelTarget {
    ImagePixelFormat format = ImagePixelFormat::Rgba8;
    uint8_t* pixels = nullptr;
    size_t stride = 0;

    uint8_t* Row(uint32_t y) const { return pixels + stride * y; }
};

class FrameReader {
  public:
    virtual ~FrameReader() = default;
    FrameReader() = default;
    FrameReader(const FrameReader&) = delete;
    FrameReader& operator=(const FrameReader&) = delete;

    const ImageSourceInfo& Info() const { return info_; }

    // Writes width x height pixels of frame 0; throws ImagingException.
    virtual void ReadPixels(const PixelTarget& target) = 0;

  protected:
    [[noreturn]] static void Fail(ImagingErrorKind kind, const std::string& message) {
        throw ImagingException(kind, message);
    }

    ImageSourceInfo info_;
};

}  // namespace tamborelle::platform

namespace tamborelle::platform {

// Throws TooLarge unless width x height fits the limits (and neither is zero: Damaged).
void CheckImageLimits(uint64_t width, uint64_t height, const ImageLimits& limits);

}  // namespace tamborelle::platform
