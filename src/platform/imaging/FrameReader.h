// The interface each format's reader offers the decoder: header facts first,
// then frame 0's pixels in a target format, exactly once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/imaging/ImagingTypes.h"

namespace tamborelle::platform {

// Caller memory for one frame: height rows of stride bytes, each holding
// width pixels of the format (width and height as the reader's Info() gives).
struct PixelTarget {
    ImagePixelFormat format = ImagePixelFormat::Rgba8;
    uint8_t* pixels = nullptr;
    size_t stride = 0;
    uint32_t width = 0;
    uint32_t height = 0;

    uint8_t* Row(uint32_t y) const { return pixels + stride * y; }
};

// Writes the stored rows of a file that asks to be shown turned or mirrored
// (the orientation values 1 to 8 of EXIF and TIFF) into the target as shown.
// Mirrored rows are flipped in place; turned ones go through one scratch row
// and land as a column, so no second image is ever held.
class OrientedRows {
  public:
    // width and height are the stored ones; values outside 1..8 count as 1.
    // Throws BadArgument unless the target has the shown size.
    OrientedRows(const PixelTarget& target, uint32_t width, uint32_t height, uint16_t orientation);

    // Where stored row y goes: width pixels of the target format.
    uint8_t* Row(uint32_t y);
    // Called once stored row y is written.
    void Done(uint32_t y);

  private:
    PixelTarget target_;
    uint32_t width_;
    uint32_t height_;
    uint16_t orientation_;
    uint32_t pixelBytes_;
    std::vector<uint8_t> scratch_;
};

// Width and height as shown: swapped by the orientations that turn a quarter.
inline bool OrientationSwapsSides(uint16_t orientation) {
    return orientation >= 5 && orientation <= 8;
}

class FrameReader {
  public:
    virtual ~FrameReader() = default;
    FrameReader() = default;
    FrameReader(const FrameReader&) = delete;
    FrameReader& operator=(const FrameReader&) = delete;

    // The header's facts; width and height are as shown, after the orientation.
    const ImageSourceInfo& Info() const { return info_; }

    // Writes frame 0 into a target of exactly Info()'s width and height (else
    // BadArgument); throws ImagingException.
    void ReadPixels(const PixelTarget& target);

  protected:
    virtual void ReadFrame(const PixelTarget& target) = 0;

    // For readers of files that carry an orientation: keeps the stored size
    // for the reading and reports the shown one in info_.
    void ShowOriented();

    [[noreturn]] static void Fail(ImagingErrorKind kind, const std::string& message) {
        throw ImagingException(kind, message);
    }

    ImageSourceInfo info_;
    uint32_t storedWidth_ = 0;  // set by ShowOriented
    uint32_t storedHeight_ = 0;
};

}  // namespace tamborelle::platform

namespace tamborelle::platform {

// Throws TooLarge unless width x height fits the limits (and neither is zero: Damaged).
void CheckImageLimits(uint64_t width, uint64_t height, const ImageLimits& limits);

}  // namespace tamborelle::platform
