// Rows of an encoder's input in the layout the file wants, converted (and
// un-premultiplied) one row at a time, or handed through when they already fit.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/imaging/ImagingTypes.h"
#include "platform/imaging/PixelRowConverter.h"

namespace tamborelle::platform {

// What a lossless encoder (PNG, TIFF) stores a view as: colour or gray, with
// alpha, at 8 or 16 bits; float and half views go to 16 bits.
struct LosslessLayout {
    ImagePixelFormat format = ImagePixelFormat::Rgba8;
    bool gray = false;
    int bits = 8;
};
LosslessLayout LosslessLayoutOf(ImagePixelFormat viewFormat);

class ViewRows {
  public:
    ViewRows(const ImageView& view, ImagePixelFormat wanted);

    // Valid until the next call.
    const uint8_t* Row(uint32_t y);

  private:
    const ImageView& view_;
    PixelRowConverter converter_;
    std::vector<uint8_t> row_;
};

}  // namespace tamborelle::platform
