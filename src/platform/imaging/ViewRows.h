// Rows of an encoder's input in the layout the file wants, converted (and
// un-premultiplied) one row at a time, or handed through when they already fit.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/imaging/ImagingTypes.h"
#include "platform/imaging/PixelRowConverter.h"

namespace tamborelle::platform {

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
